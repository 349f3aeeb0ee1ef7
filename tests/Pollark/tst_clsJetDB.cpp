// The Access reader on a real tree, properties list and data objects:
// against the fruit database, and against catalogues made in memory for the
// cases the file does not hold.

#include "AppPaths.h"
#include "CreateObject.h"
#include "DBKey.h"
#include "Err.h"
#include "ErrorOf.h"
#include "JetDatabase.h"
#include "ScriptedMsgBox.h"
#include "TreeImages.h"
#include "clsJetDB.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "colVexaFlds.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// POLLARK_FIXTURES has to be a string literal supplied by the build, since it is joined to the
// file name at compile time.
const QString kFruitPath = QStringLiteral(POLLARK_FIXTURES "/fruit.mdb");

// Makes a field with its values both as members and in Properties. The two are separate copies, so
// a test that changes a member later must set the property as well if it is to be displayed. The
// default attributes 0x22 are 2 + 32, shown as "dbVariableField, dbUpdatableField".
JetField Field(const QString& name, qint16 type, qint32 attributes = 0x22, bool required = false) {
    JetField f;
    f.Name = name;
    f.Type = type;
    // Type 10 is text and gets a length of 40; other types get 4, whatever their real width.
    f.Size = type == 10 ? 40 : 4;
    f.Attributes = attributes;
    f.Required = required;
    f.SourceField = name;
    f.Properties.Set("Name", name);
    f.Properties.Set("Type", type);
    f.Properties.Set("Attributes", attributes);
    return f;
}

// Makes a local table. With attributes left at 0 it is neither a system nor a linked table, so the
// reader lists it.
JetTableDef Table(const QString& name, std::initializer_list<JetField> fields, qint32 attributes = 0) {
    JetTableDef t;
    t.Name = name;
    t.Attributes = attributes;
    // Copied by value because the elements of an initializer list are const and SourceTable still
    // has to be filled in.
    for (auto f : fields) {
        f.SourceTable = name;
        t.Fields.Append(f);
    }
    t.Properties.Set("Name", name);
    t.Properties.Set("Attributes", attributes);
    return t;
}

// The Primary flag is what marks the key; the index name is free. The index field carries just a
// name, so type and attributes have to come from the table's own field.
JetIndex PrimaryKey(const QString& name, const QString& field) {
    JetIndex index;
    index.Name = name;
    index.Primary = true;
    JetField f;
    f.Name = field;
    index.Fields.Append(f);
    return index;
}

// A tree in a window, its root as the program makes it, and one reader.
struct Reader {
    // Declared before the tree, which is created as its child. The window therefore outlives the
    // reader in destruction order and deletes the tree itself.
    QWidget window;
    clsKeyedTree* tree = new clsKeyedTree(&window);
    std::shared_ptr<clsJetDB> db = std::make_shared<clsJetDB>();

