// The database tree of the SQL Server reader, against scripted catalogue answers.
#include "DBKey.h"
#include "QtPrint.h"
#include "Err.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "clsSQLDB.h"
#include "clsScriptedConn.h"

#include <gtest/gtest.h>

namespace {
// Key and text of the database node. Node puts it and a "|" in front of the keys the tests use.
const QString kDB = QStringLiteral("qmdsn - pubs");

class SQLDBTree : public ::testing::Test {
protected:
    // Only the database node and its categories are made here. Each test expands what it needs, so
    // the statements it causes can be counted from a known state.
    void SetUp() override {
        conn = std::make_shared<clsScriptedConn>();
        conn->Load("server7.txt");
        conn->Load("procs7.txt");
        // InitTrees adds the database node under this root, so the root comes first.
        tree.Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
        db.setConn(conn);
        db.setName(conn->Name());
        db.setDBTreeView(&tree);
        db.InitTrees();
    }

    // A missing node is recorded as a failure and returned as null, so the helpers that take the
    // result have to cope with null.
    QTreeWidgetItem* Node(const QString& keyBelowDB) {
        QTreeWidgetItem* n = tree.Find(kDB + "|" + keyBelowDB);
        EXPECT_NE(n, nullptr) << keyBelowDB.toStdString();
        return n;
    }
    // Does what opening a node in the tree would do. A node can only be found after its parent has
    // been expanded, so the tests work from the top down.
    QTreeWidgetItem* Expand(const QString& keyBelowDB) {
        QTreeWidgetItem* n = Node(keyBelowDB);
        if (n)
            db.InitObjs(n);
        return n;
    }
    // "text [image]" of each child, in order.
    static QStringList Children(const QTreeWidgetItem* n) {
        QStringList out;
        // A null node gives an empty list, so a failed lookup shows up as a wrong list and not as
        // a crash. Keys does the same.
        for (int i = 0; n && i < n->childCount(); ++i)
            out << QStringLiteral("%1 [%2]").arg(n->child(i)->text(0)).arg(clsKeyedTree::Image(n->child(i)));
        return out;
    }
    static QStringList Keys(const QTreeWidgetItem* n) {
        QStringList out;
        // Cuts the database key and the "|" after it: "qmdsn - pubs" has 12 characters, so 13 go
        // and "Tables|authors" remains. This fits only nodes below kDB. The tests with readers of
        // another name look up full keys themselves.
        for (int i = 0; n && i < n->childCount(); ++i)
            out << clsKeyedTree::Key(n->child(i)).mid(kDB.size() + 1);
        return out;
    }

    std::shared_ptr<clsScriptedConn> conn;
    clsKeyedTree tree;
    clsSQLDB db;
};
} // namespace

// Building the tree must stay cheap: the categories are made without reading any objects. Each
// gets a placeholder child instead, which lets the node be opened.
TEST_F(SQLDBTree, DatabaseNodeHoldsTheFiveCategoriesEachWithItsPlaceholder) {
    QTreeWidgetItem* dbNode = tree.Find(kDB);
    ASSERT_NE(dbNode, nullptr);
    EXPECT_EQ(dbNode->text(0), kDB);
    EXPECT_EQ(clsKeyedTree::Image(dbNode), IMG_DATABASE);
    EXPECT_EQ(tree.currentItem(), dbNode);
    EXPECT_EQ(Children(dbNode), (QStringList{"Tables [1]", "Stored Procedures [1]", "Triggers [1]", "Views [1]",
                                             "Misc. [1]"}));
    for (int i = 0; i < dbNode->childCount(); ++i) {
        QTreeWidgetItem* category = dbNode->child(i);
        EXPECT_EQ(clsKeyedTree::SelectedImage(category), IMG_FOLDER_OPEN);
        ASSERT_EQ(category->childCount(), 1);
        // The placeholder's key is its parent's key with a "|" after it and nothing more, so it
        // cannot clash with the key of a real object.
        EXPECT_EQ(clsKeyedTree::Key(category->child(0)), clsKeyedTree::Key(category) + "|");
        EXPECT_EQ(category->child(0)->text(0), "");
    }
    // Only the database name and the version were asked for.
    EXPECT_EQ(conn->Sent.size(), 1);
}

