// Table loops and the per-table field loops inside them.
#include "GenHelper.h"

#include <gtest/gtest.h>

namespace {
// Expands %FOR_EACH_TABLE% blocks, with and without field loops inside, and compares them with
// written-out texts. Tables are not given directly: they follow from the table names of the
// fields, in order of first appearance. kTwoTables holds two tables with a primary and a foreign
// key each; the fields of Orders have different owners, and the expected dbo.Orders shows that the
// first field's owner counts. Each case is generated twice, the second time without plans, against
// the same text.
const std::vector<FldSpec> kTwoTables = {
    {"ID", "Orders", "int", "4", true, false, false, {}, "dbo"},
    {"CustID", "Orders", "int", "4", false, true, false, {}, "other"},
    {"LineID", "Lines", "int", "4", true, false, false, {}, "sales"},
    {"OrderID", "Lines", "int", "4", false, true, false, {}, "sales"}};

struct Case {
    const char* name;
    // An empty table name makes no table, and names that differ only in case make one, written as
    // first spelled: Orders, orders and ORDERS give a single Orders with all three fields.
    std::vector<FldSpec> flds;
    // A key's position counts through the whole field list, not through the keys or the table:
    // LineID is the third field of kTwoTables, so KeyLoopsOfOneTable expects 3 for it.
    QString tmpl;
    QString expected;
};

class TableLoopGolden : public ::testing::TestWithParam<Case> {};

TEST_P(TableLoopGolden, Expands) {
    auto v = MakeVexa(GetParam().flds);
    EXPECT_EQ(Gen(GetParam().tmpl, *v), GetParam().expected);
    EXPECT_EQ(Gen(GetParam().tmpl, *v, *DefaultCatalogue(), false), GetParam().expected);
}

// In MarkerAfterNestedBlock the outer marker drops the comma inside the nested body for the last
// table, so Lines gives LineIDOrderID while Orders keeps its commas. In
// OwnerOfFirstFieldAndOnePerName only the first %TABLE_OWNER% of an item takes that table's owner;
// the second gets w, the owner of the first field in the list, which gives T.x w.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableLoopGolden,
    ::testing::Values(
        Case{"OwnLines", kTwoTables, "x\r\n%FOR_EACH_TABLE%\r\nDROP TABLE %TABLE_OWNER%.%TABLE_NAME%\r\n%END_FOR%\r\ny",
             "x\r\nDROP TABLE dbo.Orders\r\nDROP TABLE sales.Lines\r\ny"},
        Case{"NoTables", std::vector<FldSpec>{{"p", ""}}, "a\r\n%FOR_EACH_TABLE%\r\n%TABLE_NAME%\r\n%END_FOR%\r\nb",
             "a\r\n\r\nb"},
        Case{"NamesDifferingInCaseAreOneTable", std::vector<FldSpec>{{"a", "Orders"}, {"b", "orders"}, {"c", "ORDERS"}},
             "%FOR_EACH_TABLE%%TABLE_NAME%:%FOR_EACH_FLD_THIS_TABLE%%FLD_NAME% %END_FOR_THIS_TABLE%;%END_FOR%",
             "Orders:a b c ;"},
        Case{"OwnerOfFirstFieldAndOnePerName",
             std::vector<FldSpec>{{"z", "U", {}, {}, false, false, false, {}, "w"},
                                  {"a", "T", {}, {}, false, false, false, {}, "x"},
                                  {"b", "T", {}, {}, false, false, false, {}, "y"}},
             "%FOR_EACH_TABLE%%TABLE_NAME%.%TABLE_OWNER% %TABLE_OWNER%|%END_FOR%", "U.w w|T.x w|"},
        Case{"NameFormat", std::vector<FldSpec>{{"a", "Order Lines"}}, "%FOR_EACH_TABLE%%TABLE_NAME%%COMPRESS_NAME%%END_FOR%",
             "OrderLines"},
        Case{"NestedMarkerBelongsToNestedBlock", kTwoTables,
             "%FOR_EACH_TABLE%%TABLE_NAME%(%FOR_EACH_FLD_THIS_TABLE%%FLD_NAME%, "
             "%REMOVE_LAST_COMMA%%END_FOR_THIS_TABLE%),%REMOVE_LAST_COMMA%%END_FOR%",
             "Orders(ID, CustID ),Lines(LineID, OrderID ),"},
        Case{"MarkerAfterNestedBlock", kTwoTables,
             "%FOR_EACH_TABLE%%TABLE_NAME%: %FOR_EACH_FLD_THIS_TABLE%%FLD_NAME%,%END_FOR_THIS_TABLE%%REMOVE_LAST_COMMA%;%END_FOR%",
             "Orders:ID,CustID,;Lines:LineIDOrderID;"},
        Case{"BodyWithoutTableName", kTwoTables,
             "%FOR_EACH_TABLE%[%FOR_EACH_PK_FLD_THIS_TABLE%%PK_FLD_NAME%%END_FOR_THIS_TABLE%],%REMOVE_LAST_COMMA%%END_FOR%",
             "[ID],[LineID]"},
        Case{"SingleTableIsFirstAndLast", std::vector<FldSpec>{{"a", "Orders"}},
             "%FOR_EACH_TABLE%WHERE x AND %TABLE_NAME%.a,%REMOVE_LAST_COMMA%%END_FOR%", "WHERE x Orders.a"},
        Case{"FirstTableJoinerInsideNestedBody", kTwoTables,
             "%FOR_EACH_TABLE%%FOR_EACH_FLD_THIS_TABLE% AND %TABLE_NAME%.%FLD_NAME%%END_FOR_THIS_TABLE%;%END_FOR%",
             " Orders.ID Orders.CustID; Lines.LineID AND Lines.OrderID;"},
        Case{"KeyLoopsOfOneTable", kTwoTables,
             "%FOR_EACH_TABLE%%TABLE_NAME%:%FOR_EACH_PK_FLD_THIS_TABLE%%PK_FLD_NAME%=%PK_FLD_POS_BASE_1%"
             "%END_FOR_THIS_TABLE%/%FOR_EACH_FK_FLD_THIS_TABLE%%FK_FLD_NAME%%END_FOR_THIS_TABLE% %END_FOR%",
             "Orders:ID=1/CustID Lines:LineID=3/OrderID "},
        Case{"FieldLoopInsideTableBlockRunsFirst", kTwoTables,
             "%FOR_EACH_TABLE%%TABLE_NAME%[%FOR_EACH_PK_FLD%%PK_FLD_NAME%%END_FOR%]%END_FOR%", "Orders[IDLineID]Lines[IDLineID]"},
        Case{"NoEndStays", kTwoTables, "%FOR_EACH_TABLE%%TABLE_NAME%", "%FOR_EACH_TABLE%Orders"}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
