// The properties display of the SQL Server reader.
#include "DBKey.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "clsSQLDB.h"
#include "clsScriptedConn.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {
// The key of the database node is the connection's name, " - " and the database's name. The keys
// of all nodes below it start with this text and a "|".
const QString kDB = QStringLiteral("qmdsn - pubs");

class SQLDBProps : public ::testing::Test {
protected:
    // Builds a tree that is already expanded, because InitProps is given a node and Node can only
    // find nodes that exist.
    void SetUp() override {
        conn = std::make_shared<clsScriptedConn>();
        for (const char* f : {"server7.txt", "procs7.txt", "props7.txt"})
            conn->Load(f);
        // The root has to be there before InitTrees, which puts the database node under it.
        tree.Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
        db.setConn(conn);
        db.setName(conn->Name());
        db.setDBTreeView(&tree);
        db.InitTrees();
        // Parents come before their children in this list: "Tables|authors|Index|aunmind" only
        // exists once "Tables" and then "Tables|authors" have been expanded.
        for (const char* key : {"Tables", "Tables|authors", "Tables|authors|Index|aunmind",
                                "Tables|authors|FKey|FK_authors_titles", "Stored Procedures",
                                "Stored Procedures|byroyalty", "Stored Procedures|CountOrders",
                                "Stored Procedures|reptq1", "Stored Procedures|noinfo", "Triggers", "Views",
                                "Views|titleview", "Misc."})
            db.InitObjs(Node(key));
    }
    // An empty key means the database node itself. A missing node is recorded as a failure but
    // does not stop the test, so the caller still gets the null pointer.
    QTreeWidgetItem* Node(const QString& keyBelowDB) {
        QTreeWidgetItem* n = tree.Find(keyBelowDB.isEmpty() ? kDB : kDB + "|" + keyBelowDB);
        EXPECT_NE(n, nullptr) << keyBelowDB.toStdString();
        return n;
    }
    // Shows a node in a fresh list and text box, as the dialog does.
    qint32 Show(const QString& keyBelowDB) {
        // New widgets replace the old ones on each call, so no rows or text of the node shown
        // before can satisfy a later check.
        list = std::make_unique<clsListView>();
        text = std::make_unique<QPlainTextEdit>();
        text->setReadOnly(true);
        // Taken just before InitProps, so that Asked counts the statements of this one display and
        // not those of SetUp or of an earlier Show.
        sentBefore = conn->Sent.size();
        return db.InitProps(Node(keyBelowDB), list.get(), text.get());
    }
    // Every row: "key|icon|text|sub 1|sub 2…".
    QStringList Rows() const {
        QStringList out;
        // Rows and columns count from 1. The first column is the item's own text, so the sub-items
        // run from 1 to ColumnCount() - 1: three columns give two sub-items.
        for (int r = 1; r <= list->ItemCount(); ++r) {
            QStringList cells{list->ItemKey(r), QString::number(list->ItemIcon(r)), list->ItemText(r)};
            for (int k = 1; k < list->ColumnCount(); ++k)
                cells << list->SubItem(r, k);
            out << cells.join('|');
        }
        return out;
    }
    QStringList Headers() const {
        QStringList out;
        for (int c = 1; c <= list->ColumnCount(); ++c)
            out << list->ColumnText(c);
        return out;
    }
    qsizetype Asked() const { return conn->Sent.size() - sentBefore; }

    std::shared_ptr<clsScriptedConn> conn;
    clsKeyedTree tree;
    clsSQLDB db;
    std::unique_ptr<clsListView> list;
    std::unique_ptr<QPlainTextEdit> text;
    qsizetype sentBefore = 0;
};
} // namespace