// The placeholder marks a node that has not been read yet. The first expansion puts the objects in
// its place, so a second call has nothing to do and sends nothing.
TEST_F(SQLDBTree, CategoriesExpandOnceIntoTheirObjects) {
    QTreeWidgetItem* tables = Expand("Tables");
    // "orders" of two owners shows once; the expansion goes on past it.
    EXPECT_EQ(Children(tables), (QStringList{"authors [5]", "O'Hara [5]", "orders [5]", "sales [5]", "Tables [5]",
                                             "titles [5]"}));
    EXPECT_EQ(Keys(tables).first(), "Tables|authors");
    // Below a table the placeholder's key ends in "Fields|", while real columns have keys with
    // "Field|" and their name.
    EXPECT_EQ(clsKeyedTree::Key(tables->child(0)->child(0)), kDB + "|Tables|authors|Fields|");
    // The pattern used throughout this file: note the number of statements sent, act, and compare.
    // An equal number means that the catalogue was not read.
    const qsizetype sent = conn->Sent.size();
    db.InitObjs(tables);
    EXPECT_EQ(conn->Sent.size(), sent);
    EXPECT_EQ(tables->childCount(), 6);

    EXPECT_EQ(Children(Expand("Stored Procedures")),
              (QStringList{"byroyalty [21]", "CountOrders [21]", "noinfo [21]", "reptq1 [21]"}));
    QTreeWidgetItem* triggers = Expand("Triggers");
    // A trigger has nothing below it and gets no placeholder, so it cannot be opened.
    EXPECT_EQ(Children(triggers), QStringList{"employee_insupd [22]"});
    EXPECT_EQ(triggers->child(0)->childCount(), 0);

    // On 7.x the views of INFORMATION_SCHEMA show under that name and do not expand.
    QTreeWidgetItem* views = Expand("Views");
    EXPECT_EQ(Children(views), (QStringList{"INFORMATION_SCHEMA.COLUMNS [23]", "titleview [23]",
                                            "INFORMATION_SCHEMA.VIEWS [23]"}));
    EXPECT_EQ(Keys(views), (QStringList{"Views|INFORMATION_SCHEMA.COLUMNS", "Views|titleview",
                                        "Views|INFORMATION_SCHEMA.VIEWS"}));
    // The views stand in the order of their bare names, COLUMNS, titleview, VIEWS, although two of
    // them show a prefix. Only titleview has a placeholder.
    EXPECT_EQ(views->child(0)->childCount(), 0);
    EXPECT_EQ(views->child(1)->childCount(), 1);
}

// Defaults, rules and user types share one category and therefore one set of keys, although their
// names may repeat between the kinds.
TEST_F(SQLDBTree, MiscShowsDefaultsRulesAndUserTypesWithTheirDefinitions) {
    QTreeWidgetItem* misc = Expand("Misc.");
    // A definition over two rows is joined; a type named like a default still shows.
    EXPECT_EQ(Children(misc), (QStringList{"longdef - 'abcdef' [25]", "nodef - 0 [25]", "zero - 0 [25]",
                                           "range_rule - @range >= 0 [24]", "empid - char(9) [26]",
                                           "money2 - decimal(10,2) [26]", "uname - nvarchar(20) [26]",
                                           "zero - int [26]"}));
    // The default "zero" already holds the key "Misc.|zero", so the type of the same name gets
    // "|2" added. Without that the tree could not hold both.
    EXPECT_EQ(Keys(misc).last(), "Misc.|zero|2");
    // Misc. items do not expand.
    const qsizetype sent = conn->Sent.size();
    db.InitObjs(misc->child(0));
    EXPECT_EQ(conn->Sent.size(), sent);
}

