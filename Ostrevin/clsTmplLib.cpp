#include "clsTmplLib.h"

#include "Err.h"
#include "LibraryFileNames.h"
#include "LibraryMessage.h"
#include "LibrarySaveDialog.h"
#include "LogError.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "clsCommonDialog.h"
#include "clsMousePointer.h"
#include "clsSFDatabase.h"
#include "clsStore.h"

#include <QFileInfo>

namespace {

const QString kTemplateType = QStringLiteral("Template");
const QString kLibraryType = QStringLiteral("Template Library");
const QString kVersion = QStringLiteral("VERSION");
const QString kType = QStringLiteral("TYPE");
const QString kNumber = QStringLiteral("NUMBER");
const QString kTemplate = QStringLiteral("TEMPLATE");
const QString kName = QStringLiteral("NAME");
const QString kText = QStringLiteral("TEXT");
const QString kLibrary = QStringLiteral("LIBRARY");
const QString kFile = QStringLiteral("FILE");

// The library's messages; %1 is a path or a template's name, %2 the library's name.
enum Message { NotATemplate, AlreadyInLibrary, NotATemplateContinue, NotFoundContinue, AlreadyExists };
struct MessageText {
    const char* text;
    int buttons; // vbYesNo for the load questions, which also name the library
};
const MessageText kMessages[] = {
    {"'%1' is not a valid Template file.", vbOKOnly},
    {"Template '%1' is already in this library.", vbOKOnly},
    {"'%1' is not a valid Template file. Do you want to continue loading library '%2'?", vbYesNo},
    {"File '%1' is not found. Do you want to continue loading library '%2'?", vbYesNo},
    {"Template '%1' already exists. Please select another name.", vbOKOnly},
};

int Show(Message m, const QString& arg, const QString& library = {}) {
    return ShowLibraryMessage(kMessages[m].text, kMessages[m].buttons, arg, library);
}

// The dialogs the library shows on the lent control.
constexpr const char* kTemplateFilter = "Template (*.qmt)|*.qmt|All Files (*.*)|*.*";
constexpr qint32 kSaveFlags = cdlOFNPathMustExist | cdlOFNHideReadOnly | cdlOFNOverwritePrompt; // 0x806
constexpr LibraryDialog kAddDialog{"qmt", "Add Template", kTemplateFilter,
                                   cdlOFNExplorer | cdlOFNFileMustExist | cdlOFNPathMustExist |
                                       cdlOFNAllowMultiselect | cdlOFNHideReadOnly}; // 0x81A04
constexpr LibraryDialog kSaveItemDialog{"qmt", "Save Template - ", kTemplateFilter, kSaveFlags};
constexpr LibraryDialog kSaveLibDialog{"qtl", "Save Template Library - ",
                                       "Template Library (*.qtl)|*.qtl|All Files (*.*)|*.*", kSaveFlags};

} // namespace

void clsTmplLib::setFileName(const QString& v) {
    m_fileName = v;
    if (!IsBlank(v))
        m_initDir = FolderOf(v);
}

bool clsTmplLib::AddTmpl(clsCommonDialog& C, QStringList& sNames) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    sNames = QStringList{QString()};

    SetUpLibraryOpenDialog(C, kAddDialog, m_initDir);
    mp.RestoreMouse();
    C.ShowOpen();
    const QString chosen = C.FileName;
    RepaintDialogParent(C);
    if (IsBlank(chosen))
        return false;

    // Several files come as the folder and the names, each after a NUL.
    QString folder;
    QStringList files;
    if (chosen.contains(QChar(u'\0'))) {
        files = chosen.split(QChar(u'\0'));
        folder = files.takeFirst();
    } else {
        folder = FolderOf(chosen);
        files << chosen.mid(chosen.lastIndexOf(u'/') + 1);
    }

    bool added = false;
    for (const QString& file : files) {
        if (file.isEmpty())
            continue;
        const QString path = folder + u'/' + file;
        clsStore st;
        st.StoreFile(path);
        st.LoadStore();
        if (st.ReadValue(kVersion, kType) != kTemplateType) {
            Show(NotATemplate, path);
            continue;
        }
        const QString name = st.ReadValue(kTemplate, kName);
        if (IsBlank(name))
            continue;
        if (m_tmpls->Item(name)) {
            Show(AlreadyInLibrary, name);
            continue;
        }
        auto tmpl = m_tmpls->Add(name);
        tmpl->setFileName(path);
        tmpl->setText(st.ReadValue(kTemplate, kText));
        m_dirty = true;
        m_initDir = FolderOf(path);
        sNames << name;
        added = true;
    }
    return added;
}

void clsTmplLib::InitSF() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    m_sfs = std::make_shared<colSFs>();
    clsSFDatabase db;
    QSqlQuery rows =
        db.Run(QStringLiteral("SELECT sf_name, sf_help, sf_custom FROM tb_smart_flds ORDER BY rowid"));
    while (rows.next()) {
        auto sf = m_sfs->Add(clsSFDatabase::ToName(rows.value(0), QStringLiteral("sf_name")));
        sf->setHelp(clsSFDatabase::NullToEmpty(rows.value(1)));
        sf->setCustom(clsSFDatabase::ToBool(rows.value(2), QStringLiteral("sf_custom")));
        if (sf->Custom())
            db.FillDataTrans(*sf, false);
    }
}