    // The steps are in a needed order: the root must exist before InitTrees puts the database node
    // below it, and the name must be set because it begins the key of each node made. The default
    // name is the path in lower case, while the connection is opened with the path as given.
    explicit Reader(std::shared_ptr<JetDatabase> conn, const QString& name = kFruitPath.toLower()) {
        tree->Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
        db->setConn(conn);
        db->setDBTreeView(tree);
        db->setName(name);
        db->InitTrees();
        db->setFileType(0);
    }
    // An empty tail gives the key of the database node itself.
    QString Key(const QString& tail) const { return db->Name() + tail; }
    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. A
    // missing node is recorded as a failure and null is returned, so callers rely on the node
    // being there.
    QTreeWidgetItem* Node(const QString& tail) const {
        QTreeWidgetItem* node = tree->Find(Key(tail));
        EXPECT_NE(node, nullptr) << tail.toStdString();
        return node;
    }
    // Fills one level of the tree. The parents must have been expanded first: "|Tables|Fruit"
    // exists only after "|Tables" was filled.
    QTreeWidgetItem* Expand(const QString& tail) {
        QTreeWidgetItem* node = Node(tail);
        db->InitObjs(node);
        return node;
    }
    // Gives the direct children's texts in tree order, so comparing lists checks the order too.
    static QStringList Texts(const QTreeWidgetItem* node) {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
};

std::shared_ptr<JetDatabase> OpenFruit() {
    return JetDatabase::Open(kFruitPath);
}

// A catalogue with what the fruit database lacks: linked and system tables,
// an action query, a query with parameters, a counter and a required field,
// a relation on two fields.
std::shared_ptr<JetDatabase> MadeUp() {
    JetDatabase::Catalogue c;
    // The attributes 0x31 make CustomerID a counter, which FillVexaFlds reports as Identity; the
    // default 0x22 does not.
    auto customers = Table("Customers", {Field("CustomerID", 4, 0x31), Field("Region", 10), Field("Code", 10)});
    customers.Indexes.Append(PrimaryKey("PK_Customers", "CustomerID"));
    c.tableDefs.Append(customers);
    // Region is required so that AllowNull can turn false, and Blob has a type code without a name
    // so that the empty type text can be seen.
    auto orders = Table("Orders", {Field("OrderID", 4, 0x31), Field("CustID", 4), Field("Region", 10, 0x22, true),
                                   Field("Code", 10), Field("Blob", 99)});
    // Set against Required on purpose: a reader that took AllowNull from this setting would give
    // the wrong answer for Region.
    orders.Fields.FindMutable("Region")->AllowZeroLength = true;
    c.tableDefs.Append(orders);
    // Shares its name with a category, so choosing by node text would mistake it for one.
    c.tableDefs.Append(Table("Tables", {Field("Id", 4)}));
    // Both system bits are set, 0x80000000 and 2.
    c.tableDefs.Append(Table("MSysThings", {Field("Id", 4)}, static_cast<qint32>(0x80000002u)));
    // 0x40000000 is the dbAttachedTable bit, and the source table name goes with it.
    auto linked = Table("Remote", {Field("Id", 4)}, 0x40000000);
    linked.SourceTableName = "Remote";
    c.tableDefs.Append(linked);

    // Table is the side referred to and ForeignTable the side that refers. Foreign keys and the
    // WHERE clause both depend on this direction.
    JetRelation r;
    r.Name = "CustomersOrders";
    r.Table = "Customers";
    r.ForeignTable = "Orders";
    // 0x1000001 is 16777216 + 1, dbRelationLeft and dbRelationUnique.
    r.Attributes = 0x1000001;
    // The first pair has different names on its two sides, so a mix-up of Name and ForeignName
    // shows at once. The second pair checks that the reader goes beyond the first field.
    for (auto [name, foreign] : {std::pair{"CustomerID", "CustID"}, std::pair{"Region", "Region"}}) {
        JetField f;
        f.Name = name;
        f.ForeignName = foreign;
        r.Fields.Append(f);
    }
    r.Properties.Set("Name", r.Name);
    r.Properties.Set("Attributes", r.Attributes);
    c.relations.Append(r);

    // The parameter and the first result field are both called Region, which forces the reader to
    // give them different node keys.
    JetQueryDef byRegion;
    byRegion.Name = "By Region";
    JetParameter who;
    who.Name = "Region";
    who.Type = 10;
    who.Properties.Set("Name", who.Name);
    who.Properties.Set("Type", who.Type);
    who.Properties.Set("Direction", 1);
    byRegion.Parameters.Append(who);
    auto region = Field("Region", 10);
    // The source table is what leads from a result field back to the keys of Orders.
    region.SourceTable = "Orders";
    byRegion.Fields.Append(region);
    auto total = Field("Total", 7);
    // With neither source field nor source table, Total counts as computed and can have no keys.
    total.SourceField.clear();
    byRegion.Fields.Append(total);
    byRegion.SQL = "PARAMETERS Region Text ( 255 );\r\nSELECT Orders.Region, 1.5 AS Total\r\nFROM Orders;\r\n";
    byRegion.Properties.Set("Name", byRegion.Name);
    byRegion.Properties.Set("Type", 0);
    byRegion.Properties.Set("SQL", byRegion.SQL);
    c.queryDefs.Append(byRegion);
    JetQueryDef purge;
    purge.Name = "Purge";
    // Any type other than 0 is not a select; this query is here to be left out of the tree.
    purge.Type = 32;
    c.queryDefs.Append(purge);
    return JetDatabase::FromCatalogue("made-up.mdb", std::move(c));
}

// Adds an item named "object.field" and returns the shared pointer, through which a test sees what
// the fill calls write. The two types decide which call handles the item: FillVexaFlds takes table
// fields, FillVexaParams takes "Param" and FillVexaResultFlds takes "ResultField".
std::shared_ptr<clsVexaFld> Item(colVexaFlds& flds, const QString& name, const QString& parentType,
                                 const QString& fieldType = "Field") {
    auto fld = flds.Add(name);
    fld->setParentType(parentType);
    fld->setFieldType(fieldType);
    return fld;
}

} // namespace

// InitTrees reads no objects into the tree yet. It makes the database node with three categories,
// each holding a placeholder that makes it expandable until InitObjs fills it.
TEST(clsJetDB, InitTreesAddsTheDatabaseAndItsCategories) {
    Reader r(OpenFruit());
    QTreeWidgetItem* database = r.Node("");
    EXPECT_EQ(database->text(0), kFruitPath.toLower());
    EXPECT_EQ(clsKeyedTree::Image(database), IMG_DATABASE);
    EXPECT_EQ(Reader::Texts(database), QStringList({"Tables", "QueryDefs", "Relations"}));
    for (const QString category : {"Tables", "QueryDefs", "Relations"}) {
        QTreeWidgetItem* node = r.Node("|" + category);
        EXPECT_EQ(clsKeyedTree::Image(node), IMG_FOLDER);
        EXPECT_EQ(clsKeyedTree::SelectedImage(node), IMG_FOLDER_OPEN);
        EXPECT_TRUE(clsKeyedTree::HasPlaceholder(node));
        // The placeholder's key is its parent's key with a bar at the end, so it cannot clash with
        // a named object.
        EXPECT_EQ(clsKeyedTree::Key(node->child(0)), r.Key("|" + category + "|"));
    }
    // InitTrees also selects the new database node and keeps the root's children sorted.
    EXPECT_TRUE(database->isSelected());
    EXPECT_TRUE(clsKeyedTree::Sorted(r.tree->Find("Root")));
    EXPECT_EQ(r.db->FileType(), 0);
}