// Several result sets share one list, so the column headers are blank and the names of each set
// come as a row of their own. Those name rows have icon 13 and the data rows icon 0, with blank
// rows between the sets. The keys are "L" and a number running from 0 across all sets.
TEST_F(SQLDBProps, DatabaseAndTableShowEveryResultSetInAWideList) {
    EXPECT_EQ(Show(""), plList);
    EXPECT_EQ(Rows(), (QStringList{"L0|13|NAME|DB_SIZE|OWNER", "L1|0|pubs|3.00 MB|sa", "L2|0| ||", "L3|0| ||",
                                   "L4|13|NAME|FILEID|FILENAME", "L5|0|pubs|1|C:\\MSSQL7\\data\\pubs.mdf",
                                   "L6|0|pubs_log|2|", "L7|0| ||"}));
    EXPECT_EQ(Headers(), (QStringList{" ", " ", " "}));

    EXPECT_EQ(Show("Tables|authors"), plList);
    EXPECT_EQ(Rows().first(), "L0|13|NAME|OWNER|TYPE");
    EXPECT_EQ(Rows().size(), 7);
    // A table named "Tables" is a table too.
    EXPECT_EQ(Show("Tables|Tables"), plList);
    EXPECT_EQ(Rows().size(), 3);
}

// QPlainTextEdit gives back a single LF for each line break, whatever line ends it was given, so
// the expected texts hold no CR. A check constraint shows just its expression.
TEST_F(SQLDBProps, SourceTextsShowInTheTextBoxWithTheirLines) {
    EXPECT_EQ(Show("Triggers|employee_insupd"), plText);
    EXPECT_EQ(text->toPlainText(), "CREATE TRIGGER employee_insupd ON employee\nFOR INSERT, UPDATE\nAS RETURN\n");
    EXPECT_EQ(Show("Misc.|range_rule"), plText);
    EXPECT_EQ(text->toPlainText(), "CREATE RULE range_rule AS @range >= 0");
    EXPECT_EQ(Show("Tables|authors|FKey|CK_id"), plText);
    EXPECT_EQ(text->toPlainText(), "([id] > 0)");
    EXPECT_EQ(Show("Stored Procedures|byroyalty"), plText);
    EXPECT_TRUE(text->toPlainText().startsWith("CREATE PROCEDURE byroyalty @percentage int\nAS\n"));
}

// The fixed rows take the keys L0 to L7 and the first constraint takes L9, so the keys are not a
// gapless row count.
TEST_F(SQLDBProps, FieldShowsNameValueRowsAndItsConstraints) {
    EXPECT_EQ(Show("Tables|authors|Field|au_id"), plListSmall);
    EXPECT_EQ(Headers(), (QStringList{"Name", "Value"}));
    EXPECT_EQ(list->ColumnWidth(1), 2160);
    EXPECT_EQ(list->ColumnWidth(2), 2650);
    // varchar has no precision or scale to show.
    EXPECT_EQ(Rows(), (QStringList{"L0|13|Name|au_id", "L1|13|Length|11", "L2|13|Data Type|varchar",
                                   "L3|13|Precision|", "L4|13|Scale|", "L5|13|Status|NOT NULL",
                                   "L6|13|Default Name|", "L7|13|Rule Name|",
                                   "L9|13|CK_au_id|([au_id] like '[0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]')"}));
    EXPECT_EQ(Show("Tables|authors|Field|amount"), plListSmall);
    // mid(3, 3) picks the fourth to sixth rows, which are precision, scale and status, the ones
    // that change most with the data type.
    EXPECT_EQ(Rows().mid(3, 3), (QStringList{"L3|13|Precision|10", "L4|13|Scale|2", "L5|13|Status|IDENTITY"}));
    // An index column is shown as the table's field.
    EXPECT_EQ(Show("Tables|authors|Index|aunmind|Field|au_lname"), plListSmall);
    EXPECT_EQ(Rows().mid(3, 3), (QStringList{"L3|13|Precision|20", "L4|13|Scale|", "L5|13|Status|NULL"}));
    // A view's field and a parameter take the short form; "prec" always shows.
    EXPECT_EQ(Show("Views|titleview|Field|title"), plListSmall);
    // The short form has lower-case labels and no default, rule or constraint rows. It fills
    // "prec" for a varchar too, here with 80, where the table field above leaves Precision blank.
    EXPECT_EQ(Rows(), (QStringList{"L0|13|name|title", "L1|13|length|80", "L2|13|data type|varchar",
                                   "L3|13|prec|80", "L4|13|scale|", "L5|13|status|NOT NULL"}));
    EXPECT_EQ(Show("Stored Procedures|byroyalty|@percentage"), plListSmall);
    EXPECT_EQ(Rows().mid(3), (QStringList{"L3|13|prec|4", "L4|13|scale|", "L5|13|status|NULL"}));
}

