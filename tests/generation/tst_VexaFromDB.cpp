// A temporary data object from a database-tree node: names, types, positions
// and fill calls by the category, through a reader that records its calls.

#include "CodeFixture.h"
#include "CodeGen.h"
#include "clsDB.h"
#include "clsKeyedTree.h"
#include "clsVexa.h"
#include "clsVexaFld.h"
#include "colDBs.h"
#include "colVexaFlds.h"

#include <gtest/gtest.h>

namespace {

// Builds small database trees by hand and checks what CodeGen::VexaFromDB makes of a node in them.
// The fixture registers a recording database under the same key as its tree node, "dsn - sales",
// so that an object node can lead back to this reader. The recorder creates no fields itself: it
// logs which fill call arrives and returns false for those a test lists as failing. The tests then
// compare the log, the fields taken from the node's children, and the name and type of the result.
class clsRecordingDB : public clsDB {
public:
    std::shared_ptr<clsDBConn> Conn() const override { return nullptr; }
    void setConn(std::shared_ptr<clsDBConn>) override {}
    QString Name() const override { return QStringLiteral("db"); }
    void setName(const QString&) override {}
    qint32 FileType() const override { return fileType; }
    void setFileType(qint32 t) override { fileType = t; }
    clsKeyedTree* DBTreeView() const override { return nullptr; }
    void setDBTreeView(QObject*) override {}
    void InitTrees() override {}
    void InitObjs(QTreeWidgetItem*) override {}
    qint32 InitProps(QTreeWidgetItem*, clsListView*, QPlainTextEdit*) override { return plNone; }
    bool FillVexaFlds(colVexaFlds&) override { return Call("Flds"); }
    bool FillVexaParams(colVexaFlds&) override { return Call("Params"); }
    bool FillVexaResultFlds(colVexaFlds&) override { return Call("Result"); }
    QString WhereClause(const QString&, const QString&) override { return {}; }
    void CloseDatabase() override {}

    // Logs the call before its outcome is decided, so a fill that fails still shows in calls. With
    // failing empty, the three fills all succeed.
    bool Call(const QString& what) {
        calls << what;
        return !failing.contains(what);
    }
    // With 2 the tests expect the "SQL " prefix in the name and the parent type; at 0 the query
    // below is plain "QueryDefs Totals".
    qint32 fileType = 0;
    QStringList calls, failing;
};

class VexaFromDB : public CodeFixture {
protected:
    VexaFromDB() {
        app.DBs = std::make_shared<colDBs>();
        db = std::make_shared<clsRecordingDB>();
        // This key must stay equal to the key of the database node added below, since the two
        // strings tie the tree to the recorder.
        app.DBs->Add(db, "dsn - sales");
        tree.Add(QString(), "Root", "Databases");
        tree.Add("Root", "dsn - sales", "sales");
    }
    // An object node under a category, with children (text, image).
    QTreeWidgetItem* Object(const QString& category, const QString& name,
                            const QList<std::pair<QString, int>>& children) {
        const QString catKey = "dsn - sales|" + category;
        // Several objects may share a category, as the tables in NothingToBuild do, so its node is
        // added just once.
        if (!tree.Find(catKey))
            tree.Add("dsn - sales", catKey, category);
        const QString key = catKey + u'|' + name;
        QTreeWidgetItem* node = tree.Add(catKey, key, name);
        // Children are keyed by number, so two with the same text stay apart: the first child of
        // Customers gets "dsn - sales|Tables|Customers|1".
        int i = 0;
        for (const auto& [text, image] : children)
            tree.Add(key, key + QStringLiteral("|%1").arg(++i), text, image);
        return node;
    }

