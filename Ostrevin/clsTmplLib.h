#pragma once
// A template library: its templates, its smart-field catalogue and its ".qtl" file.

#include "colSFs.h"
#include "colTmpls.h"

#include <QString>
#include <memory>

class clsTmplLib {
public:
    QString Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& v);   // also moves InitDir to the file's folder
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString& v) { m_initDir = v; }
    qint32 FileType() const { return m_fileType; }
    void setFileType(qint32 v) { m_fileType = v; }
    bool Dirty() const { return m_dirty; }
    void setDirty(bool v) { m_dirty = v; }

    const std::shared_ptr<colTmpls>& Tmpls() const { return m_tmpls; }
    const std::shared_ptr<colSFs>& SFs() const { return m_sfs; }

private:
    QString m_name, m_fileName, m_initDir;
    qint32 m_fileType = 0;
    bool m_dirty = false;
    std::shared_ptr<colTmpls> m_tmpls = std::make_shared<colTmpls>();
    std::shared_ptr<colSFs> m_sfs = std::make_shared<colSFs>();
};
