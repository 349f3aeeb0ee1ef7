#include "clsVexaLib.h"

#include "Err.h"
#include "LibraryFileNames.h"
#include "LibraryMessage.h"
#include "LibrarySaveDialog.h"
#include "LogError.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "VexaFiles.h"
#include "clsCommonDialog.h"
#include "clsMousePointer.h"
#include "clsStore.h"

#include <QFileInfo>
#include <vector>

using namespace VexaFiles;

namespace {

// The library's messages; %1 is a file or data-object name, %2 the library's name.
enum class Msg { NotValid, AlreadyInLibrary, NotValidContinue, NotFoundContinue, AlreadyExists };
struct Message {
    Msg id;
    const char* text;
    int buttons;
};
constexpr Message kMessages[] = {
    {Msg::NotValid, "'%1' is not a valid Data Object file.", vbOKOnly},
    {Msg::AlreadyInLibrary, "Data Object '%1' is already in this library.", vbOKOnly},
    {Msg::NotValidContinue, "'%1' is not a valid Data Object file. Do you want to continue loading library %2?",
     vbYesNo},
    {Msg::NotFoundContinue, "File '%1' is not found. Do you want to continue loading library %2?", vbYesNo},
    {Msg::AlreadyExists, "Data Object '%1' already exists. Please select another name.", vbOKOnly},
};

int Say(Msg id, const QString& what, const QString& library = {}) {
    for (const auto& m : kMessages)
        if (m.id == id)
            return ShowLibraryMessage(m.text, m.buttons, what, library);
    return vbOK;
}

// The dialogs the library shows on the lent control.
constexpr const char* kItemFilter = "Data Object (*.qmd)|*.qmd|All Files (*.*)|*.*";
constexpr LibraryDialog kAddDialog{"qmd", "Add Data Object", kItemFilter,
                                   cdlOFNFileMustExist | cdlOFNPathMustExist | cdlOFNHideReadOnly};
constexpr LibraryDialog kSaveItemDialog{"qmd", "Save Data Object - ", kItemFilter,
                                        cdlOFNPathMustExist | cdlOFNHideReadOnly | cdlOFNOverwritePrompt};
constexpr LibraryDialog kSaveLibDialog{"qol", "Save Data Object Library - ",
                                       "Data Object Library (*.qol)|*.qol|All Files (*.*)|*.*",
                                       cdlOFNPathMustExist | cdlOFNHideReadOnly | cdlOFNOverwritePrompt};

std::shared_ptr<clsVexa> Lookup(const colVexas& vexas, const QString& sName) {
    auto v = vexas.Item(sName);
    if (!v)
        Raise(ErrNo::InvalidArgument, QStringLiteral("There is no data object '%1' in this library.").arg(sName));
    return v;
}

} // namespace

void clsVexaLib::setFileName(const QString& v) {
    m_fileName = v;
    if (!IsBlank(v))
        m_initDir = FolderOf(v);
}

QString clsVexaLib::AddVexa(clsCommonDialog& C) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    SetUpLibraryOpenDialog(C, kAddDialog, m_initDir);
    mp.RestoreMouse();
    C.ShowOpen();
    const QString path = C.FileName;
    RepaintDialogParent(C);
    if (IsBlank(path))
        return QString();

    clsStore st;
    st.StoreFile(path);
    st.LoadStore();
    if (st.ReadValue(kVersionSection, kTypeKey) != kItemType) {
        Say(Msg::NotValid, path);
        return QString();
    }
    const QString name = st.ReadValue(kDataObjectSection, kNameKey);
    if (IsBlank(name))
        return QString();
    if (m_vexas->Item(name)) {
        Say(Msg::AlreadyInLibrary, name);
        return QString();
    }
    const auto v = m_vexas->Add(name);
    v->setFileName(path);
    InitFlds(name, st);
    m_initDir = FolderOf(path);
    m_dirty = true;
    return name;
}

bool clsVexaLib::RenameVexa(const QString& sName, const QString& sNewName) {
    if (sName.toCaseFolded() != sNewName.toCaseFolded() && m_vexas->Item(sNewName)) {
        Say(Msg::AlreadyExists, sNewName);
        return false;
    }
    const auto v = Lookup(*m_vexas, sName);
    // Filed again under the new name, so it is now last in the library's order.
    v->setName(sNewName);
    m_vexas->Remove(sName);
    m_vexas->AddObject(v);
    if (IsBlank(v->FileName()))
        return true;
    return v->Save();
}