    clsKeyedTree tree;
    std::shared_ptr<clsRecordingDB> db;
};

TEST_F(VexaFromDB, ATableOfAnODBCDatabase) {
    db->fileType = 2;
    QTreeWidgetItem* node =
        Object("Tables", "Customers", {{"PK_Customers", 11}, {"CustomerID - int", 7}, {"Name - varchar(40)", 7},
                                       {"Name - again", 7}});
    const auto vexa = CodeGen::VexaFromDB(node);
    ASSERT_TRUE(vexa);
    EXPECT_EQ(vexa->Name(), QStringLiteral("SQL Tables Customers"));
    EXPECT_EQ(vexa->VexaType(), eTable);
    ASSERT_EQ(vexa->VexaFlds()->Count(), 2);   // the second "Name" is skipped
    const auto id = vexa->VexaFlds()->Item("Customers.CustomerID");
    ASSERT_TRUE(id);
    // PK_Customers is child 1 and makes no field, yet it counts, so the first field created has
    // position 2.
    EXPECT_EQ(id->Position(), 2);              // its place among all children
    EXPECT_EQ(id->FieldType(), QStringLiteral("Field"));
    EXPECT_EQ(id->ParentType(), QStringLiteral("SQL Tables"));
    EXPECT_EQ(db->calls, QStringList{"Flds"});
}

TEST_F(VexaFromDB, AStoredProcedureHasParametersAndResultColumns) {
    db->fileType = 2;
    QTreeWidgetItem* node = Object("Stored Procedures", "GetOrders",
                                   {{"@From - datetime", 9}, {"@To - datetime", 9}, {"OrderID - int", 7},
                                    {"Total - money", 7}, {"Customer - int", 7}});
    const auto vexa = CodeGen::VexaFromDB(node);
    ASSERT_TRUE(vexa);
    EXPECT_EQ(vexa->VexaType(), eStoredProc);
    ASSERT_EQ(vexa->VexaFlds()->Count(), 5);
    // Children with image 9 come out as parameters and those with image 7 as result columns. The
    // key is the object's name, a dot and the text before " - ".
    EXPECT_EQ(vexa->VexaFlds()->Item("GetOrders.@From")->FieldType(), QStringLiteral("Param"));
    EXPECT_EQ(vexa->VexaFlds()->Item("GetOrders.Total")->FieldType(), QStringLiteral("ResultField"));
    // The order counts too: parameters are filled before result columns.
    EXPECT_EQ(db->calls, (QStringList{"Params", "Result"}));
}

// Null is the answer for a node at the wrong depth, an object without a usable child, a category
// that builds nothing and a failed fill, and no message is shown for them.
TEST_F(VexaFromDB, NothingToBuild) {
    db->fileType = 0;
    QTreeWidgetItem* table = Object("Tables", "Orders", {{"OrderID - Long", 7}});
    QTreeWidgetItem* empty = Object("Tables", "Empty", {{"PK", 11}});
    QTreeWidgetItem* trigger = Object("Triggers", "trg", {{"x - int", 7}});
    EXPECT_FALSE(CodeGen::VexaFromDB(nullptr));
    EXPECT_FALSE(CodeGen::VexaFromDB(tree.Find("Root")));
    EXPECT_FALSE(CodeGen::VexaFromDB(tree.Find("dsn - sales")));
    EXPECT_FALSE(CodeGen::VexaFromDB(tree.Find("dsn - sales|Tables")));
    EXPECT_FALSE(CodeGen::VexaFromDB(table->child(0)));   // a field node
    EXPECT_FALSE(CodeGen::VexaFromDB(empty));
    EXPECT_FALSE(CodeGen::VexaFromDB(trigger));
    // Orders does have a field, so here the null comes from its one fill failing.
    db->failing = {"Flds"};
    EXPECT_FALSE(CodeGen::VexaFromDB(table));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(VexaFromDB, AnAccessQuery) {
    QTreeWidgetItem* node = Object("QueryDefs", "Totals", {{"Year - Long", 9}, {"Sum - Currency", 7}});
    db->failing = {"Result"};   // an earlier successful fill stays attached
    const auto vexa = CodeGen::VexaFromDB(node);
    ASSERT_TRUE(vexa);
    EXPECT_EQ(vexa->Name(), QStringLiteral("QueryDefs Totals"));
    EXPECT_EQ(vexa->VexaType(), eQuery);
    // Both children are counted, the parameter and the result column, although the Result fill is
    // set to fail.
    EXPECT_EQ(vexa->VexaFlds()->Count(), 2);
}

} // namespace