TEST(clsJetDB, TablesExpandIntoFieldsIndexesAndRelations) {
    Reader r(OpenFruit());
    QTreeWidgetItem* tables = r.Expand("|Tables");
    EXPECT_EQ(Reader::Texts(tables), QStringList({"Dried", "Fruit", "Fruit Salad", "Muffin/Bread", "Veggie Salad"}));
    r.db->InitObjs(tables); // a second expansion changes nothing
    EXPECT_EQ(tables->childCount(), 5);

    QTreeWidgetItem* fruit = r.Expand("|Tables|Fruit");
    const QStringList texts = Reader::Texts(fruit);
    // Children come in three groups: 11 fields, 2 indexes, 4 relations. The fields keep their
    // table order, with Fruit ahead of Fiber, and the slices below rely on these counts.
    ASSERT_EQ(texts.size(), 11 + 2 + 4);
    EXPECT_EQ(texts[0], "Fruit - dbText");
    EXPECT_EQ(texts[1], "Fiber - dbLong");
    EXPECT_EQ(texts.mid(11, 2), QStringList({"Fruit", "PrimaryKey"}));
    EXPECT_EQ(texts.mid(13), QStringList({"FruitDried", "FruitFruit Salad", "FruitMuffin/Bread", "FruitVeggie Salad"}));
    // Keys below a table contain the kind of object. Without it the field Fruit and the index
    // Fruit of this table would have the same key.
    EXPECT_EQ(clsKeyedTree::Image(r.Node("|Tables|Fruit|Field|Vit A")), IMG_FIELD);
    EXPECT_EQ(clsKeyedTree::Image(r.Node("|Tables|Fruit|Index|PrimaryKey")), IMG_INDEX);
    EXPECT_EQ(clsKeyedTree::Image(r.Node("|Tables|Fruit|Relation|FruitDried")), IMG_RELATION);

    QTreeWidgetItem* key = r.Expand("|Tables|Fruit|Index|PrimaryKey");
    EXPECT_EQ(Reader::Texts(key), QStringList({"Fruit"}));
    EXPECT_EQ(clsKeyedTree::Image(key->child(0)), IMG_FIELD);
    // An index field's key extends the index's key, so it differs from the key of the same field
    // directly under the table.
    EXPECT_EQ(clsKeyedTree::Key(key->child(0)), r.Key("|Tables|Fruit|Index|PrimaryKey|Field|Fruit"));

    // A relation reads the same under a table and under "Relations".
    QTreeWidgetItem* underTable = r.Expand("|Tables|Fruit|Relation|FruitFruit Salad");
    r.Expand("|Relations");
    QTreeWidgetItem* underCategory = r.Expand("|Relations|FruitFruit Salad");
    // The text puts the referenced side first and the referring side after the dash.
    EXPECT_EQ(Reader::Texts(underTable), QStringList({"Fruit.Fruit - Fruit Salad.Fruit"}));
    EXPECT_EQ(Reader::Texts(underCategory), Reader::Texts(underTable));
    EXPECT_EQ(clsKeyedTree::Image(underCategory->child(0)), IMG_FKEY);

    // Fields and the database node are left alone.
    QTreeWidgetItem* field = r.Node("|Tables|Fruit|Field|Fiber");
    // InitObjs does nothing for a node with nothing to fill, so callers may pass it any node that
    // gets expanded.
    r.db->InitObjs(field);
    r.db->InitObjs(r.Node(""));
    EXPECT_EQ(field->childCount(), 0);
    EXPECT_EQ(r.Node("")->childCount(), 3);
}

TEST(clsJetDB, QueriesExpandIntoParametersAndFields) {
    Reader r(OpenFruit());
    QTreeWidgetItem* queries = r.Expand("|QueryDefs");
    EXPECT_EQ(queries->childCount(), 6);
    EXPECT_EQ(clsKeyedTree::Image(queries->child(0)), IMG_QUERY);
    EXPECT_EQ(Reader::Texts(r.Expand("|QueryDefs|In Dried")), QStringList({"Fruit - dbText", "Bread? - dbText"}));
    // A query's field normally has no kind in its key, just the query's key and the field name.
    // The Region case below is the exception.
    EXPECT_EQ(clsKeyedTree::Key(r.Node("|QueryDefs|In Dried")->child(1)), r.Key("|QueryDefs|In Dried|Bread?"));

    // A parameter and a field of one name both show; an unknown type shows as "".
    Reader m(MadeUp(), "made-up.mdb");
    m.Expand("|QueryDefs");
    EXPECT_EQ(Reader::Texts(m.Node("|QueryDefs")), QStringList({"By Region"})); // the action query is left out
    QTreeWidgetItem* byRegion = m.Expand("|QueryDefs|By Region");
    EXPECT_EQ(Reader::Texts(byRegion), QStringList({"Region - dbText", "Region - dbText", "Total - dbDouble"}));
    EXPECT_EQ(clsKeyedTree::Image(byRegion->child(0)), IMG_PARAM);
    EXPECT_EQ(clsKeyedTree::Image(byRegion->child(1)), IMG_FIELD);
    // The parameter already holds the plain key "|By Region|Region", so the field of the same name
    // gets "Field" put into its key.
    EXPECT_EQ(clsKeyedTree::Key(byRegion->child(1)), m.Key("|QueryDefs|By Region|Field|Region"));
    m.Expand("|Tables");
    // Type 99 has no name, so the text ends after the separator.
    EXPECT_EQ(Reader::Texts(m.Expand("|Tables|Orders")).at(4), "Blob - ");
}