// The children come in blocks, and the positions used below depend on it: columns at 0 to 7,
// indexes at 8 to 13, and the foreign key, the default and the check at 14 to 16.
TEST_F(SQLDBTree, TableExpandsIntoFieldsIndexesAndConstraints) {
    Expand("Tables");
    QTreeWidgetItem* authors = Expand("Tables|authors");
    // The length or the precision and scale show only for types that have them: "varchar(11)" and
    // "decimal(10,2)", but plain "int" and "text". IDENTITY takes the place of NULL or NOT NULL.
    EXPECT_EQ(Children(authors), (QStringList{
                                     "au_id - varchar(11) NOT NULL [7]",
                                     "au_lname - nvarchar(20) NOT NULL [7]",
                                     "phone - char(12) NULL [7]",
                                     "id - int IDENTITY [7]",
                                     "amount - decimal(10,2) NULL [7]",
                                     "flags - int IDENTITY [7]",
                                     "note - varchar(10) NOT NULL [7]",
                                     "memo - text NULL [7]",
                                     "UPKCL_auidind - Primary Key [8]",
                                     "aunmind - Nonunique [8]",
                                     "UQ_phone - Unique Contstraint [8]",
                                     "both - Primary Key [8]",
                                     "IX_A - Unique [8]",
                                     "IX_AB - Nonunique [8]",
                                     "FK_authors_titles [10]",
                                     "DF_contract [25]",
                                     "CK_id [24]",
                                 }));
    // The middle part of the key names the group, "Field", "Index" or "FKey", so a column and an
    // index of the same name can stand under one table.
    EXPECT_EQ(Keys(authors)[0], "Tables|authors|Field|au_id");
    EXPECT_EQ(Keys(authors)[8], "Tables|authors|Index|UPKCL_auidind");
    EXPECT_EQ(Keys(authors)[14], "Tables|authors|FKey|FK_authors_titles");
    EXPECT_EQ(clsKeyedTree::Tag(authors->child(9)).toString(), "2");
    // Indexes and foreign keys can expand; fields and other constraints cannot.
    EXPECT_EQ(authors->child(0)->childCount(), 0);
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(authors->child(9)));
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(authors->child(14)));
    EXPECT_EQ(authors->child(15)->childCount(), 0);

    EXPECT_EQ(Children(Expand("Tables|authors|Index|aunmind")), (QStringList{"au_lname [7]", "phone [7]"}));
    EXPECT_EQ(Keys(Node("Tables|authors|Index|aunmind")).first(), "Tables|authors|Index|aunmind|Field|au_lname");
    // Three column pairs; the Null fourth ends the list.
    QTreeWidgetItem* fk = Expand("Tables|authors|FKey|FK_authors_titles");
    EXPECT_EQ(Children(fk), (QStringList{"authors.au_id - titles.title_id [12]", "authors.au_lname - titles.title [12]",
                                         "authors.phone - titles.pubdate [12]"}));
    // A column pair is keyed by the referencing column alone, while its text shows both sides.
    EXPECT_EQ(Keys(fk).first(), "Tables|authors|FKey|FK_authors_titles|Field|au_id");

    // Nothing below a field, an index column or a column pair reads the catalogue.
    const qsizetype sent = conn->Sent.size();
    db.InitObjs(authors->child(0));
    db.InitObjs(Node("Tables|authors|Index|aunmind|Field|au_lname"));
    db.InitObjs(fk->child(0));
    // The database node and the root already have their children, so expanding them must do
    // nothing either.
    db.InitObjs(tree.Find(kDB));
    db.InitObjs(tree.Find(DBKey::kRootKey));
    EXPECT_EQ(conn->Sent.size(), sent);
}

// What a node is comes from the kind stored in it and not from its text or key. Going by the text,
// the table "Tables" would be taken for the category and filled with tables again.
TEST_F(SQLDBTree, NodesAreTakenForWhatTheyAreNotForTheirText) {
    Expand("Tables");
    // A table named "Tables" is a table: it shows its own fields.
    QTreeWidgetItem* table = Expand("Tables|Tables");
    EXPECT_EQ(Children(table), QStringList{"x - int NOT NULL [7]"});
    EXPECT_EQ(clsKeyedTree::Kind(table), nkTable);
    EXPECT_EQ(clsKeyedTree::Kind(table->child(0)), nkField);
    // A node the reader did not make is left alone, whatever its text.
    QTreeWidgetItem* stray = tree.Add(tree.Find(kDB), kDB + "|Stray", "Tables", IMG_FOLDER);
    // The placeholder makes the stray node look like an unread category. It must still be there
    // afterwards, which shows that InitObjs did not start on the node at all.
    tree.AddPlaceholder(stray, true);
    const qsizetype sent = conn->Sent.size();
    db.InitObjs(stray);
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(stray));
    EXPECT_EQ(conn->Sent.size(), sent);
    // Names with apostrophes and non-ASCII text go into the statements whole.
    EXPECT_EQ(Children(Expand("Tables|O'Hara")), QStringList{QString::fromUtf8("Zoë - nvarchar(10) NULL [7]")});
}

