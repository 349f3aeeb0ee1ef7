// Field loop blocks: block cutting, line breaks, modifiers, first and last item, companions.
#include "GenHelper.h"

#include <gtest/gtest.h>

namespace {
// One row: the fields in loop order, the template and the whole text expected from it, line breaks
// and blanks included.
struct Case {
    const char* name;
    std::vector<FldSpec> flds;
    QString tmpl;
    QString expected;
};

class FldLoopGolden : public ::testing::TestWithParam<Case> {};

TEST_P(FldLoopGolden, Expands) {
    // Both generations below read this one data object, so a difference between them can only come
    // from the plan setting.
    auto v = MakeVexa(GetParam().flds);
    EXPECT_EQ(Gen(GetParam().tmpl, *v), GetParam().expected);
    // Writing the middle items from a plan changes nothing.
    EXPECT_EQ(Gen(GetParam().tmpl, *v, *DefaultCatalogue(), false), GetParam().expected);
}

// Two fields make a first and a last item with nothing between them, enough for the rows about
// joiners and last commas.
const std::vector<FldSpec> kIdName = {{"ID", "T"}, {"Name", "T"}};
// Four fields leave B and C as middle items, which the plan setting is about.
const std::vector<FldSpec> kFour = {{"A", "T"}, {"B", "T"}, {"C", "T"}, {"D", "T"}};
// ID is key and identity, Code is key only, CustID is the foreign key and Note is none of these.
// Note also has another table and owner, so a row can tell whether a value came from the item's
// own field or from the first one.
const std::vector<FldSpec> kKeys = {
    {"ID", "Orders", "int", "4", true, false, true, {}, "dbo"},
    {"Code", "Orders", "char", "8", true, false, false, {}, "dbo"},
    {"CustID", "Orders", "int", "4", false, true, false, {}, "dbo"},
    {"Note", "Lines", "varchar", "50", false, false, false, {}, "sales"}};

// The first item written loses its joiner and the last one written its comma, even when the field
// at that end is excluded: without ID, Code opens with no AND, yet keeps its own position 2. The
// blank after a removed comma stays, hence "(ID, Name )". A %TABLE_NAME% in an item is paired with
// an item token: in CompanionPerOccurrence the one %FK_FLD_NAME% serves the first pair,
// "Lines.sales", and the second pair is left to the first field's values, "Orders.dbo". With no
// item token at all, each item shows "Orders".
INSTANTIATE_TEST_SUITE_P(
    Cases, FldLoopGolden,
    ::testing::Values(
        Case{"OwnLinesWithTabs", kIdName, "x\r\n\t%FOR_EACH_FLD%\r\n\t\t%FLD_NAME%,\r\n\t%END_FOR%\r\ny",
             "x\r\n\t\tID,\r\n\t\tName,\r\ny"},
        Case{"InlineWithLastComma", kIdName, "(%FOR_EACH_FLD%%FLD_NAME%, %REMOVE_LAST_COMMA%%END_FOR%)",
             "(ID, Name )"},
        Case{"InlineTakesBlankBefore", kIdName, "a %FOR_EACH_FLD%%FLD_NAME%%END_FOR% b", "aIDName b"},
        Case{"FirstItemLosesAnd", kKeys,
             "x\r\n\t%FOR_EACH_PK_FLD%\r\n\tAND %PK_FLD_NAME% = @%PK_FLD_NAME%\r\n%END_FOR%\r\n",
             "x\r\n\tID = @ID\r\n\tAND Code = @Code\r\n"},
        Case{"AndRightAfterLoopToken", kIdName, "%FOR_EACH_FLD%AND %FLD_NAME% %END_FOR%", "ID AND Name "},
        Case{"OrJoiner", kIdName, "%FOR_EACH_FLD% OR x=%FLD_NAME%%END_FOR%", " x=ID OR x=Name"},
        Case{"WordEndingInAndIsNoJoiner", kIdName, "%FOR_EACH_FLD%BRAND %FLD_NAME% %END_FOR%", "BRAND ID BRAND Name "},
        Case{"AmpersandQuoteCommaRemoved", kIdName, "%FOR_EACH_FLD%%FLD_NAME% & \",\"%REMOVE_LAST_COMMA%;%END_FOR%",
             "ID & \",\";Name ;"},
        Case{"CommaAtSecondPosition", kIdName, "%FOR_EACH_FLD%x,%REMOVE_LAST_COMMA%%END_FOR%", "x,x"},
        Case{"ExcludedFirstKeepsPositions", kKeys,
             "%FOR_EACH_FLD%%EXCLUDE_IDENTITY% AND %FLD_NAME%=%FLD_POS_BASE_1%/%FLD_POS_BASE_0%%END_FOR%",
             " Code=2/1 AND CustID=3/2 AND Note=4/3"},
        Case{"ExcludedLastStillLosesComma", std::vector<FldSpec>{{"A"}, {"B"}, {"ID", {}, "int", {}, false, false, true}},
             "%FOR_EACH_FLD%%EXCLUDE_IDENTITY%%FLD_NAME%, %REMOVE_LAST_COMMA%%END_FOR%", "A, B "},
        Case{"IdentityByTypeName", std::vector<FldSpec>{{"A", {}, "Identity"}, {"B"}},
             "%FOR_EACH_FLD%%EXCLUDE_IDENTITY%%FLD_NAME%%END_FOR%", "B"},
        Case{"ExcludedIdentityKeyField", kKeys,
             "%FOR_EACH_PK_FLD%%EXCLUDE_IDENTITY%%PK_FLD_NAME%,%REMOVE_LAST_COMMA%%END_FOR%", "Code"},
        Case{"ModifiersOnlyInTheirOrder", kKeys,
             "%FOR_EACH_FLD%%EXCLUDE_PK_FLDS%%EXCLUDE_IDENTITY%%FLD_NAME% %END_FOR%", "CustID Note "},
        Case{"NoEndTokenExpandsNothing", kIdName, "%FOR_EACH_FLD%%FLD_NAME%", "%FLD_NAME%"},
        Case{"EmptyBlockOnOwnLinesLeavesEmptyLine", kIdName, "a\r\n%FOR_EACH_FK_FLD%\r\n%FK_FLD_NAME%\r\n%END_FOR%\r\nb",
             "a\r\n\r\nb"},
        Case{"BlockAtStartGivesEmptyFirstLine", kIdName, "%FOR_EACH_FLD%\r\n%FLD_NAME%\r\n%END_FOR%\r\nx",
             "\r\nID\r\nName\r\nx"},
        Case{"TwoBlocks", kIdName, "%FOR_EACH_FLD%%FLD_NAME%%END_FOR%-%FOR_EACH_FLD%[%FLD_POS_BASE_0%]%END_FOR%",
             "IDName-[0][1]"},
        Case{"TypeText", std::vector<FldSpec>{{"a", "T", "varchar", "50"}, {"b", "T", "VarChar", "50"}, {"c", "T", "int", "4"}},
             "%FOR_EACH_FLD%%FLD_TYPE% %END_FOR%", "varchar(50) VarChar(50) int "},
        Case{"OnlyFirstValueFormat", std::vector<FldSpec>{{"Unit Price", "T"}},
             "%FOR_EACH_FLD%%FLD_NAME%%CLEAN%%BRACKET%%END_FOR%", "Unit_Price"},
        Case{"CompanionPerOccurrence",
             std::vector<FldSpec>{{"ID", "Orders", {}, {}, true, false, false, {}, "dbo"},
                                  {"LineID", "Lines", {}, {}, false, true, false, {}, "sales"}},
             "%FOR_EACH_FK_FLD%%FK_FLD_NAME% %TABLE_NAME%.%TABLE_OWNER% %TABLE_NAME%.%TABLE_OWNER%%END_FOR%",
             "LineID Lines.sales Orders.dbo"},
        Case{"CompanionTakesValueFormat", std::vector<FldSpec>{{"x", "Order Lines"}},
             "%FOR_EACH_FLD%%TABLE_NAME%%BRACKET%.%FLD_NAME%%END_FOR%", "[Order Lines].x"},
        Case{"CompanionNeedsAnItemToken", kKeys, "%FOR_EACH_FLD%%TABLE_NAME% %END_FOR%",
             "Orders Orders Orders Orders "},
        Case{"CompanionAfterItemToken", kKeys, "%FOR_EACH_FLD%%TABLE_NAME%.%FLD_NAME% %END_FOR%",
             "Orders.ID Orders.Code Orders.CustID Lines.Note "},
        Case{"CaseFormatsOnItems", kKeys, "%FOR_EACH_FLD%%FLD_NAME%%UCASE%-%FLD_NAME%%CAPTION% %END_FOR%",
             "ID-ID CODE-Code CUSTID-CustID NOTE-Note "},
        Case{"MiddleItemsLikeTheFirst", kFour, "%FOR_EACH_FLD%\r\n  , %FLD_NAME% = @%FLD_NAME%%LCASE%\r\n%END_FOR%",
             "\r\n  , A = @a\r\n  , B = @b\r\n  , C = @c\r\n  , D = @d"}),
    [](const auto& info) { return std::string(info.param.name); });

// A per-table loop has a meaning only within a table block. Alone it stays whole, with its end
// token, unlike a plain field loop without an end, whose start token is deleted.
TEST(FldLoops, PerTableLoopOutsideTableBlockIsNotExpanded) {
    auto v = MakeVexa(kIdName);
    EXPECT_EQ(Gen("%FOR_EACH_FLD_THIS_TABLE%%FLD_NAME%%END_FOR_THIS_TABLE%", *v),
              "%FOR_EACH_FLD_THIS_TABLE%%FLD_NAME%%END_FOR_THIS_TABLE%");
}

TEST(FldLoops, LoopTokenInsideAValueIsNotAnotherBlock) {
    // The only field's name is the loop text itself, so each of the two %FLD_NAME% tokens in the
    // item brings in a complete block.
    auto v = MakeVexa({{"%FOR_EACH_FLD%%FLD_NAME%%FLD_NAME%%END_FOR%", "T"}});
    // If the inserted blocks were expanded, the names would multiply again. Instead only their
    // loop and end tokens are deleted afterwards, which leaves two %FLD_NAME% from each of the two
    // values, four in all.
    EXPECT_EQ(Gen("%FOR_EACH_FLD%%FLD_NAME%%FLD_NAME%%END_FOR%", *v), "%FLD_NAME%%FLD_NAME%%FLD_NAME%%FLD_NAME%");
}
} // namespace