// Of the five tables in the catalogue three are shown; MSysThings is dropped for its system bits
// and Remote as a linked table.
TEST(clsJetDB, LinkedAndSystemTablesNeverShow) {
    Reader m(MadeUp(), "made-up.mdb");
    QTreeWidgetItem* tables = m.Expand("|Tables");
    EXPECT_EQ(Reader::Texts(tables), QStringList({"Customers", "Orders", "Tables"}));
    // A table named like a category is a table.
    QTreeWidgetItem* named = m.Expand("|Tables|Tables");
    EXPECT_EQ(Reader::Texts(named), QStringList({"Id - dbLong"}));

    JetDatabase::Catalogue onlyLinked;
    auto linked = Table("Remote", {Field("Id", 4)}, 0x40000000);
    linked.SourceTableName = "Remote";
    onlyLinked.tableDefs.Append(linked);
    Reader l(JetDatabase::FromCatalogue("linked.mdb", std::move(onlyLinked)), "linked.mdb");
    // Tables gets a placeholder although its one table is linked and will not show, whereas the
    // empty QueryDefs gets none. Expanding then removes the placeholder and leaves no children.
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(l.Node("|Tables")));
    EXPECT_FALSE(clsKeyedTree::HasPlaceholder(l.Node("|QueryDefs")));
    EXPECT_EQ(l.Expand("|Tables")->childCount(), 0);
}

// Two readers share one tree here. Each finds its own nodes by the name at the start of the key,
// so the names must differ.
TEST(clsJetDB, CloseDatabaseRemovesOnlyItsOwnNode) {
    auto fruit = OpenFruit();
    Reader r(fruit);
    auto other = std::make_shared<clsJetDB>();
    other->setConn(MadeUp());
    other->setDBTreeView(r.tree);
    other->setName("/a/made-up.mdb");
    other->InitTrees();
    EXPECT_EQ(r.tree->Find("Root")->child(0)->text(0), "/a/made-up.mdb"); // alphabetical

    // Closing removes the node with everything below it, closes the connection and lets go of it.
    // The test keeps its own pointer in fruit so that it can still ask IsOpen afterwards.
    r.db->CloseDatabase();
    EXPECT_EQ(r.tree->Find(r.Key("")), nullptr);
    EXPECT_EQ(r.tree->Find(r.Key("|Tables")), nullptr);
    EXPECT_NE(r.tree->Find("/a/made-up.mdb|Tables"), nullptr);
    EXPECT_FALSE(fruit->IsOpen());
    EXPECT_EQ(r.db->Conn(), nullptr);

    // A reader whose node is gone fails before it closes anything.
    auto conn = std::dynamic_pointer_cast<JetDatabase>(other->Conn());
    r.tree->Remove("/a/made-up.mdb");
    // The node is removed first and the connection closed second, so an error at the first step
    // leaves the connection as it was.
    EXPECT_EQ(ErrorOf([&] { other->CloseDatabase(); }), ErrNo::TreeElementNotFound);
    EXPECT_TRUE(conn->IsOpen());
    EXPECT_EQ(other->Conn(), conn);
}

TEST(clsJetDB, ConnAndTreeMustBeOfTheirKind) {
    // The smallest connection that satisfies the base class but is no JetDatabase.
    struct OtherConn : clsDBConn {
        bool IsOpen() const override { return true; }
        void Close() override {}
        QString Connect() const override { return {}; }
    };
    clsJetDB db;
    // The setters accept base types, so the kind is checked at run time, and a wrong one raises an
    // error instead of being ignored.
    EXPECT_EQ(ErrorOf([&] { db.setConn(std::make_shared<OtherConn>()); }), ErrNo::TypeMismatch);
    QWidget notATree;
    EXPECT_EQ(ErrorOf([&] { db.setDBTreeView(&notATree); }), ErrNo::TypeMismatch);
    EXPECT_EQ(ErrorOf([&] { db.DBName(); }), ErrNo::NotSupported);
}

namespace {
// The properties dialog's two controls and what they show.
struct Props {
    clsListView list;
    QPlainTextEdit text;
    // Rows and columns count from 1 in this list: the property name is the item text and its value
    // is sub-item 1. The first row with the name wins.
    QString Value(const QString& name) const {
        for (int row = 1; row <= list.ItemCount(); ++row)
            if (list.ItemText(row) == name)
                return list.SubItem(row, 1);
        // Recorded as a failure, since an empty return alone could pass for a property whose value
        // is empty.
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }
    // For checking that a row is absent, which Value would report as a failure.
    bool Has(const QString& name) const {
        for (int row = 1; row <= list.ItemCount(); ++row)
            if (list.ItemText(row) == name)
                return true;
        return false;
    }
};

// Selects the node first, because InitProps fills the controls only for the selected node. The
// returned code says which controls apply: plNone, plListSmall for the list, or plListTextSmall
// for list and text. The node must already have been made by Expand.
qint32 Show(Reader& r, const QString& tail, Props& p, bool select = true) {
    QTreeWidgetItem* node = r.Node(tail);
    if (select)
        r.tree->SelectNode(node);
    return r.db->InitProps(node, &p.list, &p.text);
}
} // namespace

