#pragma once
// The flow of clsItemLib, for a library's own source file: include this, define
// the library's policy and instantiate clsItemLib for it there.
//
// A policy gives, as static members:
//   kItemType         the item file's "VERSION"/"TYPE" ("Data Object")
//   kLibType          the library file's "VERSION"/"TYPE"
//   kItemSection      the item file's section whose "NAME" is the item's name
//   kAddDialog, kSaveItemDialog, kSaveLibDialog   the dialogs (LibraryDialog)
//   kMessages         the library's message texts (LibraryMessages)
//   kNoSuchItem       the description of error 5 for an unknown item; %1 the name
//   kSaveItemProc     the name an item save logs its failures under
//   kBlankEntryEndsList   whether a list entry of blanks only ends the list
//                         (otherwise it is skipped; an empty entry always ends it)
//   ReadItem(Item&, const clsStore&)   reads an item's values other than its name
//
// The item needs Name, setName, FileName, setFileName, Save and a
// WriteItemFile(path) that writes its file at a path it does not yet hold.

#include "Err.h"
#include "LibraryFileKeys.h"
#include "LibraryFileNames.h"
#include "LibraryMessage.h"
#include "LibrarySaveDialog.h"
#include "LogError.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "clsCommonDialog.h"
#include "clsItemLib.h"
#include "clsMousePointer.h"
#include "clsStore.h"

#include <QChar>
#include <QFileInfo>
#include <vector>

// A library's messages, each in the information box with the product name as
// title; %1 is a file or an item's name, %2 the library's name.
struct LibraryMessages {
    const char* notValid;         // OK: an added file is not an item file
    const char* alreadyInLibrary; // OK: an added item's name is taken
    const char* notValidContinue; // Yes, No: a listed file is not an item file
    const char* notFoundContinue; // Yes, No: a listed file is missing
    const char* alreadyExists;    // OK: a new name is taken
};

// The files an open dialog gave: several come as the folder and the names,
// each after a NUL; one comes as its path.
inline QStringList ChosenPaths(const QString& chosen) {
    if (!chosen.contains(QChar(u'\0')))
        return {chosen};
    QStringList names = chosen.split(QChar(u'\0'));
    const QString folder = names.takeFirst();
    QStringList paths;
    for (const QString& name : names)
        if (!name.isEmpty())
            paths << folder + u'/' + name;
    return paths;
}

template <class Item, class Items, class Policy>
void clsItemLib<Item, Items, Policy>::setFileName(const QString& v) {
    m_fileName = v;
    if (!IsBlank(v))
        m_initDir = FolderOf(v);
}

template <class Item, class Items, class Policy>
std::shared_ptr<Item> clsItemLib<Item, Items, Policy>::ItemNamed(const QString& sName) const {
    auto item = m_items->Item(sName);
    if (!item)
        Raise(ErrNo::InvalidArgument, QString::fromUtf8(Policy::kNoSuchItem).arg(sName));
    return item;
}

template <class Item, class Items, class Policy>
void clsItemLib<Item, Items, Policy>::AddItems(clsCommonDialog& C, QStringList& added) {
    using namespace LibraryFileKeys;
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    SetUpLibraryOpenDialog(C, Policy::kAddDialog, m_initDir);
    mp.RestoreMouse();
    C.ShowOpen();
    const QString chosen = C.FileName;
    RepaintDialogParent(C);
    if (IsBlank(chosen))
        return;

    for (const QString& path : ChosenPaths(chosen)) {
        clsStore st;
        st.StoreFile(path);
        st.LoadStore();
        if (st.ReadValue(kVersionSection, kTypeKey) != Policy::kItemType) {
            ShowLibraryMessage(Policy::kMessages.notValid, vbOKOnly, path);
            continue;
        }
        const QString name = st.ReadValue(Policy::kItemSection, kNameKey);
        if (IsBlank(name))
            continue;
        if (m_items->Item(name)) {
            ShowLibraryMessage(Policy::kMessages.alreadyInLibrary, vbOKOnly, name);
            continue;
        }
        const auto item = m_items->Add(name);
        item->setFileName(path);
        Policy::ReadItem(*item, st);
        m_initDir = FolderOf(path);
        m_dirty = true;
        added << name;
    }
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::NewItem(const QString& sName) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        if (m_items->Item(sName)) {
            ShowLibraryMessage(Policy::kMessages.alreadyExists, vbOKOnly, sName);
            return false;
        }
        m_items->Add(sName);
        m_dirty = true;
        return true;
    } catch (...) {
        return false;
    }
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::RemoveItem(const QString& sName) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        m_items->Remove(sName);
        m_dirty = true;
        return true;
    } catch (...) {
        return false;
    }
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::RenameItem(const QString& sName, const QString& sNewName) {
    // The name's own other letter case is no clash: keys compare case-folded.
    if (sName.toCaseFolded() != sNewName.toCaseFolded() && m_items->Item(sNewName)) {
        ShowLibraryMessage(Policy::kMessages.alreadyExists, vbOKOnly, sNewName);
        return false;
    }
    const auto item = ItemNamed(sName);
    // Filed again under the new name, so it is now last in the library's order.
    item->setName(sNewName);
    m_items->Remove(sName);
    m_items->AddObject(item);
    if (IsBlank(item->FileName()))
        return true;
    return item->Save();
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::SaveItem(clsCommonDialog& C, const QString& sName) {
    const QString proc = QString::fromUtf8(Policy::kSaveItemProc);
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        const auto item = m_items->Item(sName);
        if (!item)
            return false;
        QString path = item->FileName();
        if (IsBlank(path)) {
            SetUpLibrarySaveDialog(C, Policy::kSaveItemDialog, m_initDir, item->Name());
            if (!ShowLibrarySaveDialog(C, proc, path))
                return false;
            RepaintDialogParent(C);
        }
        if (IsBlank(path))
            return false;
        // The item takes the path only once its file is written, so a failed
        // write leaves it unsaved and the next save asks again.
        item->WriteItemFile(path);
        item->setFileName(path);
        m_initDir = FolderOf(path);
        return true;
    } catch (...) {
        mp.RestoreMouse();
        LogError(proc);
        return false;
    }
}