// The key of a result column ends in its position, which is not part of the name:
// "titleauthor.au_id|1" shows the field au_id. A column of another database's table is looked up
// there. An expression has no table column behind it, so it gets a single row.
TEST_F(SQLDBProps, ResultColumnsShowTheirTableColumnOrSayTheyCannot) {
    EXPECT_EQ(Show("Stored Procedures|byroyalty|titleauthor.au_id|1"), plListSmall);
    EXPECT_EQ(Rows().first(), "L0|13|Name|au_id");
    EXPECT_EQ(Show("Stored Procedures|reptq1|archive..sales.id|2"), plListSmall);
    EXPECT_EQ(Rows().mid(0, 3), (QStringList{"L0|13|Name|id", "L1|13|Length|4", "L2|13|Data Type|int"}));
    EXPECT_EQ(Show("Stored Procedures|CountOrders|COUNT(*)|1"), plListSmall);
    EXPECT_EQ(Rows(), QStringList{"L1|13|Non-Definable Field|COUNT(*)"});
    // Counts only the last Show: nothing needs to be read to say that COUNT(*) cannot be defined.
    EXPECT_EQ(Asked(), 0);
}

// sp_helpindex answers for the table as a whole, so the row is chosen by the name of the index.
// Its columns then turn into name and value rows.
TEST_F(SQLDBProps, IndexShowsTheRowOfItsOwnName) {
    EXPECT_EQ(Show("Tables|authors|Index|IX_AB"), plListSmall);
    EXPECT_EQ(Rows(), (QStringList{"L0|13|index_name|IX_AB", "L1|13|index_description|nonclustered located on PRIMARY",
                                   "L2|13|index_keys|au_lname, phone"}));
    // An index sp_helpindex does not list leaves the two columns and no rows.
    EXPECT_EQ(Show("Tables|authors|Index|aunmind"), plListSmall);
    EXPECT_EQ(Headers(), (QStringList{"Name", "Value"}));
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(SQLDBProps, UserTypeShowsItsRow) {
    EXPECT_EQ(Show("Misc.|uname"), plListSmall);
    EXPECT_EQ(Rows().first(), "L0|13|Type_name|uname");
}

// Covers the category nodes, a foreign key with one of its column pairs, and the "None" entry of a
// procedure without parameters or result fields. Each must return plNone without a statement being
// sent.
TEST_F(SQLDBProps, NodesWithNothingToShowAskNothing) {
    for (const char* key : {"Tables", "Stored Procedures", "Triggers", "Views", "Misc.",
                            "Tables|authors|FKey|FK_authors_titles", "Tables|authors|FKey|FK_authors_titles|Field|au_id",
                            "Stored Procedures|noinfo|None"}) {
        EXPECT_EQ(Show(key), plNone) << key;
        EXPECT_EQ(Asked(), 0) << key;
    }
    // Show puts the database key in front of whatever it is given and so cannot reach the root.
    // The call is made by hand here, again with new widgets.
    list = std::make_unique<clsListView>();
    text = std::make_unique<QPlainTextEdit>();
    EXPECT_EQ(db.InitProps(tree.Find(DBKey::kRootKey), list.get(), text.get()), plNone);
}