TEST(clsJetDB, PropertiesOfTablesFieldsAndIndexes) {
    Reader r(OpenFruit());
    r.Expand("|Tables");
    r.Expand("|Tables|Fruit");
    r.Expand("|Tables|Fruit|Index|PrimaryKey");
    Props p;

    EXPECT_EQ(Show(r, "", p), plListSmall);
    EXPECT_EQ(p.Value("Version"), "4.0");

    EXPECT_EQ(Show(r, "|Tables|Fruit", p), plListSmall);
    EXPECT_EQ(p.list.ColumnCount(), 2);
    EXPECT_EQ(p.list.ColumnText(1), "Property Name");
    EXPECT_EQ(p.list.ColumnText(2), "Value");
    EXPECT_NEAR(p.list.ColumnWidth(1), 2160, 15);
    EXPECT_NEAR(p.list.ColumnWidth(2), 2560, 15);
    EXPECT_EQ(p.Value("Attributes"), "None");
    EXPECT_EQ(p.Value("RecordCount"), "37");
    // A row's key is the node's key followed directly by the property name, with no separator.
    EXPECT_EQ(p.list.ItemKey(1), r.Key("|Tables|Fruit") + "Name");
    EXPECT_EQ(p.list.ItemIcon(1), IMG_PROPS);

    EXPECT_EQ(Show(r, "|Tables|Fruit|Field|Fruit", p), plListSmall);
    EXPECT_EQ(p.Value("Type"), "dbText");
    // The stored numbers are shown as names, through the same naming that JetNames provides.
    EXPECT_EQ(p.Value("Attributes"), "dbVariableField, dbUpdatableField");
    EXPECT_EQ(p.Value("Required"), "False");
    EXPECT_EQ(p.Value("Size"), "50");

    EXPECT_EQ(Show(r, "|Tables|Fruit|Index|PrimaryKey", p), plListSmall);
    // An index starts with a "Fields" row made from its field names, ahead of its own properties.
    EXPECT_EQ(p.list.ItemText(1), "Fields");
    EXPECT_EQ(p.list.SubItem(1, 1), "Fruit");
    EXPECT_EQ(p.Value("Primary"), "True");

    // A field under an index shows the table's field.
    EXPECT_EQ(Show(r, "|Tables|Fruit|Index|PrimaryKey|Field|Fruit", p), plListSmall);
    EXPECT_EQ(p.Value("Type"), "dbText");

    // A field pair of a relation has no properties of its own.
    r.Expand("|Tables|Fruit|Relation|FruitDried");
    // The code plNone tells the caller there is nothing to show for this node.
    EXPECT_EQ(Show(r, "|Tables|Fruit|Relation|FruitDried|Field|Fruit", p), plNone);
}

