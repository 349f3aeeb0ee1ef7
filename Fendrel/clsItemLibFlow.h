#pragma once
// The flow of clsItemLib, for a library's own source file: include this, define
// the library's policy and instantiate clsItemLib for it there. A policy gives
//   static const LibraryFormat& kFormat;               the names of its files
//   static const ItemLibRules kRules;                  the rules below
//   static void ReadItem(Item&, const clsStore& st);   an item's values other than its name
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
#include "clsPulse.h"
#include "clsStore.h"

#include <QChar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

// How many files the add dialog lets the user choose.
enum class eAddFiles { One, Several };
// What a list entry of blanks only does in a library file: it ends the list,
// or it is passed over (an empty entry always ends it).
enum class eBlankEntry { EndsList, Skipped };

// The rules in which one kind of library differs from the other.
struct ItemLibRules {
    const char* saveItemProc; // the name an item save logs its failures under
    eAddFiles addFiles;
    eBlankEntry blankEntry;
    const char* libraryInQuestions; // the library's name in the load questions: "%2", or "'%2'"
};

namespace ItemLibFlow {

// The libraries' messages, in the information box with the product name as
// title. %1 is a file or an item's name; {kind} the kind's name; {library} the
// library's name as the rules put it. Rows in the order of eLibraryMsg.
enum class eLibraryMsg {
    NotValid,
    AlreadyInLibrary,
    NotValidContinue,
    NotFoundContinue,
    AlreadyExists,
    NotRegularContinue,
    SkipTheRest,
    NotReadContinue
};
struct LibraryMessageRow {
    eLibraryMsg id;
    const char* text;
    int buttons;
};
inline constexpr LibraryMessageRow kLibraryMessages[] = {
    {eLibraryMsg::NotValid, "'%1' is not a valid {kind} file.", vbOKOnly},
    {eLibraryMsg::AlreadyInLibrary, "{kind} '%1' is already in this library.", vbOKOnly},
    {eLibraryMsg::NotValidContinue,
     "'%1' is not a valid {kind} file. Do you want to continue loading library {library}?", vbYesNo},
    {eLibraryMsg::NotFoundContinue,
     "File '%1' is not found. Do you want to continue loading library {library}?", vbYesNo},
    {eLibraryMsg::AlreadyExists, "{kind} '%1' already exists. Please select another name.", vbOKOnly},
    {eLibraryMsg::NotRegularContinue,
     "File '%1' is {file}, not a regular file. Do you want to continue loading library {library}?", vbYesNo},
    {eLibraryMsg::SkipTheRest,
     "Library {library} lists more files that are not found or are not regular files, starting with '%1'. "
     "Do you want to skip all of them without asking?",
     vbYesNo},
    {eLibraryMsg::NotReadContinue, "%1 Do you want to continue loading library {library}?", vbYesNo},
};
static_assert([] {
    int n = 0;
    for (const auto& row : kLibraryMessages)
        if (static_cast<int>(row.id) != n++)
            return false;
    return true;
}());

// Shows a library's message; the answer is MsgBox's.
template <class Policy>
int ShowLibraryMessage(eLibraryMsg id, const QString& what, const QString& library = {},
                       const QString& file = {}) {
    const auto& row = kLibraryMessages[static_cast<int>(id)];
    const QString text =
        QString::fromUtf8(row.text)
            .replace(QLatin1String("{kind}"), Policy::kFormat.itemType)
            .replace(QLatin1String("{file}"), file)
            .replace(QLatin1String("{library}"), QLatin1String(Policy::kRules.libraryInQuestions));
    return ShowLibraryMessage(text, row.buttons, what, library);
}

// What is at a path that is no regular file, as the load questions name it
// ("a folder"); empty when nothing is there at all.
inline QString NotRegularKind(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat link {};
    if (::lstat(native.constData(), &link) != 0)
        return {};
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return errno == ELOOP ? QStringLiteral("a symbolic link in a loop")
                              : QStringLiteral("a symbolic link to a file that is not there");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("something else");
}

// The filter of a library's dialogs for the files of one type.
inline QString LibraryFilter(const QString& type, const char* ext) {
    return QStringLiteral("%1 (*.%2)|*.%2|All Files (*.*)|*.*").arg(type, QLatin1String(ext));
}

// The dialog that adds item files: files and path must exist, no read-only box.
inline LibraryDialog AddItemDialog(const LibraryFormat& files, eAddFiles addFiles) {
    qint32 flags = cdlOFNFileMustExist | cdlOFNPathMustExist | cdlOFNHideReadOnly;
    if (addFiles == eAddFiles::Several)
        flags |= cdlOFNExplorer | cdlOFNAllowMultiselect;
    return {QLatin1String(files.itemExt), QStringLiteral("Add ") + files.itemType,
            LibraryFilter(files.itemType, files.itemExt), flags};
}

// The save dialogs of an item and of the library: the path must exist, an
// existing file is replaced after a question, no read-only box.
constexpr qint32 kLibrarySaveFlags = cdlOFNPathMustExist | cdlOFNHideReadOnly | cdlOFNOverwritePrompt;
inline LibraryDialog SaveItemDialog(const LibraryFormat& files) {
    return {QLatin1String(files.itemExt), QStringLiteral("Save %1 - ").arg(files.itemType),
            LibraryFilter(files.itemType, files.itemExt), kLibrarySaveFlags};
}
inline LibraryDialog SaveLibDialog(const LibraryFormat& files) {
    return {QLatin1String(files.libExt), QStringLiteral("Save %1 - ").arg(files.libType),
            LibraryFilter(files.libType, files.libExt), kLibrarySaveFlags};
}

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

// Runs `f` under the busy pointer; any failure gives false, without a word.
template <class F> bool Quietly(F f) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        return f();
    } catch (...) {
        return false;
    }
}

} // namespace ItemLibFlow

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
        Raise(ErrNo::InvalidArgument, QStringLiteral("There is no %1 '%2' in this library.")
                                          .arg(Policy::kFormat.itemType.toLower(), sName));
    return item;
}

