// Refreshing data-object fields from the catalogue, and proposed joins.
#include "QtPrint.h"
#include "ScriptedMsgBox.h"
#include "clsSQLDB.h"
#include "clsScriptedConn.h"
#include "colVexaFlds.h"

#include <gtest/gtest.h>

namespace {
class SQLDBRefresh : public ::testing::Test {
protected:
    // No tree is set: refreshing fields and building join lines need only the connection and the
    // name, which also appears in the messages.
    void SetUp() override {
        conn = std::make_shared<clsScriptedConn>();
        for (const char* f : {"server7.txt", "procs7.txt", "refresh7.txt"})
            conn->Load(f);
        db.setConn(conn);
        db.setName(conn->Name());
    }
    // Adds an item under its qualified name, such as "authors.au_id". The field type decides which
    // refresh writes to it: "Field" for FillVexaFlds, "Param" for FillVexaParams and "ResultField"
    // for FillVexaResultFlds.
    std::shared_ptr<clsVexaFld> Item(const QString& name, const QString& fieldType) {
        auto fld = flds.Add(name);
        fld->setFieldType(fieldType);
        return fld;
    }

    std::shared_ptr<clsScriptedConn> conn;
    clsSQLDB db;
    colVexaFlds flds;
    // Collects the message boxes raised during a test, so that their number, text, buttons and
    // title can be checked.
    ScriptedMsgBox boxes;
};
} // namespace

// One refresh over five items of the same table. It must overwrite old flags as well as fill empty
// ones, and a column that no longer exists must not make it fail.
TEST_F(SQLDBRefresh, FieldsTakeTypesFlagsAndKeysFromTheCatalogue) {
    auto auId = Item("authors.au_id", "Field");
    auto id = Item("authors.ID", "Field");
    auto phone = Item("authors.phone", "Field");
    auto note = Item("authors.note", "Field");
    auto gone = Item("authors.gone_col", "Field");
    id->setPrimaryKey(true); // no longer a key: the refresh says so
    // A value the catalogue would not give, so that the check at the end can tell an untouched
    // item from a cleared one.
    gone->setDataType("keep");

    ASSERT_TRUE(db.FillVexaFlds(flds));
    EXPECT_TRUE(boxes.shown.isEmpty());

    EXPECT_EQ(auId->DataType(), "varchar");
    EXPECT_EQ(auId->DataLength(), "11");
    EXPECT_EQ(auId->Precision(), "11");
    EXPECT_EQ(auId->DBScale(), ""); // Null
    EXPECT_FALSE(auId->AllowNull());
    EXPECT_TRUE(auId->PrimaryKey());
    EXPECT_TRUE(auId->ForeignKey());
    EXPECT_EQ(auId->TableName(), "authors");
    // A table's field fills TableName and leaves QueryName and Direction empty. For a parameter it
    // is QueryName and Direction that are filled, and TableName stays empty.
    EXPECT_EQ(auId->QueryName(), "");
    EXPECT_EQ(auId->Owner(), "dbo");
    EXPECT_EQ(auId->DBName(), "pubs");
    EXPECT_EQ(auId->DataSourceName(), "qmdsn");
    EXPECT_EQ(auId->Direction(), "");
    EXPECT_EQ(auId->FieldName(), "au_id");

    // Matched whatever its case; keeps its own spelling.
    EXPECT_EQ(id->FieldName(), "ID");
    EXPECT_TRUE(id->Identity());
    EXPECT_FALSE(id->PrimaryKey());
    EXPECT_FALSE(id->ForeignKey());
    EXPECT_TRUE(phone->AllowNull());
    EXPECT_TRUE(phone->ForeignKey()); // every referencing column of the table
    EXPECT_TRUE(note->ForeignKey());  // of every foreign key
    EXPECT_FALSE(note->AllowNull());  // status 16
    // A column that is gone leaves its item alone.
    EXPECT_EQ(gone->DataType(), "keep");
    EXPECT_EQ(gone->TableName(), "");
}

// Object names are matched with their case, unlike column names: "Orders" belongs to dbo and
// "orders" to fred. Taking one for the other would give the item the wrong owner and flags.
TEST_F(SQLDBRefresh, TwoSpellingsOfAnObjectAreTwoObjects) {
    auto upper = Item("Orders.ID", "Field");
    auto lower = Item("orders.Name", "Field");
    ASSERT_TRUE(db.FillVexaFlds(flds));
    EXPECT_EQ(upper->Owner(), "dbo");
    EXPECT_EQ(upper->TableName(), "Orders");
    EXPECT_TRUE(upper->Identity()); // 136
    EXPECT_EQ(lower->Owner(), "fred");
    EXPECT_TRUE(lower->AllowNull());
    EXPECT_EQ(lower->DataLength(), "30");
}