TEST(clsJetDB, PropertiesOfObjectsGoneFromTheCatalogueAreLogged) {
    Reader r(OpenFruit());
    r.Expand("|Tables");
    r.Expand("|Tables|Fruit");
    Props p;
    // Has to exist before the first failing lookup, as it takes the message boxes that would
    // otherwise wait for a user.
    ScriptedMsgBox box;
    // An index still shows its "Fields" row, empty; a table shows nothing.
    clsKeyedTree::setKind(r.tree->Add(r.Node("|Tables|Fruit"), r.Key("|Tables|Fruit|Index|Gone"), "Gone", IMG_INDEX),
                          nkIndex);
    EXPECT_EQ(Show(r, "|Tables|Fruit|Index|Gone", p), plListSmall);
    // The "Fields" row is added before the lookup fails, which is why one row remains.
    ASSERT_EQ(p.list.ItemCount(), 1);
    EXPECT_EQ(p.list.ItemText(1), "Fields");
    EXPECT_EQ(p.list.SubItem(1, 1), "");
    // Made by hand, with its kind set, because InitProps goes by the kind; the catalogue has no
    // such table.
    clsKeyedTree::setKind(r.tree->Add(r.Node("|Tables"), r.Key("|Tables|Apples"), "Apples", IMG_TABLE), nkTable);
    EXPECT_EQ(Show(r, "|Tables|Apples", p), plListSmall);
    // The row left by the index is gone: the list is cleared and its columns set up before the
    // table is looked up.
    EXPECT_EQ(p.list.ItemCount(), 0);
    EXPECT_EQ(p.list.ColumnCount(), 2);
    // Each failed lookup was reported once, by the display that met it.
    ASSERT_EQ(box.shown.size(), 2);
    // The first box belongs to the index and this second one to the table.
    EXPECT_TRUE(box.shown[1].prompt.startsWith("3265-Item not found in this collection."));
    EXPECT_EQ(box.shown[1].buttons, vbCritical | vbOKOnly);
    QFile log(AppPaths::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString records = QString::fromUtf8(log.readAll());
    // Each log record names the routine that met the error, so the two failures can be told apart.
    EXPECT_TRUE(records.contains(" ShowIndexProps - 3265-")) << records.toStdString();
    EXPECT_TRUE(records.contains(" ShowTableProps - 3265-")) << records.toStdString();
}

TEST(clsJetDB, NodesChooseByKindNotByText) {
    // Tables named like a category or like the database, made in memory.
    JetDatabase::Catalogue c;
    c.tableDefs.Append(Table("Tables", {Field("QueryDefs", 4)}));
    c.tableDefs.Append(Table("Relations", {Field("Id", 4)}));
    c.tableDefs.Append(Table("named.mdb", {Field("Id", 4)}));
    Reader r(JetDatabase::FromCatalogue("named.mdb", std::move(c)), "named.mdb");
    r.Expand("|Tables");
    for (const QString name : {"Tables", "Relations", "named.mdb"}) {
        SCOPED_TRACE(name.toStdString());
        QTreeWidgetItem* table = r.Expand("|Tables|" + name);
        // One child, a field, shows that the node was expanded as a table and not as the category
        // or database whose name it bears.
        EXPECT_EQ(table->childCount(), 1);
        EXPECT_EQ(clsKeyedTree::Kind(table->child(0)), nkField);
        Props p;
        EXPECT_EQ(Show(r, "|Tables|" + name, p), plListSmall);
        EXPECT_EQ(p.Value("Name"), name);
    }
    // A field named like a category is a field.
    Props p;
    EXPECT_EQ(Show(r, "|Tables|Tables|Field|QueryDefs", p), plListSmall);
    EXPECT_EQ(p.Value("Type"), "dbLong");

    // A node the reader did not make, or of another database, is left alone.
    QTreeWidgetItem* stray = r.tree->Add(r.Node(""), r.Key("|Stray"), "Tables", IMG_FOLDER);
    r.tree->AddPlaceholder(stray, true);
    r.db->InitObjs(stray);
    // A placeholder still in place proves that InitObjs did not touch the node.
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(stray));
    // Here the kind is right, but the key begins with another database's name, so this reader must
    // leave it to its owner.
    QTreeWidgetItem* other = r.tree->Add(r.tree->Find("Root"), "other.mdb|Tables", "Tables", IMG_FOLDER);
    clsKeyedTree::setKind(other, nkTables);
    r.tree->AddPlaceholder(other, true);
    r.db->InitObjs(other);
    EXPECT_TRUE(clsKeyedTree::HasPlaceholder(other));
    EXPECT_EQ(Show(r, "|Stray", p), plNone);

    // Categories show nothing.
    for (const QString category : {"|Tables", "|QueryDefs", "|Relations"})
        EXPECT_EQ(Show(r, category, p), plNone);
}

TEST(clsJetDB, PropertiesOfRelationsQueriesAndParameters) {
    Reader r(OpenFruit());
    r.Expand("|Relations");
    r.Expand("|QueryDefs");
    r.Expand("|QueryDefs|In Dried");
    Props p;

    EXPECT_EQ(Show(r, "|Relations|FruitFruit Salad", p), plListSmall);
    // The field pairs come first in the list, one row each, with the referenced side as item text
    // and the referring side as value. The relation's properties follow.
    EXPECT_EQ(p.list.ItemText(1), "Fruit.Fruit");
    EXPECT_EQ(p.list.SubItem(1, 1), "Fruit Salad.Fruit");
    EXPECT_EQ(p.list.ItemIcon(1), IMG_FKEY);
    EXPECT_EQ(p.Value("Attributes"),
              "dbRelationUnique, dbRelationUpdateCascade, dbRelationDeleteCascade, dbRelationLeft");

    EXPECT_EQ(Show(r, "|QueryDefs|In Dried", p), plListTextSmall);
    // The SQL goes to the text box and is kept out of the list.
    EXPECT_TRUE(p.text.toPlainText().startsWith("SELECT Fruit.Fruit, IIf("));
    EXPECT_FALSE(p.Has("SQL"));
    EXPECT_EQ(p.Value("Type"), "dbQSelect");

    EXPECT_EQ(Show(r, "|QueryDefs|In Dried|Bread?", p), plListSmall);
    EXPECT_EQ(p.Value("Type"), "dbText");

    Reader m(MadeUp(), "made-up.mdb");
    m.Expand("|QueryDefs");
    m.Expand("|QueryDefs|By Region");
    EXPECT_EQ(Show(m, "|QueryDefs|By Region|Region", p), plListSmall);
    EXPECT_EQ(p.Value("Direction"), "dbParamInput");
    EXPECT_EQ(p.Value("Type"), "dbText");
    EXPECT_EQ(Show(m, "|QueryDefs|By Region|Field|Region", p), plListSmall);
    // Only the parameter has a Direction, so its absence proves that the longer key led to the
    // field.
    EXPECT_FALSE(p.Has("Direction"));
    EXPECT_EQ(p.Value("Attributes"), "dbVariableField, dbUpdatableField");
}

TEST(clsJetDB, UnselectedNodeGetsNothingButItsCode) {
    Reader r(OpenFruit());
    r.Expand("|QueryDefs");
    Props p;
    // Marker values: if InitProps wrote to either control, they would be replaced.
    p.list.setColumnText(1, "untouched");
    p.text.setPlainText("before");
    // The code depends on the node alone, so the caller can still arrange its layout when the
    // selection has moved on.
    EXPECT_EQ(Show(r, "|QueryDefs|In Dried", p, false), plListTextSmall);
    EXPECT_EQ(p.list.ColumnText(1), "untouched");
    EXPECT_EQ(p.list.ItemCount(), 0);
    EXPECT_EQ(p.text.toPlainText(), "before");
}