// A view is read like a table and shows its indexes. Such an index has a placeholder but stays
// unread: the call sends nothing and leaves the placeholder where it is.
TEST_F(SQLDBTree, ViewExpandsButItsIndexesDoNot) {
    Expand("Views");
    QTreeWidgetItem* view = Expand("Views|titleview");
    EXPECT_EQ(Children(view), (QStringList{"title - varchar(80) NOT NULL [7]", "IX_view - Nonunique [8]"}));
    const qsizetype sent = conn->Sent.size();
    db.InitObjs(view->child(1));
    EXPECT_EQ(conn->Sent.size(), sent);
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(view->child(1)));
}

// The script refuses one of the statements needed for sales after the columns have been read.
// InitObjs must pass the error on, take back the nodes it has added and leave the table as it was
// before, ready for another try.
TEST_F(SQLDBTree, FailedExpansionCanBeTriedAgain) {
    Expand("Tables");
    QTreeWidgetItem* sales = Node("Tables|sales");
    try {
        db.InitObjs(sales);
        // Reached only if InitObjs returns normally. FAIL then ends the test, as the rest makes
        // sense only after an error.
        FAIL() << "the refused statement should have stopped the expansion";
    } catch (const Err& e) {
        // Both the number and the text are checked: the caller has to receive the server's own
        // message and not a general one.
        EXPECT_EQ(e.Number(), ErrNo::OdbcError);
        EXPECT_TRUE(e.Description().contains("permission denied"));
    }
    // The pointer and the drawing come back on the way out.
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
    // The pointer and the drawing lock are counted for the whole program, so a count left above
    // zero would also affect later work outside this tree.
    EXPECT_EQ(clsLockWindow::Depth(), 0);
    EXPECT_TRUE(tree.updatesEnabled());
    // Not half a list of fields for good: the placeholder is back.
    ASSERT_EQ(sales->childCount(), 1);
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(sales));
    EXPECT_EQ(tree.Find(kDB + "|Tables|sales|Field|stor_id"), nullptr);

    // Gives the index and constraint statements an answer with column names but no rows, so the
    // refusal no longer applies. The statements have to match the reader's text exactly, including
    // the N'' literals of the 7.x form.
    conn->LoadText("> SELECT name, status, indid FROM sysindexes WHERE id = OBJECT_ID(N'sales') AND indid > 0 "
                   "AND indid < 255 ORDER BY indid\n= name | status | indid\n"
                   "> SELECT o.name, o.type FROM sysobjects o, sysconstraints c WHERE o.id = c.constid AND "
                   "c.id = OBJECT_ID(N'sales') AND o.type IN ('F', 'C', 'D') ORDER BY o.type DESC\n= name | type\n");
    // The second try adds the same keys again, which works only because the first one left none of
    // them behind. With no indexes or constraints in the new answers, just the two columns show.
    db.InitObjs(sales);
    EXPECT_EQ(Children(sales), (QStringList{"stor_id - char(4) NOT NULL [7]", "qty - smallint NOT NULL [7]"}));
}