bool clsVexaLib::SaveVexa(clsCommonDialog& C, const QString& sName) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        const auto v = m_vexas->Item(sName);
        if (!v)
            return false;
        QString file = v->FileName();
        if (IsBlank(file)) {
            SetUpLibrarySaveDialog(C, kSaveItemDialog, m_initDir, v->Name());
            if (!ShowLibrarySaveDialog(C, QStringLiteral("SaveVexa"), file))
                return false;
            RepaintDialogParent(C);
        }
        if (IsBlank(file))
            return false;
        // The data object takes the path only once its file is written.
        v->WriteItemFile(file);
        v->setFileName(file);
        m_initDir = FolderOf(file);
        return true;
    } catch (...) {
        mp.RestoreMouse();
        LogError(QStringLiteral("SaveVexa"));
        return false;
    }
}

bool clsVexaLib::NewVexa(const QString& sName) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        if (m_vexas->Item(sName)) {
            Say(Msg::AlreadyExists, sName);
            return false;
        }
        m_vexas->Add(sName);
        m_dirty = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool clsVexaLib::RemoveVexa(const QString& sName) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        m_vexas->Remove(sName);
        m_dirty = true;
        return true;
    } catch (...) {
        return false;
    }
}

void clsVexaLib::InitFlds(const QString& sName, const clsStore& oStore) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    const auto v = Lookup(*m_vexas, sName);
    if (!v->VexaFlds())
        v->setVexaFlds(std::make_shared<colVexaFlds>());
    const auto& flds = v->VexaFlds();
    if (flds->Count() > 0)
        return;
    v->setWhereClause(oStore.ReadValue(kWhereSection, kTextKey));
    v->setVexaType(static_cast<eVexaType>(CLng(oStore.ReadValue(kDataObjectSection, kTypeKey))));
    for (qint32 n = 1;; ++n) {
        const QString section = FieldSection(n);
        const QString name = oStore.ReadValue(section, kFieldNameKey);
        if (IsBlank(name))
            break;
        const auto fld = flds->Add(name);
        for (const auto& k : FieldKeys())
            k.fromText(*fld, oStore.ReadValue(section, QLatin1String(k.key)));
    }
}

void clsVexaLib::WriteLibFile() const {
    clsStore st;
    st.StoreFile(m_fileName);
    st.WriteValue(kVersionSection, kTypeKey, kLibType);
    st.WriteValue(kVersionSection, kNumberKey, kVersionNumber);
    st.WriteValue(kLibrarySection, kNameKey, m_name);
    qint32 n = 0;
    for (const auto& v : *m_vexas)
        st.WriteValue(kLibrarySection, FileKey(++n), clsStore::RelativePath(m_fileName, v->FileName()));
    // Replaces the old file whole: entries of removed data objects go with it.
    st.SaveStore();
}

bool clsVexaLib::SaveLib(clsCommonDialog& C) {
    try {
        bool result = false;
        if (!IsBlank(m_fileName)) {
            result = true;
        } else {
            SetUpLibrarySaveDialog(C, kSaveLibDialog, m_initDir, m_name);
            // Straight into the field: the folder for the dialogs stays until the save is done.
            if (!ShowLibrarySaveDialog(C, QStringLiteral("SaveLib"), m_fileName))
                return false;
            RepaintDialogParent(C);
            result = !IsBlank(m_fileName);
        }
        if (!IsBlank(m_fileName)) {
            clsMousePointer mp;
            mp.SetMouse(vbHourglass);
            std::vector<std::shared_ptr<clsVexa>> items;
            for (const auto& v : *m_vexas)
                items.push_back(v);
            for (const auto& v : items) {
                // A data object without an item file cannot be listed: save it first.
                if (IsBlank(v->FileName()) && !SaveVexa(C, v->Name())) {
                    m_initDir = FolderOf(m_fileName);
                    return false;
                }
            }
            WriteLibFile();
            m_initDir = FolderOf(m_fileName);
            m_dirty = false;
        }
        return result;
    } catch (...) {
        LogError(QStringLiteral("SaveLib"));
        return false;
    }
}

bool clsVexaLib::InitLib(const clsStore* oLibStore) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    clsStore item;   // one store for every item file; each load replaces its values
    if (!oLibStore)
        return false;
    for (qint32 n = 1;; ++n) {
        const QString stored = oLibStore->ReadValue(kLibrarySection, FileKey(n));
        if (IsBlank(stored))
            return true;
        const QString path = clsStore::FullPath(m_fileName, stored);
        if (!QFileInfo(path).isFile()) {
            if (Say(Msg::NotFoundContinue, path, m_name) != vbYes)
                return false;
            m_dirty = true;
            continue;
        }
        item.StoreFile(path);
        item.LoadStore();
        if (item.ReadValue(kVersionSection, kTypeKey) != kItemType) {
            if (Say(Msg::NotValidContinue, path, m_name) != vbYes)
                return false;
            continue;
        }
        const QString name = item.ReadValue(kDataObjectSection, kNameKey);
        if (name.isEmpty())
            continue;
        const auto v = m_vexas->Add(name);
        v->setFileName(path);
        InitFlds(name, item);
    }
}
