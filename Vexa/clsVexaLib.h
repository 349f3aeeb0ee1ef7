#pragma once
// A data-object library: its data objects and its ".qol" file.

#include "colVexas.h"

#include <QString>
#include <memory>

class clsVexaLib {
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

    const std::shared_ptr<colVexas>& Vexas() const { return m_vexas; }

private:
    QString m_name, m_fileName, m_initDir;
    qint32 m_fileType = 0;
    bool m_dirty = false;
    std::shared_ptr<colVexas> m_vexas = std::make_shared<colVexas>();
};
