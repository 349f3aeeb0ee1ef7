// Custom smart fields in loop items, through their data-type translations.
#include "GenHelper.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* name;
    QString type, length;
    std::vector<std::pair<const char*, const char*>> trans;
    QString expected;   // the item for "%VB_TYPE% / %vb_type%"
};

class CustomGolden : public ::testing::TestWithParam<Case> {};

TEST_P(CustomGolden, Translates) {
    const Case& c = GetParam();
    auto sfs = CatalogueWithCustom("%VB_TYPE%", c.trans);
    auto v = MakeVexa({{"F", "T", c.type, c.length}});
    // The token stands here in both letter cases and either one is replaced, which is why each
    // expected text shows the translation twice.
    EXPECT_EQ(Gen("%FOR_EACH_FLD%%VB_TYPE% / %vb_type%%END_FOR%", *v, *sfs), c.expected);
}

// A type takes the first key that begins with it, in any letter case, so dbTime takes "dbTime:"
// while dbTimeStamp passes that key by. In these rows nvarchar, ntext and uniqueidentifier use the
// varchar, text and int keys. A "#" takes the length only under a key with "(#)": "String * #"
// with 40 gives "String * 40", but "Memo#" stays. Without a match the token is left in the item.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomGolden,
    ::testing::Values(
        Case{"NVarcharTakesVarcharWithLength", "nvarchar", "40", {{"int:", "Long"}, {"varchar(#):", "String * #"}},
             "String * 40 / String * 40"},
        Case{"NTextTakesTextKeepingHash", "ntext", "16", {{"text:", "Memo#"}}, "Memo# / Memo#"},
        Case{"UniqueIdentifierTakesInt", "uniqueidentifier", "16", {{"int:", "Long"}}, "Long / Long"},
        Case{"CapitalsMatchAndFillLength", "VARCHAR", "10", {{"varchar(#):", "S#"}}, "S10 / S10"},
        Case{"CharIsNotVarchar", "char", "3", {{"varchar(#):", "S#"}}, "%VB_TYPE% / %vb_type%"},
        Case{"FirstBeginningWins", "dbTime", "", {{"dbTime:", "T"}, {"dbTimeStamp:", "TS"}}, "T / T"},
        Case{"LongerKeyMatchesOnlyItself", "dbTimeStamp", "", {{"dbTime:", "T"}, {"dbTimeStamp:", "TS"}}, "TS / TS"},
        Case{"EmptyTypeTakesNothing", "", "", {{"bit:", "Boolean"}}, "%VB_TYPE% / %vb_type%"},
        Case{"UnknownTypeTakesNothing", "intn", "4", {{"int:", "Long"}}, "%VB_TYPE% / %vb_type%"},
        Case{"NoTranslations", "int", "4", {}, "%VB_TYPE% / %vb_type%"},
        Case{"EmptyLengthRemovesHash", "varchar", "", {{"varchar(#):", "S(#)"}}, "S() / S()"},
        Case{"TranslationHoldingItsName", "int", "4", {{"int:", "%VB_TYPE%!"}}, "%VB_TYPE%! / %VB_TYPE%!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Custom, OnlyInsideFieldItems) {
    auto sfs = CatalogueWithCustom("%VB_TYPE%", {{"int:", "Long"}});
    // Three fields give a first, a middle and a last item; as they share table T, the table loop
    // writes its body once.
    auto v = MakeVexa({{"A", "T", "int", "4"}, {"B", "T", "int", "4"}, {"C", "T", "int", "4"}});
    EXPECT_EQ(Gen("%VB_TYPE% %FOR_EACH_TABLE%%VB_TYPE%%END_FOR% %FOR_EACH_FLD%%FLD_NAME% As %VB_TYPE%;%END_FOR%", *v, *sfs),
              "%VB_TYPE%%VB_TYPE%A As Long;B As Long;C As Long;");
}

TEST(Custom, CataloguesOrderDecides) {
    // The first custom field's translation brings in the second one's name.
    auto sfs = CatalogueWithCustom("%A%", {{"int:", "<%B%>"}});
    // Added after %A%, so its turn comes later and it also finds the name that %A% inserted:
    // "%A%%B%," becomes "<%B%>%B%," and then "<b>b,".
    auto b = sfs->Add("%B%");
    b->setCustom(true);
    b->DataTrans()->Add("int:")->setTranslation("b");
    auto v = MakeVexa({{"x", "T", "int"}, {"y", "T", "int"}, {"z", "T", "int"}});
    EXPECT_EQ(Gen("%FOR_EACH_FLD%%A%%B%,%END_FOR%", *v, *sfs), "<b>b,<b>b,<b>b,");
}
} // namespace
