#pragma once
// What a data-object library and a template library share: a name, a library
// file that lists the item files of its items, the folder its file dialogs
// open in, and the one flow by which items are added, created, renamed,
// removed, saved and loaded. A library derives from it, names the flow's
// operations after its items and gives, in `Policy`, what differs between the
// kinds: the item file's type and name section, the dialogs, the messages,
// the name an item save logs under, how an item's other values are read and
// how a blank entry of the library file's list is taken.
//
// The flow is defined in clsItemLibFlow.h, which only a library's own source
// file includes: the library instantiates it there for its item type, so the
// flow is compiled into that library and `Policy` stays private to it.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class clsCommonDialog;
class clsStore;

template <class Item, class Items, class Policy> class clsItemLib {
public:
    QString Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& v); // also moves InitDir to the file's folder
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString& v) { m_initDir = v; }
    qint32 FileType() const { return m_fileType; }
    void setFileType(qint32 v) { m_fileType = v; }
    bool Dirty() const { return m_dirty; }
    void setDirty(bool v) { m_dirty = v; }

    // Writes the library file, asking for a path the first time and saving
    // every item that has no item file yet; failures are logged under
    // "SaveLib" and give false, as does a cancelled dialog.
    bool SaveLib(clsCommonDialog& C);

protected:
    const std::shared_ptr<Items>& ItemList() const { return m_items; }

    // Asks for item files and adds the items among them that are new to the
    // library; appends the name of each item added to `added`.
    void AddItems(clsCommonDialog& C, QStringList& added);
    // Adds an empty item under a free name.
    bool NewItem(const QString& sName);
    // Takes an item out of the library; its item file stays on disk.
    bool RemoveItem(const QString& sName);
    // Renames an item and rewrites its item file when it has one; a failure
    // to write it leaves the item as it was and is raised.
    bool RenameItem(const QString& sName, const QString& sNewName);
    // Writes an item's file, asking for a path the first time; failures are
    // logged and give false.
    bool SaveItem(clsCommonDialog& C, const QString& sName);
    // Loads the items listed in the opened library file; false when there is
    // no store or the user stopped the load.
    bool LoadItems(const clsStore* oLibStore);
    // The item of that name; raises 5 when the library has none.
    std::shared_ptr<Item> ItemNamed(const QString& sName) const;

private:
    void WriteLibFile() const;

    QString m_name, m_fileName, m_initDir;
    qint32 m_fileType = 0;
    bool m_dirty = false;
    std::shared_ptr<Items> m_items = std::make_shared<Items>();
    // Listed files that are there but could not be loaded (a folder, a FIFO,
    // a device, a link that leads nowhere): the library file keeps listing them.
    QStringList m_unloaded;
};
