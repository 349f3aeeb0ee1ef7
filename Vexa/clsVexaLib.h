#pragma once
// A data-object library: its data objects, its ".qol" file and the item
// files (".qmd") of its data objects. The program lends its common dialog for
// the operations that ask for a file. The save operations report their own
// failures and give false; NewVexa and RemoveVexa give false without a word;
// the others raise their failures to the caller.

#include "colVexas.h"

#include <QString>
#include <memory>

class clsCommonDialog;
class clsStore;

class clsVexaLib {
public:
    bool Dirty() const { return m_dirty; }
    void setDirty(bool v) { m_dirty = v; }

    // Asks for an item file and adds its data object; its name, or "" when
    // nothing was added.
    QString AddVexa(clsCommonDialog& C);

    qint32 FileType() const { return m_fileType; }
    void setFileType(qint32 v) { m_fileType = v; }
    const std::shared_ptr<colVexas>& Vexas() const { return m_vexas; }

    // Renames a data object and rewrites its item file when it has one.
    bool RenameVexa(const QString& sName, const QString& sNewName);
    // Writes a data object's item file, asking for a path the first time.
    bool SaveVexa(clsCommonDialog& C, const QString& sName);
    // Adds an empty data object under a free name.
    bool NewVexa(const QString& sName);
    // Takes a data object out of the library; its item file stays on disk.
    bool RemoveVexa(const QString& sName);
    // Fills a data object that has no fields yet from its opened item file.
    void InitFlds(const QString& sName, const clsStore& oStore);
    // Writes the library file, asking for a path the first time and saving
    // every data object that has no item file yet.
    bool SaveLib(clsCommonDialog& C);
    // Loads the data objects listed in the opened library file; false when
    // there is no store or the user stopped the load.
    bool InitLib(const clsStore* oLibStore);

    QString Name() const { return m_name; }
    QString FileName() const { return m_fileName; }
    QString InitDir() const { return m_initDir; }
    void setName(const QString& v) { m_name = v; }
    void setFileName(const QString& v);   // also moves InitDir to the file's folder
    void setInitDir(const QString& v) { m_initDir = v; }

private:
    void WriteLibFile() const;

    QString m_name, m_fileName, m_initDir;
    qint32 m_fileType = 0;
    bool m_dirty = false;
    std::shared_ptr<colVexas> m_vexas = std::make_shared<colVexas>();
};