bool clsTmplLib::SaveTmpl(clsCommonDialog& C, const QString& sName) {
    try {
        clsMousePointer mp;
        mp.SetMouse(vbHourglass);
        auto tmpl = m_tmpls->Item(sName);
        if (!tmpl)
            return false;
        QString path = tmpl->FileName();
        if (IsBlank(path)) {
            SetUpLibrarySaveDialog(C, kSaveItemDialog, m_initDir, tmpl->Name());
            if (!ShowLibrarySaveDialog(C, QStringLiteral("SaveTmpl"), path))
                return false;
            RepaintDialogParent(C);
        }
        if (IsBlank(path))
            return false;
        // The template takes the path only once its file is written.
        tmpl->WriteItemFile(path);
        tmpl->setFileName(path);
        m_initDir = FolderOf(path);
        return true;
    } catch (...) {
        // A template that could not be written must not pass unnoticed.
        LogError(QStringLiteral("SaveTmpl"));
        return false;
    }
}

bool clsTmplLib::SaveLib(clsCommonDialog& C) {
    try {
        bool result = true;
        if (IsBlank(m_fileName)) {
            SetUpLibrarySaveDialog(C, kSaveLibDialog, m_initDir, m_name);
            QString path;
            if (!ShowLibrarySaveDialog(C, QStringLiteral("SaveLib"), path))
                return false;
            m_fileName = path; // InitDir stays until the library file is written
            RepaintDialogParent(C);
            result = !IsBlank(m_fileName);
        }
        if (!IsBlank(m_fileName)) {
            clsMousePointer mp;
            mp.SetMouse(vbHourglass);
            for (const auto& tmpl : *m_tmpls) {
                if (IsBlank(tmpl->FileName()) && !SaveTmpl(C, tmpl->Name())) {
                    m_initDir = FolderOf(m_fileName);
                    return false;
                }
            }
            clsStore st;
            st.StoreFile(m_fileName);
            st.WriteValue(kVersion, kType, kLibraryType);
            st.WriteValue(kVersion, kNumber, QStringLiteral("1.00"));
            st.WriteValue(kLibrary, kName, m_name);
            qint32 n = 0;
            for (const auto& tmpl : *m_tmpls)
                st.WriteValue(kLibrary, kFile + QString::number(++n),
                              clsStore::RelativePath(m_fileName, tmpl->FileName()));
            st.SaveStore();
            m_initDir = FolderOf(m_fileName);
            m_dirty = false;
        }
        return result;
    } catch (...) {
        LogError(QStringLiteral("SaveLib"));
        return false;
    }
}

bool clsTmplLib::RenameTmpl(const QString& sName, const QString& sNewName) {
    if (QString::compare(sName, sNewName, Qt::CaseInsensitive) != 0 && m_tmpls->Item(sNewName)) {
        Show(AlreadyExists, sNewName);
        return false;
    }
    auto tmpl = m_tmpls->Item(sName);
    if (!tmpl)
        Raise(ErrNo::InvalidArgument);
    tmpl->setName(sNewName);
    m_tmpls->Remove(sName);
    m_tmpls->AddObject(tmpl); // now last in the library's order
    if (IsBlank(tmpl->FileName()))
        return true;
    tmpl->Save();
    return true;
}

bool clsTmplLib::RemoveTmpl(const QString& sName) {
    try {
        clsMousePointer mp;
        mp.SetMouse(vbHourglass);
        m_tmpls->Remove(sName);
        m_dirty = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool clsTmplLib::NewTmpl(const QString& sName) {
    try {
        clsMousePointer mp;
        mp.SetMouse(vbHourglass);
        if (m_tmpls->Item(sName)) {
            Show(AlreadyExists, sName);
            return false;
        }
        m_tmpls->Add(sName);
        m_dirty = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool clsTmplLib::InitLib(const clsStore* oLibStore) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    clsStore item; // one store, reloaded for every item file
    bool result = oLibStore != nullptr;
    if (oLibStore) {
        for (qint32 n = 1;; ++n) {
            const QString entry = oLibStore->ReadValue(kLibrary, kFile + QString::number(n));
            if (entry.isEmpty())
                break;
            if (IsBlank(entry))
                continue;
            const QString path = clsStore::FullPath(m_fileName, entry);
            if (!QFileInfo(path).isFile()) {
                if (Show(NotFoundContinue, path, m_name) == vbNo) {
                    result = false;
                    break;
                }
                m_dirty = true;
                continue;
            }
            item.StoreFile(path);
            item.LoadStore();
            if (item.ReadValue(kVersion, kType) != kTemplateType) {
                if (Show(NotATemplateContinue, path, m_name) == vbNo) {
                    result = false;
                    break;
                }
                continue;
            }
            const QString name = item.ReadValue(kTemplate, kName);
            if (!name.isEmpty()) {
                auto tmpl = m_tmpls->Add(name);
                tmpl->setFileName(path);
                tmpl->setText(item.ReadValue(kTemplate, kText));
            }
        }
    }
    InitSF();
    return result;
}
