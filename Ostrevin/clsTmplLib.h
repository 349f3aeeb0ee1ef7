#pragma once
// A template library: its templates, its smart-field catalogue and its ".qtl"
// file. Each template lives in an item file of its own (".qmt"); both are
// written through the keyed-value store. The program lends its file dialog
// (C) for the operations that ask for a file.

#include "colSFs.h"
#include "colTmpls.h"

#include <QString>
#include <QStringList>
#include <memory>

class clsCommonDialog;
class clsStore;

class clsTmplLib {
public:
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString& v) { m_initDir = v; }

    // Lets the user choose template files and adds those that are templates
    // not yet in the library. sNames becomes {"", added names...}; true when
    // at least one was added.
    bool AddTmpl(clsCommonDialog& C, QStringList& sNames);

    bool Dirty() const { return m_dirty; }
    void setDirty(bool v) { m_dirty = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& v); // also moves InitDir to the file's folder

    // Rebuilds SFs from the smart-field database.
    void InitSF();

    // Writes the library file, asking for its name and for the names of
    // unsaved templates first; failures are logged and give false.
    bool SaveLib(clsCommonDialog& C);
    bool RenameTmpl(const QString& sName, const QString& sNewName);

    void setFileType(qint32 v) { m_fileType = v; }
    qint32 FileType() const { return m_fileType; }
    QString Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }

    // Writes the template's item file, asking for its name when it has none.
    bool SaveTmpl(clsCommonDialog& C, const QString& sName);
    const std::shared_ptr<colTmpls>& Tmpls() const { return m_tmpls; }
    bool RemoveTmpl(const QString& sName);
    bool NewTmpl(const QString& sName);

    // Loads the templates the opened library file lists (none without a
    // store), then the smart-field catalogue in every case. False without a
    // store or when the user stopped the load.
    bool InitLib(const clsStore* oLibStore = nullptr);

    const std::shared_ptr<colSFs>& SFs() const { return m_sfs; }

private:
    QString m_name, m_fileName, m_initDir;
    qint32 m_fileType = 0;
    bool m_dirty = false;
    std::shared_ptr<colTmpls> m_tmpls = std::make_shared<colTmpls>();
    std::shared_ptr<colSFs> m_sfs = std::make_shared<colSFs>();
};
