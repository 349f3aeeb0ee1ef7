// WHERE texts cut into clauses, and the WHERE loops.
#include "GenHelper.h"
#include "clsWhereClause.h"

#include <gtest/gtest.h>

namespace {
// One input text and the clauses it must give. The name becomes part of the test's name, so
// googletest needs it unique within the suite and made of letters, digits or underscores.
struct ParseCase {
    const char* name;
    QString where;
    // The first clause has an empty AndOr. Parts that were not found are empty strings, so each
    // row still has four.
    std::vector<std::vector<QString>> clauses;   // AndOr, Left, Operator, Right
};

class ParseWhere : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWhere, Clauses) {
    // The clauses are flattened to plain strings so that one comparison covers their number, order
    // and all four parts, and a failure prints both lists.
    const auto got = clsWhereClause::ParseWhereClause(GetParam().where);
    std::vector<std::vector<QString>> flat;
    for (const auto& c : got)
        flat.push_back({c.AndOr, c.LeftColumn, c.Operator, c.RightColumn});
    EXPECT_EQ(flat, GetParam().clauses) << GetParam().where.toStdString();
}

// A clause is cut at its first operator, and whatever follows goes right: T.c*2 = 4 gives T.c, *
// and "2 = 4". With no operator in IS NULL, the left column runs on through the AND up to the next
// "=".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseWhere,
    ::testing::Values(
        ParseCase{"TwoClausesOnTwoLines", "T.a = F.b\r\nAND T.c = F.d", {{"", "T.a", "=", "F.b"}, {"AND", "T.c", "=", "F.d"}}},
        ParseCase{"GreaterOrEqualWithNumber", "T.qty >= 10", {{"", "T.qty", ">=", "10"}}},
        ParseCase{"NotEqualWithoutBlanks", "T.a<>F.b", {{"", "T.a", "<>", "F.b"}}},
        ParseCase{"EveryOperatorAndLowerCaseOr", "a <= 1 or b != 2 AND c !< 3 AND d !> 4", {{"", "a", "<=", "1"}, {"or", "b", "!=", "2"}, {"AND", "c", "!<", "3"}, {"AND", "d", "!>", "4"}}},
        ParseCase{"ReversedOperatorSplitsAtEqual", "T.a => 1", {{"", "T.a", "=", "> 1"}}},
        ParseCase{"IsNullJoinsLeftColumn", "T.a IS NULL AND T.b = 1", {{"", "T.a IS NULL AND T.b", "=", "1"}}},
        ParseCase{"OneWordClauseIsEmpty", "T.a = F.b AND x", {{"", "T.a", "=", "F.b"}, {"AND", "", "", ""}}},
        ParseCase{"ClauseWithoutOperatorKeepsLeft", "T.a = F.b AND x y", {{"", "T.a", "=", "F.b"}, {"AND", "x y", "", ""}}},
        ParseCase{"TrailingAndAddsNothing", "T.a = F.b AND", {{"", "T.a", "=", "F.b"}}},
        ParseCase{"MissingRightColumn", "T.a =", {{"", "T.a", "=", ""}}},
        ParseCase{"ParenthesesStayWithColumns", "(x = 1)", {{"", "(x", "=", "1)"}}},
        ParseCase{"QuotedValueAndArithmetic", "T.name = 'a b' AND T.c*2 = 4", {{"", "T.name", "=", "'a b'"}, {"AND", "T.c", "*", "2 = 4"}}},
        ParseCase{"LineBreaksOnlyGiveOneEmptyClause", "\r\n\r\n", {{"", "", "", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WhereToken, CutsTokens) {
    const QString text = "T.a>=F.b 'open";
    QStringList tokens;
    // Positions count from 1. The call moves next past the token it returns, and start must follow
    // it or the loop would never end.
    qsizetype start = 1, next = 1;
    for (QString t; !(t = clsWhereClause::GetWhereToken(text, start, next)).isEmpty(); start = next)
        tokens << t;
    EXPECT_EQ(tokens, QStringList({"T.a", ">=", "F.b", "'open"}));
    // The unclosed quote runs to the end of the text: 14 characters leave next at 15.
    EXPECT_EQ(next, text.size() + 1);
}

struct LoopCase {
    const char* name;
    eVexaType type;
    QString where;
    QString tmpl;
    QString expected;
};

class WhereLoopGolden : public ::testing::TestWithParam<LoopCase> {};

TEST_P(WhereLoopGolden, Expands) {
    // The WHERE text goes in uncut, so these cases cover parsing and expansion together.
    auto v = MakeVexa({{"a", "T"}}, GetParam().type, "Obj", GetParam().where);
    EXPECT_EQ(Gen(GetParam().tmpl, *v), GetParam().expected);
}

// The two loop marker lines leave no line of their own in the result.
const QString kBlock = "SELECT *\r\n%FOR_EACH_WHERE_CLAUSE%\r\n    %WHERE_AND/OR% %WHERE_LEFT_COLUMN% %WHERE_OPERATOR% "
                       "%WHERE_RIGHT_COLUMN%\r\n%END_FOR%\r\n";

// An empty AND/OR takes the blank after it along only when a blank also stands before it: four
// blanks of indent stay four, but a tab keeps the blank. When the loop is not expanded, its
// markers go and the item stays as literal text. Tokens that come in with a column's text are not
// replaced again.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhereLoopGolden,
    ::testing::Values(
        LoopCase{"OwnLines", eTable, "T.a = F.b\r\nAND T.c = F.d", kBlock,
                 "SELECT *\r\n    T.a = F.b\r\n    AND T.c = F.d\r\n"},
        LoopCase{"TabNeedsBlankBefore", eTable, "T.a = F.b",
                 "%FOR_EACH_WHERE_CLAUSE%\t%WHERE_AND/OR% %WHERE_LEFT_COLUMN%%END_FOR%", "\t T.a"},
        LoopCase{"LowerCaseOrAsWritten", eTable, "a = 1 or b >= 2",
                 "%FOR_EACH_WHERE_CLAUSE% %WHERE_AND/OR% %WHERE_LEFT_COLUMN%%WHERE_OPERATOR%%WHERE_RIGHT_COLUMN%%END_FOR%",
                 " a=1 or b>=2"},
        LoopCase{"TwoBlocksOneList", eTable, "x = 1",
                 "%FOR_EACH_WHERE_CLAUSE%%WHERE_LEFT_COLUMN%%END_FOR%-%FOR_EACH_WHERE_CLAUSE%%WHERE_RIGHT_COLUMN%%END_FOR%",
                 "x-1"},
        LoopCase{"NoFormatsInWhereItems", eTable, "t.col = 1",
                 "%FOR_EACH_WHERE_CLAUSE%%WHERE_LEFT_COLUMN%%BRACKET%%UCASE%%END_FOR%", "t.COL"},
        LoopCase{"BlankWhereNotExpanded", eTable, "   ", "%FOR_EACH_WHERE_CLAUSE%%WHERE_LEFT_COLUMN%%END_FOR%",
                 "%WHERE_LEFT_COLUMN%"},
        LoopCase{"QueryNotExpanded", eQuery, "x = 1", "%FOR_EACH_WHERE_CLAUSE%%WHERE_LEFT_COLUMN%%END_FOR%",
                 "%WHERE_LEFT_COLUMN%"},
        LoopCase{"ColumnHoldingAToken", eTable, "%WHERE_LEFT_COLUMN% = %WHERE_OPERATOR%",
                 "%FOR_EACH_WHERE_CLAUSE%[%WHERE_LEFT_COLUMN%|%WHERE_OPERATOR%|%WHERE_RIGHT_COLUMN%]%END_FOR%",
                 "[%WHERE_LEFT_COLUMN%|=|%WHERE_OPERATOR%]"}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