// Parameters come from the catalogue, but the result columns have to be found in the procedure's
// text and are then looked up in their tables for a type.
TEST_F(SQLDBTree, ProcedureShowsParametersAndTheColumnsItsTextSelects) {
    Expand("Stored Procedures");
    QTreeWidgetItem* proc = Expand("Stored Procedures|byroyalty");
    // A parameter without a type row shows an empty type.
    EXPECT_EQ(Children(proc), (QStringList{"@percentage - int [9]", "@name - nvarchar(20) [9]", "@odd -  [9]",
                                           "titleauthor.au_id - varchar(11) [7]", "titles.title - varchar(80) [7]"}));
    // A result column has its position at the end of its key, as one select may name the same
    // column twice. Parameter names are unique within a procedure and need no number.
    EXPECT_EQ(Keys(proc), (QStringList{"Stored Procedures|byroyalty|@percentage", "Stored Procedures|byroyalty|@name",
                                       "Stored Procedures|byroyalty|@odd",
                                       "Stored Procedures|byroyalty|titleauthor.au_id|1",
                                       "Stored Procedures|byroyalty|titles.title|2"}));

    EXPECT_EQ(Children(Expand("Stored Procedures|CountOrders")), QStringList{"COUNT(*) [7]"});
    EXPECT_EQ(Keys(Node("Stored Procedures|CountOrders")), QStringList{"Stored Procedures|CountOrders|COUNT(*)|1"});
    // Only what can be traced to a table's column gets a type. A computed column such as "total =
    // price*qty" shows its text alone, and "archive..sales.id" takes its type from a table in
    // another database.
    EXPECT_EQ(Children(Expand("Stored Procedures|reptq1")),
              (QStringList{"total = price*qty [7]", "archive..sales.id - int [7]", "DISTINCTname [7]"}));

    // A procedure with nothing to show gets one entry saying so. With that in place of the
    // placeholder, the node counts as read and opening it again sends nothing.
    QTreeWidgetItem* none = Expand("Stored Procedures|noinfo");
    EXPECT_EQ(Children(none), QStringList{"No Parameters or Result Fields [27]"});
    EXPECT_EQ(Keys(none), QStringList{"Stored Procedures|noinfo|None"});
    const qsizetype sent = conn->Sent.size();
    db.InitObjs(none);
    db.InitObjs(none->child(0));
    EXPECT_EQ(conn->Sent.size(), sent);
}

// Two readers share one tree, each with its own connection. Closing one must take away its branch
// and leave the other's nodes as they are.
TEST_F(SQLDBTree, CloseDatabaseRemovesOnlyItsOwnNode) {
    auto other = std::make_shared<clsScriptedConn>("alpha");
    other->Load("server7.txt");
    // A reader is set up in this order: connection, name, tree, and then InitTrees, which needs
    // all three to make the database node.
    clsSQLDB second;
    second.setConn(other);
    second.setName("alpha");
    second.setDBTreeView(&tree);
    second.InitTrees();
    QTreeWidgetItem* root = tree.Find(DBKey::kRootKey);
    // Listed alphabetically under the root.
    EXPECT_EQ(Children(root), (QStringList{"alpha - pubs [4]", "qmdsn - pubs [4]"}));

    second.CloseDatabase();
    // The test holds a shared pointer of its own, so it can still ask the connection after the
    // reader has let go of it.
    EXPECT_FALSE(other->IsOpen());
    EXPECT_EQ(second.Conn(), nullptr);
    EXPECT_EQ(Children(root), QStringList{"qmdsn - pubs [4]"});
    // The first reader's unread placeholder is still in the tree, so its branch was neither
    // removed nor rebuilt.
    EXPECT_NE(tree.Find(kDB + "|Tables|"), nullptr);
}

// The tree belongs to the window and can be destroyed before the reader. The reader must notice
// this by itself, as nobody calls setDBTreeView again.
TEST_F(SQLDBTree, ClosingAfterTheTreeIsGoneOnlyClosesTheConnection) {
    auto other = std::make_shared<clsScriptedConn>("gone");
    other->Load("server7.txt");
    clsSQLDB reader;
    reader.setConn(other);
    reader.setName("gone");
    {
        // The inner block ends the life of the tree while the reader still refers to it.
        clsKeyedTree shortLived;
        shortLived.Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
        reader.setDBTreeView(&shortLived);
        reader.InitTrees();
    }
    EXPECT_EQ(reader.DBTreeView(), nullptr);
    // With no tree left there are no nodes to remove, but the connection still has to be closed.
    reader.CloseDatabase();
    EXPECT_FALSE(other->IsOpen());
}