template <class Item, class Items, class Policy>
void clsItemLib<Item, Items, Policy>::WriteLibFile() const {
    using namespace LibraryFileKeys;
    clsStore st;
    st.StoreFile(m_fileName);
    st.WriteValue(kVersionSection, kTypeKey, Policy::kLibType);
    st.WriteValue(kVersionSection, kNumberKey, kVersionNumber);
    st.WriteValue(kLibrarySection, kNameKey, m_name);
    qint32 n = 0;
    for (const auto& item : *m_items)
        st.WriteValue(kLibrarySection, FileKey(++n), clsStore::RelativePath(m_fileName, item->FileName()));
    // Replaces the old file whole: entries of removed items go with it.
    st.SaveStore();
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::SaveLib(clsCommonDialog& C) {
    try {
        bool result = true;
        if (IsBlank(m_fileName)) {
            SetUpLibrarySaveDialog(C, Policy::kSaveLibDialog, m_initDir, m_name);
            QString path;
            if (!ShowLibrarySaveDialog(C, QStringLiteral("SaveLib"), path))
                return false;
            m_fileName = path; // not through setFileName: InitDir stays until the file is written
            RepaintDialogParent(C);
            result = !IsBlank(m_fileName);
        }
        if (!IsBlank(m_fileName)) {
            clsMousePointer mp;
            mp.SetMouse(vbHourglass);
            std::vector<std::shared_ptr<Item>> items;
            for (const auto& item : *m_items)
                items.push_back(item);
            for (const auto& item : items) {
                // An item without an item file cannot be listed: save it first.
                if (IsBlank(item->FileName()) && !SaveItem(C, item->Name())) {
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

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::LoadItems(const clsStore* oLibStore) {
    using namespace LibraryFileKeys;
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    if (!oLibStore)
        return false;
    clsStore itemStore; // one store for every item file; each load replaces its values
    for (qint32 n = 1;; ++n) {
        const QString entry = oLibStore->ReadValue(kLibrarySection, FileKey(n));
        if (entry.isEmpty())
            return true;
        if (IsBlank(entry)) {
            if (Policy::kBlankEntryEndsList)
                return true;
            continue;
        }
        const QString path = clsStore::FullPath(m_fileName, entry);
        if (!QFileInfo(path).isFile()) {
            if (ShowLibraryMessage(Policy::kMessages.notFoundContinue, vbYesNo, path, m_name) != vbYes)
                return false;
            m_dirty = true;
            continue;
        }
        itemStore.StoreFile(path);
        itemStore.LoadStore();
        if (itemStore.ReadValue(kVersionSection, kTypeKey) != Policy::kItemType) {
            if (ShowLibraryMessage(Policy::kMessages.notValidContinue, vbYesNo, path, m_name) != vbYes)
                return false;
            continue;
        }
        // Only an empty name is passed over here; a blank one is a name.
        const QString name = itemStore.ReadValue(Policy::kItemSection, kNameKey);
        if (name.isEmpty())
            continue;
        const auto item = m_items->Add(name);
        item->setFileName(path);
        Policy::ReadItem(*item, itemStore);
    }
}