template <class Item, class Items, class Policy>
void clsItemLib<Item, Items, Policy>::AddItems(clsCommonDialog& C, QStringList& added) {
    using namespace ItemLibFlow;
    using namespace LibraryFileKeys;
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    SetUpLibraryOpenDialog(C, AddItemDialog(Policy::kFormat, Policy::kRules.addFiles), m_initDir);
    mp.RestoreMouse();
    C.ShowOpen();
    const QString chosen = C.FileName;
    RepaintDialogParent(C);
    if (IsBlank(chosen))
        return;

    // Reading the files chosen (a template may be many megabytes) is work under the busy pointer.
    mp.SetMouse(vbHourglass);
    for (const QString& path : ChosenPaths(chosen)) {
        clsStore st;
        st.StoreFile(path);
        st.LoadStore();
        if (st.ReadValue(kVersionSection, kTypeKey) != Policy::kFormat.itemType) {
            ShowLibraryMessage<Policy>(eLibraryMsg::NotValid, path);
            continue;
        }
        const QString name = st.ReadValue(Policy::kFormat.itemSection, kNameKey);
        if (IsBlank(name))
            continue;
        if (m_items->Item(name)) {
            ShowLibraryMessage<Policy>(eLibraryMsg::AlreadyInLibrary, name);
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
    using namespace ItemLibFlow;
    return Quietly([&] {
        if (m_items->Item(sName)) {
            ShowLibraryMessage<Policy>(eLibraryMsg::AlreadyExists, sName);
            return false;
        }
        m_items->Add(sName);
        m_dirty = true;
        return true;
    });
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::RemoveItem(const QString& sName) {
    using namespace ItemLibFlow;
    return Quietly([&] {
        m_items->Remove(sName);
        m_dirty = true;
        return true;
    });
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::RenameItem(const QString& sName, const QString& sNewName) {
    using namespace ItemLibFlow;
    // The name's own other letter case is no clash: keys compare case-folded.
    if (sName.toCaseFolded() != sNewName.toCaseFolded() && m_items->Item(sNewName)) {
        ShowLibraryMessage<Policy>(eLibraryMsg::AlreadyExists, sNewName);
        return false;
    }
    const auto item = ItemNamed(sName);
    item->setName(sNewName);
    // A filed item's file is written under the new name first: when it cannot
    // be, the item keeps the name its file has, and the failure goes on.
    if (!IsBlank(item->FileName())) {
        bool saved = false;
        try {
            saved = item->Save();
        } catch (...) {
            item->setName(sName);
            throw;
        }
        if (!saved) {
            item->setName(sName);
            return false;
        }
    }
    // Filed again under the new name, so it is now last in the library's order.
    m_items->Remove(sName);
    m_items->AddObject(item);
    return true;
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::SaveItem(clsCommonDialog& C, const QString& sName) {
    using namespace ItemLibFlow;
    const QString proc = QString::fromUtf8(Policy::kRules.saveItemProc);
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        const auto item = m_items->Item(sName);
        if (!item)
            return false;
        QString path = item->FileName();
        if (IsBlank(path)) {
            SetUpLibrarySaveDialog(C, SaveItemDialog(Policy::kFormat), m_initDir, item->Name());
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

template <class Item, class Items, class Policy> void clsItemLib<Item, Items, Policy>::WriteLibFile() const {
    using namespace LibraryFileKeys;
    clsStore st;
    st.StoreFile(m_fileName);
    st.WriteValue(kVersionSection, kTypeKey, Policy::kFormat.libType);
    st.WriteValue(kVersionSection, kNumberKey, kVersionNumber);
    st.WriteValue(kLibrarySection, kNameKey, m_name);
    qint32 n = 0;
    for (const auto& item : *m_items)
        st.WriteValue(kLibrarySection, FileKey(++n), clsStore::RelativePath(m_fileName, item->FileName()));
    for (const QString& path : m_unloaded)
        st.WriteValue(kLibrarySection, FileKey(++n), clsStore::RelativePath(m_fileName, path));
    // Replaces the old file whole: entries of removed items go with it.
    st.SaveStore();
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::SaveLib(clsCommonDialog& C) {
    using namespace ItemLibFlow;
    bool asked = false;
    try {
        bool result = true;
        if (IsBlank(m_fileName)) {
            asked = true;
            SetUpLibrarySaveDialog(C, SaveLibDialog(Policy::kFormat), m_initDir, m_name);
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
        // A file asked for but not written is not the library's: the next save asks again.
        if (asked)
            m_fileName.clear();
        LogError(QStringLiteral("SaveLib"));
        return false;
    }
}

template <class Item, class Items, class Policy>
bool clsItemLib<Item, Items, Policy>::LoadItems(const clsStore* oLibStore) {
    using namespace ItemLibFlow;
    using namespace LibraryFileKeys;
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    if (!oLibStore)
        return false;
    clsStore itemStore; // one store for every item file; each load replaces its values
    // After a file that could not be loaded was passed over, the next one
    // offers to pass over all the rest without a question each.
    int passedOver = 0;
    bool skipTheRest = false;
    for (qint32 n = 1;; ++n) {
        clsPulse::Beat();
        const QString entry = oLibStore->ReadValue(kLibrarySection, FileKey(n));
        if (entry.isEmpty())
            return true;
        if (IsBlank(entry)) {
            if (Policy::kRules.blankEntry == eBlankEntry::EndsList)
                return true;
            continue;
        }
        const QString path = clsStore::FullPath(m_fileName, entry);
        if (!QFileInfo(path).isFile()) {
            // What is there but is no regular file stays listed; what is not there goes.
            const QString kind = NotRegularKind(path);
            if (!skipTheRest && passedOver > 0 && passedOver < 2)
                skipTheRest = ShowLibraryMessage<Policy>(eLibraryMsg::SkipTheRest, path, m_name) == vbYes;
            if (!skipTheRest) {
                const int answer =
                    kind.isEmpty()
                        ? ShowLibraryMessage<Policy>(eLibraryMsg::NotFoundContinue, path, m_name)
                        : ShowLibraryMessage<Policy>(eLibraryMsg::NotRegularContinue, path, m_name, kind);
                if (answer != vbYes)
                    return false;
            }
            ++passedOver;
            if (kind.isEmpty())
                m_dirty = true;
            else
                m_unloaded << path;
            continue;
        }
        itemStore.StoreFile(path);
        // A damaged item file (cut short, UTF-16 text) is said with what is
        // wrong with it, and the user may go on loading the others.
        try {
            itemStore.LoadStore();
        } catch (const Err& e) {
            if (e.Number() != ErrNo::InvalidFileFormat)
                throw;
            if (ShowLibraryMessage<Policy>(eLibraryMsg::NotReadContinue, e.Description(), m_name) != vbYes)
                return false;
            continue;
        }
        if (itemStore.ReadValue(kVersionSection, kTypeKey) != Policy::kFormat.itemType) {
            if (ShowLibraryMessage<Policy>(eLibraryMsg::NotValidContinue, path, m_name) != vbYes)
                return false;
            continue;
        }
        // Only an empty name is passed over here; a blank one is a name.
        const QString name = itemStore.ReadValue(Policy::kFormat.itemSection, kNameKey);
        if (name.isEmpty())
            continue;
        // What an item file holds that cannot be taken (a name the library
        // has already, a number out of range) is reported with the file's name.
        std::shared_ptr<Item> item;
        try {
            item = m_items->Add(name);
            item->setFileName(path);
            Policy::ReadItem(*item, itemStore);
        } catch (const Err& e) {
            if (item)
                m_items->Remove(name);
            Raise(e.Number(), QStringLiteral("The file %1 cannot be read: %2")
                                  .arg(QDir::toNativeSeparators(path), e.Description()));
        }
    }
}