// The version text only chooses between two sets of statements, "6.x" and "7.x". A server with
// major version 15 therefore has to report "7.x" and not a number of its own.
TEST_F(SQLDBTree, VersionsFromSevenOnTakeTheSevenForms) {
    // A later server reads its n-types by characters and with N'' literals.
    auto later = std::make_shared<clsScriptedConn>("later");
    later->Load("server7.txt");
    // Only the version answer is replaced. The others stay those of server7.txt and match only if
    // the reader sends the 7.x statements.
    later->LoadText("> SELECT @@version\n=#1\n- Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)\n");
    clsSQLDB reader;
    reader.setConn(later);
    reader.setName("later");
    EXPECT_EQ(reader.Version(), "7.x");
    EXPECT_EQ(reader.DBName(), "pubs");
    // Taken after the first Version and DBName calls, so any further statement would come from
    // asking for the version a second time.
    const qsizetype sent = later->Sent.size();
    EXPECT_EQ(reader.Version(), "7.x"); // asked once
    EXPECT_EQ(later->Sent.size(), sent);

    clsKeyedTree laterTree;
    laterTree.Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
    reader.setDBTreeView(&laterTree);
    // The node's key starts with the name given by setName, hence "later - pubs" in the lookups
    // below.
    reader.InitTrees();
    reader.InitObjs(laterTree.Find("later - pubs|Tables"));
    QTreeWidgetItem* authors = laterTree.Find("later - pubs|Tables|authors");
    reader.InitObjs(authors);
    EXPECT_EQ(authors->child(1)->text(0), "au_lname - nvarchar(20) NOT NULL");
}

// The script holds answers for a 6.x server, so a statement written in the 7.x form would find
// none here.
TEST_F(SQLDBTree, SixServerTakesTheSixForms) {
    auto six = std::make_shared<clsScriptedConn>("six");
    six->Load("server6.txt");
    clsKeyedTree tree6;
    tree6.Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
    clsSQLDB reader;
    reader.setConn(six);
    reader.setName("six");
    reader.setDBTreeView(&tree6);
    reader.InitTrees();
    EXPECT_EQ(reader.Version(), "6.x");

    const QString key = QStringLiteral("six - pubs");
    reader.InitObjs(tree6.Find(key + "|Views"));
    // uid 3 is nobody special on 6.x.
    EXPECT_EQ(Children(tree6.Find(key + "|Views")), (QStringList{"COLUMNS [23]", "titleview [23]"}));
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(tree6.Find(key + "|Views|COLUMNS")));

    reader.InitObjs(tree6.Find(key + "|Tables"));
    reader.InitObjs(tree6.Find(key + "|Tables|authors"));
    // An n-type takes two bytes for each character. The 6.x form shows the length as it is stored,
    // nvarchar(40), where the 7.x form gives nvarchar(20) for the column of the same name.
    EXPECT_EQ(Children(tree6.Find(key + "|Tables|authors")), QStringList{"au_lname - nvarchar(40) NOT NULL [7]"});

    reader.InitObjs(tree6.Find(key + "|Misc."));
    EXPECT_EQ(Children(tree6.Find(key + "|Misc.")), QStringList{"uname - nvarchar(40) [26]"});
}

// The setters take general types, a clsDBConn and a QObject, so a wrong kind cannot be caught when
// compiling. The reader has to check at run time and refuse with an Err.
TEST_F(SQLDBTree, TheReaderAcceptsOnlyItsOwnKindOfConnectionAndTree) {
    // Implements just what clsDBConn demands. It claims to be open, so its kind is the only ground
    // for refusing it.
    struct OtherConn : clsDBConn {
        bool IsOpen() const override { return true; }
        void Close() override {}
        QString Connect() const override { return {}; }
    };
    clsSQLDB reader;
    EXPECT_THROW(reader.setConn(std::make_shared<OtherConn>()), Err);
    QObject notATree;
    try {
        reader.setDBTreeView(&notATree);
        FAIL();
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::TypeMismatch);
    }
    try {
        // The connection was refused above, so the reader still has none. DBName must then raise
        // an error that can be caught and not follow a null pointer.
        reader.DBName();
        FAIL();
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::ObjectNotSet);
        // Only the end of the description is compared, as the text before the colon is not what
        // this test is about.
        EXPECT_TRUE(e.Description().endsWith(": the SQL Server database has no connection")) << e.what();
    }
}
