#pragma once
// The SQL Server schema reader: fills its part of the database tree on
// demand from the server's catalogue, shows the properties of a node,
// refreshes data-object fields and proposes join conditions. The program
// creates it by "Mervane.clsSQLDB" and hands it an open clsSQLConn.

#include "clsDB.h"
#include "clsKeyedTree.h"

#include <QPointer>
#include <QString>
#include <QVector>
#include <memory>

class clsSQLCatalog;
class clsSQLConn;
class clsSQLResultset;
class clsVexaFld;

class clsSQLDB : public clsDB {
public:
    clsSQLDB();
    ~clsSQLDB() override;

    std::shared_ptr<clsDBConn> Conn() const override;
    void setConn(std::shared_ptr<clsDBConn> conn) override;
    QString Name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    qint32 FileType() const override { return m_fileType; }
    void setFileType(qint32 fileType) override { m_fileType = fileType; }
    clsKeyedTree* DBTreeView() const override { return m_tree; }
    void setDBTreeView(QObject* tree) override;

    void InitTrees() override;
    void InitObjs(QTreeWidgetItem* N) override;
    qint32 InitProps(QTreeWidgetItem* N, clsListView* lvwDisplay, QPlainTextEdit* txtDisplay) override;

    bool FillVexaFlds(colVexaFlds& CVexaFlds) override;
    bool FillVexaParams(colVexaFlds& CVexaFlds) override;
    bool FillVexaResultFlds(colVexaFlds& CVexaFlds) override;
    QString WhereClause(const QString& sTableName, const QString& sForeignTableName) override;

    void CloseDatabase() override;

    QString DBName() override;
    QString Version() override;

private:
    struct CatalogRow {
        QString name, length, type, status, prec, scale;
    };

    clsSQLConn& Connection() const;
    clsKeyedTree& Tree() const;
    QString DatabaseKey();
    bool V7();
    clsSQLCatalog Catalog();
    std::unique_ptr<clsSQLResultset> Open(const QString& sql, int type = 0);
    QVector<CatalogRow> ReadColumns(const QString& objectName, bool allColumns);
    // True for this reader's database node and the nodes below it.
    bool Owns(const QTreeWidgetItem* node);
    static eNodeKind KindOf(const QTreeWidgetItem* node); // nkNone for no node
    // Adds a child of the kind given unless its key is taken, which a
    // catalogue row repeating a name gives; nullptr then.
    QTreeWidgetItem* AddChild(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                              eNodeKind kind);

    // Expanders (the tree).
    void InitObjects(QTreeWidgetItem* N, const QString& type, int image, eNodeKind kind, bool expandable);
    void InitViews(QTreeWidgetItem* N);
    void InitMisc(QTreeWidgetItem* N);
    void InitTableChildren(QTreeWidgetItem* N);
    void InitIndexFields(QTreeWidgetItem* N);
    void InitFKeyFields(QTreeWidgetItem* N);
    void InitProcFields(QTreeWidgetItem* N);
    void AddDefinitions(QTreeWidgetItem* N, const QString& sql, int image, eNodeKind kind);
    QString GetProcText(const QString& procName);

    // Properties.
    void ShowResultSets(const QString& sql, clsListView* lvw);
    void ShowIndexProps(QTreeWidgetItem* N, clsListView* lvw);
    void ShowColumnProps(const QString& sql, clsListView* lvw);
    void AddNameValueRows(const QString& sql, clsListView* lvw);
    void ShowObjectText(const QString& objectName, QPlainTextEdit* txt);
    void ShowFieldProps(const QString& table, const QString& column, clsListView* lvw);
    static void NameValueColumns(clsListView* lvw);
    static void ResetColumns(clsListView* lvw);

    // Refresh.
    enum class FillKind { Fields, Params, ResultFields };
    bool Fill(colVexaFlds& CVexaFlds, FillKind kind);
    QString GetOwner(const QString& objectName);
    void MarkPrimaryKeys(colVexaFlds& CVexaFlds, const QString& objectName);
    void MarkForeignKeys(colVexaFlds& CVexaFlds, const QString& objectName);

    std::shared_ptr<clsSQLConn> m_conn;
    QPointer<clsKeyedTree> m_tree; // lent; clears itself should the tree go first
    QString m_name;
    QString m_dbName;
    qint32 m_fileType = 0;
    QString m_version;
};