// Fruit Salad.Fruit is both its table's primary key and the referring end of a relation, so both
// marks may be set on one field.
TEST(clsJetDB, FillVexaFldsMarksKeysFromTheReferencingSide) {
    Reader r(OpenFruit());
    colVexaFlds flds;
    auto fruit = Item(flds, "Fruit.Fruit", "Tables");
    auto salad = Item(flds, "FRUIT SALAD.fruit", "Tables"); // names are found without regard to case
    Item(flds, "In Dried.Fruit", "QueryDefs", "ResultField"); // not a table item: left alone
    ASSERT_TRUE(r.db->FillVexaFlds(flds));

    EXPECT_TRUE(fruit->PrimaryKey());
    EXPECT_FALSE(fruit->ForeignKey()); // the referenced key is no foreign key
    EXPECT_TRUE(salad->PrimaryKey());
    EXPECT_TRUE(salad->ForeignKey());
    EXPECT_EQ(fruit->DataType(), "dbText");
    EXPECT_EQ(fruit->DataLength(), "50");
    EXPECT_TRUE(fruit->AllowNull()); // not required
    EXPECT_FALSE(fruit->Identity());
    EXPECT_EQ(fruit->TableName(), "Fruit");
    // Table and field names are taken from the item as written, not from the spelling in the
    // catalogue.
    EXPECT_EQ(salad->TableName(), "FRUIT SALAD");
    EXPECT_EQ(salad->FieldName(), "fruit");
    // DBName and DataSourceName both receive the reader's name, here the path in lower case.
    EXPECT_EQ(fruit->DBName(), kFruitPath.toLower());
    EXPECT_EQ(fruit->DataSourceName(), kFruitPath.toLower());
    EXPECT_EQ(fruit->Direction(), "");
    // Items count from 1; this is the query's result field added last, still without a type.
    EXPECT_EQ(flds.Item(3)->DataType(), "");
}

TEST(clsJetDB, FillVexaFldsNullsCountersAndRelationsOnTwoFields) {
    Reader m(MadeUp(), "made-up.mdb");
    colVexaFlds flds;
    // "SQL Tables" is accepted as a table parent just like "Tables".
    auto customerId = Item(flds, "Customers.CustomerID", "SQL Tables");
    auto custId = Item(flds, "Orders.CustID", "Tables");
    auto region = Item(flds, "Orders.Region", "Tables");
    auto code = Item(flds, "Orders.Code", "Tables");
    auto customerRegion = Item(flds, "Customers.Region", "Tables");
    ASSERT_TRUE(m.db->FillVexaFlds(flds));
    EXPECT_TRUE(customerId->Identity());
    EXPECT_TRUE(customerId->PrimaryKey()); // the primary index, whatever its name
    EXPECT_FALSE(customerId->ForeignKey());
    // Both fields of the relation are marked on the Orders side, CustID and Region, and neither of
    // their partners in Customers is.
    EXPECT_TRUE(custId->ForeignKey());
    EXPECT_TRUE(region->ForeignKey());
    EXPECT_FALSE(customerRegion->ForeignKey());
    EXPECT_FALSE(code->ForeignKey());
    // Required decides, not the zero-length setting.
    EXPECT_FALSE(region->AllowNull());
    EXPECT_TRUE(code->AllowNull());
}

TEST(clsJetDB, FillVexaFldsStopsAtAMissingTable) {
    Reader r(OpenFruit());
    colVexaFlds flds;
    // Placed before the missing table, to show that items already filled keep their values when
    // the call stops.
    auto first = Item(flds, "Dried.Fruit", "Tables");
    auto gone = Item(flds, "Apples.Name", "Tables");
    ScriptedMsgBox box;
    // A missing table is told to the user and returned as false. A missing field, further down,
    // raises an error instead, so callers have to handle both.
    EXPECT_FALSE(r.db->FillVexaFlds(flds));
    EXPECT_EQ(first->DataType(), "dbText");
    // The message names the file by the path it was opened with, not by the reader's lower-case
    // name.
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "Unable to update properties from the database. 'Apples' is not found in '"
                                       + kFruitPath + "'.");
    EXPECT_EQ(box.shown[0].buttons, vbOKOnly | vbInformation);
    EXPECT_EQ(box.shown[0].title, "Quillmaker");

    // A field the table no longer has fails with its item untouched.
    colVexaFlds missingField;
    auto colour = Item(missingField, "Dried.Colour", "Tables");
    // Set apart from the item's own name so that a write made before the failed lookup would be
    // noticed.
    colour->setFieldName("Colour (old)");
    EXPECT_EQ(ErrorOf([&] { r.db->FillVexaFlds(missingField); }), ErrNo::JetItemNotFound);
    EXPECT_EQ(colour->FieldName(), "Colour (old)");
    EXPECT_EQ(colour->DBName(), "");
    EXPECT_EQ(colour->DataSourceName(), "");
    colVexaFlds missingParam;
    auto who = Item(missingParam, "In Dried.Who", "QueryDefs", "Param");
    // Parameters follow the same rule: the lookup comes first and the item is written to after it
    // succeeds.
    EXPECT_EQ(ErrorOf([&] { r.db->FillVexaParams(missingParam); }), ErrNo::JetItemNotFound);
    EXPECT_EQ(who->FieldName(), "");
    EXPECT_EQ(who->Direction(), "");
    colVexaFlds noDot;
    // Without a dot the name cannot be split into table and field.
    Item(noDot, "Dried", "Tables");
    EXPECT_EQ(ErrorOf([&] { r.db->FillVexaFlds(noDot); }), ErrNo::InvalidArgument);
}

