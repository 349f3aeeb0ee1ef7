#pragma once
// The Access schema reader: shows one Access database in the database tree,
// expanding tables, queries and relations on demand; lists the properties of
// a node; refreshes data-object fields from the catalogue; proposes join
// conditions from the database's relations. Reads the file through the
// Jet-catalogue layer, which the program opens and hands over as Conn.

#include "clsDB.h"

#include <QPointer>
#include <QString>
#include <memory>

class JetDatabase;
class clsVexaFld;

class clsJetDB : public clsDB {
public:
    clsJetDB() = default;
    ~clsJetDB() override;
    clsJetDB(const clsJetDB&) = delete;
    clsJetDB& operator=(const clsJetDB&) = delete;

    std::shared_ptr<clsDBConn> Conn() const override;
    void setConn(std::shared_ptr<clsDBConn> conn) override;
    QString Name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    qint32 FileType() const override { return m_fileType; }
    void setFileType(qint32 fileType) override { m_fileType = fileType; }
    clsKeyedTree* DBTreeView() const override;
    void setDBTreeView(QObject* tree) override;

    void InitTrees() override;
    void InitObjs(QTreeWidgetItem* N) override;
    qint32 InitProps(QTreeWidgetItem* N, clsListView* lvwDisplay, QPlainTextEdit* txtDisplay) override;

    bool FillVexaFlds(colVexaFlds& CVexaFlds) override;
    bool FillVexaParams(colVexaFlds& CVexaFlds) override;
    bool FillVexaResultFlds(colVexaFlds& CVexaFlds) override;
    QString WhereClause(const QString& sTableName, const QString& sForeignTableName) override;

    void CloseDatabase() override;

private:
    // Expanders of the database tree.
    void InitTables(QTreeWidgetItem* N);
    void InitQueries(QTreeWidgetItem* N);
    void InitRelations(QTreeWidgetItem* N);
    void InitTableChildren(QTreeWidgetItem* N);
    void InitQueryFields(QTreeWidgetItem* N);
    void InitIndexFields(QTreeWidgetItem* N);
    void InitRelationFields(QTreeWidgetItem* N);

    // The properties display.
    enum class PropsKind { Database, Table, Field, IndexField, Index, Relation, Query, QueryField, Param };
    void ShowProps(PropsKind kind, QTreeWidgetItem* N, clsListView* lvw, QPlainTextEdit* txt);

    // The refresh members' one walk: `kind` chooses the items it takes and
    // how it refreshes them.
    enum class FillKind { TableField, QueryParam, QueryField };
    bool Fill(colVexaFlds& flds, FillKind kind);
    bool IsForeignKey(const QString& table, const QString& field) const;
    bool IsPrimaryKey(const QString& table, const QString& field) const;

    // True for this reader's database node and the nodes below it.
    bool Owns(const QTreeWidgetItem* N) const;
    JetDatabase& Db() const;
    clsKeyedTree& Tree() const;

    std::shared_ptr<JetDatabase> m_conn;
    QPointer<clsKeyedTree> m_tree;
    QString m_name;
    qint32 m_fileType = 0;
};
