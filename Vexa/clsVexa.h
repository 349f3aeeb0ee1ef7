#pragma once
// A data object: a named list of fields, a WHERE clause and a kind.

#include "colVexaFlds.h"

#include <QString>
#include <memory>

enum eVexaType : qint32 { eTable = 0, eQuery = 1, eStoredProc = 2 };
enum eForFldType : qint32 { eAllFlds = 0, ePrimaryKeyFlds = 1, eForeignKeyFlds = 2 };

class clsVexa {
public:
    QString Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    eVexaType VexaType() const { return m_vexaType; }
    void setVexaType(eVexaType v) { m_vexaType = v; }
    QString WhereClause() const { return m_whereClause; }
    void setWhereClause(const QString& v) { m_whereClause = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }

    const std::shared_ptr<colVexaFlds>& VexaFlds() const { return m_flds; }
    void setVexaFlds(std::shared_ptr<colVexaFlds> flds) { m_flds = std::move(flds); }

    qint32 PrimaryKeyCount() const;
    qint32 ForeignKeyCount() const;
    qint32 ParamCount() const;
    qint32 RsltColCount() const;
    // Fields of one table (names compared lower-cased) of one kind; 0 for an unknown kind.
    qint32 FldCountThisTable(qint32 kind, const QString& sTableName) const;

    // Writes the item file (".qmd") at FileName, replacing an old one whole;
    // true once written. A failure is raised and leaves the old file as it was.
    bool Save();

private:
    // The library flow saves to a new path before the data object takes it.
    template <class Item, class Items, class Policy>
    friend class clsItemLib;
    // The item file's values, in their order, written to `path`.
    void WriteItemFile(const QString& path) const;

    QString m_name;
    eVexaType m_vexaType = eTable;
    QString m_whereClause;
    QString m_fileName;
    std::shared_ptr<colVexaFlds> m_flds = std::make_shared<colVexaFlds>();
};