TEST(clsJetDB, ResultFieldsFollowTheirSourceTable) {
    Reader r(OpenFruit());
    colVexaFlds flds;
    // The column is named Fruit List in the query but comes from the table Fruit. Its keys are
    // therefore looked up by its source field, not by its name in the query.
    auto list = Item(flds, "Exist in Tables.Fruit List", "QueryDefs", "ResultField");
    auto computed = Item(flds, "Exist in Tables.Fruit Salad?", "QueryDefs", "ResultField");
    ASSERT_TRUE(r.db->FillVexaResultFlds(flds));
    EXPECT_EQ(list->TableName(), "Fruit");
    EXPECT_EQ(list->QueryName(), "Exist in Tables");
    EXPECT_TRUE(list->PrimaryKey());
    EXPECT_FALSE(list->ForeignKey());
    EXPECT_EQ(list->Direction(), "Output");
    EXPECT_EQ(list->DataType(), "dbText");
    // A computed column has no source table, so there is nothing from which to take key marks.
    EXPECT_EQ(computed->TableName(), "");
    EXPECT_FALSE(computed->PrimaryKey());
    EXPECT_FALSE(computed->ForeignKey());
}

TEST(clsJetDB, ParametersAreInputsThatAllowNull) {
    Reader m(MadeUp(), "made-up.mdb");
    colVexaFlds flds;
    // "SQL Stored Procedures" serves as a query parent just as "QueryDefs" does.
    auto param = Item(flds, "By Region.Region", "SQL Stored Procedures", "Param");
    auto total = Item(flds, "By Region.Total", "QueryDefs", "ResultField");
    ASSERT_TRUE(m.db->FillVexaParams(flds));
    EXPECT_TRUE(param->AllowNull());
    // A parameter gets no length, even a text one, and no table or key marks.
    EXPECT_EQ(param->DataLength(), "");
    EXPECT_EQ(param->Direction(), "Input");
    EXPECT_EQ(param->DataType(), "dbText");
    EXPECT_EQ(param->QueryName(), "By Region");
    EXPECT_EQ(param->TableName(), "");
    EXPECT_FALSE(param->PrimaryKey());
    EXPECT_EQ(total->Direction(), ""); // a result field waits for FillVexaResultFlds

    // The same name as the parameter, "By Region.Region", now finds the query's result field,
    // because the field type and the call differ.
    colVexaFlds results;
    auto field = Item(results, "By Region.Region", "QueryDefs", "ResultField");
    ASSERT_TRUE(m.db->FillVexaResultFlds(results));
    EXPECT_EQ(field->Direction(), "Output");
    EXPECT_EQ(field->TableName(), "Orders");
    EXPECT_TRUE(field->ForeignKey()); // Orders.Region refers to Customers
}

// The first table must be the relation's referenced side. The reverse order, or two tables without
// a relation, gives an empty string rather than an error.
TEST(clsJetDB, WhereClauseComesFromTheRelation) {
    Reader r(OpenFruit());
    EXPECT_EQ(r.db->WhereClause("Fruit", "Fruit Salad"), "Fruit.Fruit = Fruit Salad.Fruit");
    EXPECT_EQ(r.db->WhereClause("Fruit Salad", "Fruit"), "");
    // Tables are matched without regard to case and written as passed.
    EXPECT_EQ(r.db->WhereClause("fruit", "FRUIT SALAD"), "fruit.Fruit = FRUIT SALAD.Fruit");
    EXPECT_EQ(r.db->WhereClause("Dried", "Veggie Salad"), "");
    Reader m(MadeUp(), "made-up.mdb");
    // Each further field pair starts a new line with AND, so the text can go straight into a
    // query's WHERE clause.
    EXPECT_EQ(m.db->WhereClause("Customers", "Orders"),
              "Customers.CustomerID = Orders.CustID\r\nAND Customers.Region = Orders.Region");
}

// The caller here holds the reader only through the base class clsDB, so name, connection and
// WHERE clause must all work through that interface.
TEST(clsJetDB, PluginCreatesTheReaderByItsClassId) {
    std::shared_ptr<clsDB> db = CreateObject("Pollark.clsJetDB");
    ASSERT_NE(db, nullptr);
    db->setName("x.mdb");
    EXPECT_EQ(db->Name(), "x.mdb");
    db->setConn(OpenFruit());
    EXPECT_TRUE(db->Conn()->IsOpen());
    EXPECT_EQ(db->WhereClause("Fruit", "Dried"), "Fruit.Fruit = Dried.Fruit");
}
