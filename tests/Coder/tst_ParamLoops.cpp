// Parameter and result-column loops of procedures and queries.
#include "GenHelper.h"

#include <gtest/gtest.h>

namespace {
// Expands loops over the parameters and result columns of procedures and queries and compares them
// with written-out texts. P builds one int field whose direction string decides which loops list
// it: Input for parameters, Output for result columns. Each case goes through MakeVexa and is
// generated twice, the second time without plans, and both results must equal the expected text.
FldSpec P(const QString& name, const QString& dir, bool identity = false, const QString& query = "up_Get") {
    FldSpec f{name, {}, "int", "4"};
    f.direction = dir;
    f.identity = identity;
    f.query = query;
    f.owner = "dbo";
    return f;
}

struct Case {
    const char* name;
    // Decides which family of loop tokens has items: with eQuery a %FOR_EACH_SP_PARAM% loop lists
    // nothing, and its body stays once with %SP_PARAM_NAME% unreplaced.
    eVexaType type;
    std::vector<FldSpec> flds;
    QString tmpl;
    QString expected;
};

class ParamLoopGolden : public ::testing::TestWithParam<Case> {};

TEST_P(ParamLoopGolden, Expands) {
    auto v = MakeVexa(GetParam().flds, GetParam().type);
    EXPECT_EQ(Gen(GetParam().tmpl, *v), GetParam().expected);
    EXPECT_EQ(Gen(GetParam().tmpl, *v, *DefaultCatalogue(), false), GetParam().expected);
}

// Parameters and columns alternate, so a position within one direction differs from the place in
// the list: p2 is third here but has base-1 position 2. The identity field is a result column, so
// %EXCLUDE_IDENTITY% in the SPParams case leaves out no parameter.
const std::vector<FldSpec> kProc = {P("p1", "Input"), P("c1", "Output", true), P("p2", "Input"), P("c2", "Output"),
                                    P("p3", "Input")};

// In ExcludedFirstMember the identity field a is skipped, so b is the first item written and loses
// its AND, yet its base-0 position stays 1. In the last case the first %END_FOR% closes the
// parameter block, which leaves three result-loop openings and one end. The body from the first
// opening to that end, without the inner openings, is then written for c1 and again for c2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamLoopGolden,
    ::testing::Values(
        Case{"SPParams", eStoredProc, kProc,
             "EXEC %SP_NAME% %FOR_EACH_SP_PARAM%%EXCLUDE_IDENTITY%@%SP_PARAM_NAME% %SP_PARAM_TYPE% = "
             "%SP_PARAM_POS_BASE_1%/%SP_PARAM_POS_BASE_0%, %REMOVE_LAST_COMMA%%END_FOR%",
             "EXEC up_Get@p1 int = 1/0, @p2 int = 2/1, @p3 int = 3/2 "},
        Case{"SPResultColumns", eStoredProc, kProc, "%FOR_EACH_SP_RSLT_COL%%SP_RSLT_COL_NAME%=%SP_RSLT_COL_POS_BASE_1% %END_FOR%",
             "c1=1 c2=2 "},
        Case{"QueryLoops", eQuery, kProc,
             "%FOR_EACH_QRY_PARAM%%QRY_PARAM_NAME%;%END_FOR%|%FOR_EACH_QRY_RSLT_COL%%QRY_RSLT_COL_NAME%;%END_FOR%",
             "p1;p2;p3;|c1;c2;"},
        Case{"OtherFamilyLeftToFirstPass", eQuery, kProc, "%FOR_EACH_SP_PARAM%%SP_PARAM_NAME%%END_FOR%", "%SP_PARAM_NAME%"},
        Case{"DirectionComparedExactly", eStoredProc,
             std::vector<FldSpec>{P("a", "input"), P("b", "Input "), P("c", "Input")},
             "%FOR_EACH_SP_PARAM%%SP_PARAM_NAME%=%SP_PARAM_POS_BASE_1% %END_FOR%%SP_PARAM_COUNT%", "c=1 1"},
        Case{"ExcludedFirstMember", eStoredProc, std::vector<FldSpec>{P("a", "Input", true), P("b", "Input"), P("c", "Input")},
             "%FOR_EACH_SP_PARAM%%EXCLUDE_IDENTITY% AND %SP_PARAM_NAME%=%SP_PARAM_POS_BASE_0%%END_FOR%",
             " b=1 AND c=2"},
        Case{"ExcludedLastMember", eStoredProc, std::vector<FldSpec>{P("a", "Input"), P("b", "Input"), P("c", "Input", true)},
             "(%FOR_EACH_SP_PARAM%%EXCLUDE_IDENTITY%%SP_PARAM_NAME%,%REMOVE_LAST_COMMA%%END_FOR%)", "(a,b)"},
        Case{"NoParameters", eStoredProc, std::vector<FldSpec>{P("c", "Output")},
             "a\r\n%FOR_EACH_SP_PARAM%\r\n@%SP_PARAM_NAME%\r\n%END_FOR%\r\nb", "a\r\n\r\nb"},
        Case{"CompanionsOnePerOccurrence", eStoredProc,
             std::vector<FldSpec>{P("c", "Output", false, "up_First"), P("p", "Input", false, "up_B")},
             "%FOR_EACH_SP_PARAM%%SP_PARAM_NAME% %SP_NAME%%BRACKET% %SP_OWNER% %SP_NAME% %SP_OWNER%%END_FOR%",
             "p up_B dbo up_First dbo"},
        Case{"QueryOwnerOnlyInItems", eQuery, std::vector<FldSpec>{P("p", "Input", false, "Q")},
             "%FOR_EACH_QRY_PARAM%%QRY_PARAM_NAME% %QUERY_NAME% %QRY_OWNER%%END_FOR% %QRY_OWNER%", "p Q dbo %QRY_OWNER%"},
        Case{"ResultBlockInsideParamBlockDoesNotNest", eStoredProc, kProc,
             "%FOR_EACH_SP_PARAM%%SP_PARAM_NAME%[%FOR_EACH_SP_RSLT_COL%%SP_RSLT_COL_NAME%%END_FOR%]%END_FOR%",
             "p1[c1p2[c1p3[c1]c2p2[c2p3[c2]"}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