// authors exists and comes first, yet its item must stay empty. The objects therefore have to be
// checked before any item is written, or a failed refresh would leave the data object half
// updated.
TEST_F(SQLDBRefresh, MissingObjectChangesNothingAndSaysWhere) {
    auto auId = Item("authors.au_id", "Field");
    Item("gone.x", "Field");
    EXPECT_FALSE(db.FillVexaFlds(flds));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              "Unable to update properties from the database. 'gone' is not found in 'qmdsn'.");
    EXPECT_EQ(boxes.shown[0].buttons, vbOKOnly | vbInformation);
    EXPECT_EQ(boxes.shown[0].title, "Quillmaker");
    EXPECT_EQ(auId->DataType(), "");

    // FillVexaParams checks the tables of the data object too.
    boxes.shown.clear();
    // There is no parameter among the items, so this failure can only come from the check of the
    // tables.
    EXPECT_FALSE(db.FillVexaParams(flds));
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(SQLDBRefresh, ParametersTakeTheirTypesEvenAMissingOne) {
    auto percentage = Item("byroyalty.@percentage", "Param");
    auto odd = Item("byroyalty.@odd", "Param");
    auto field = Item("authors.au_id", "Field");
    // Old values on purpose: a parameter without a type row has them cleared, whereas a column
    // that is gone keeps its own.
    odd->setDataType("was");
    odd->setPrimaryKey(true);
    ASSERT_TRUE(db.FillVexaParams(flds));
    EXPECT_EQ(percentage->DataType(), "int");
    EXPECT_EQ(percentage->Direction(), "Input");
    EXPECT_EQ(percentage->QueryName(), "byroyalty");
    EXPECT_EQ(percentage->TableName(), "");
    EXPECT_EQ(percentage->Owner(), "dbo");
    EXPECT_EQ(odd->DataType(), ""); // no systypes row: empty, and the refresh goes on
    EXPECT_FALSE(odd->PrimaryKey());
    // Fields are not parameters.
    EXPECT_EQ(field->DataType(), "");
}

// The name of a result column is procedure, table and column. "byroyalty.archive..sales.id" thus
// gives the query byroyalty and the table "archive..sales", whose dots belong to the table name
// and must not be taken as separators.
TEST_F(SQLDBRefresh, ResultColumnsTakeTheirTablesAlsoOfAnotherDatabase) {
    auto auId = Item("byroyalty.titleauthor.au_id", "ResultField");
    auto count = Item("byroyalty.COUNT(*)", "ResultField");
    auto archived = Item("byroyalty.archive..sales.id", "ResultField");
    auto param = Item("byroyalty.@percentage", "Param");
    ASSERT_TRUE(db.FillVexaResultFlds(flds));
    EXPECT_TRUE(boxes.shown.isEmpty());

    EXPECT_EQ(auId->TableName(), "titleauthor");
    EXPECT_EQ(auId->QueryName(), "byroyalty");
    EXPECT_EQ(auId->FieldName(), "au_id");
    EXPECT_EQ(auId->Direction(), "Output");
    EXPECT_EQ(auId->Owner(), "dbo");
    EXPECT_TRUE(auId->PrimaryKey());
    EXPECT_TRUE(auId->ForeignKey());

    EXPECT_EQ(archived->TableName(), "archive..sales");
    // The owner comes from the catalogue, as the name itself leaves it empty between the two dots.
    EXPECT_EQ(archived->Owner(), "dbo");
    EXPECT_EQ(archived->DataType(), "int");
    EXPECT_TRUE(archived->PrimaryKey());

    // An expression has no table to look up, so it stays empty without failing the refresh, and
    // the parameter is passed over.
    EXPECT_EQ(count->DataType(), "");
    EXPECT_EQ(param->DataType(), "");
}

// As with plain fields, one missing table stops everything: the item listed before it is not
// written either. The message says "Table" here, because the missing name is a table used by the
// procedure and not the object itself.
TEST_F(SQLDBRefresh, MissingResultTableFailsTheRefresh) {
    auto auId = Item("byroyalty.titleauthor.au_id", "ResultField");
    Item("byroyalty.gone.x", "ResultField");
    EXPECT_FALSE(db.FillVexaResultFlds(flds));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].prompt,
              "Unable to update properties from the database. Table 'gone' is not found in 'qmdsn'.");
    EXPECT_EQ(auId->TableName(), "");
}

// Having nothing to refresh counts as success, and not even the version or the database name is
// asked for.
TEST_F(SQLDBRefresh, EmptyDataObjectChangesNothing) {
    EXPECT_TRUE(db.FillVexaFlds(flds));
    EXPECT_TRUE(db.FillVexaParams(flds));
    EXPECT_TRUE(db.FillVexaResultFlds(flds));
    EXPECT_TRUE(conn->Sent.isEmpty());
}

// Each column pair of the foreign key gives one comparison, the first table on the left. CR LF and
// "AND " go between the comparisons, with nothing after the last. Only keys held by the first
// table count, so asking from titles to authors gives an empty text.
TEST_F(SQLDBRefresh, JoinLinesFollowTheForeignKeysOfTheFirstTable) {
    EXPECT_EQ(db.WhereClause("authors", "titles"),
              "authors.au_id = titles.title_id\r\nAND authors.au_lname = titles.title\r\nAND authors.phone = "
              "titles.pubdate");
    // The referenced table matches whatever its case and is written as passed.
    EXPECT_EQ(db.WhereClause("authors", "STORES"), "authors.note = STORES.stor_name");
    EXPECT_EQ(db.WhereClause("titles", "authors"), "");
}
