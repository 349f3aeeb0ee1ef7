// Rebuilding a query's SQL and parts from its stored attribute rows.

#include "JetQuerySql.h"

#include <gtest/gtest.h>

namespace {
using A = JetQuerySql::Attribute;
// Builds one stored row. What name1 and flag mean depends on the attribute: a join row's flag
// picks the join kind, a parameter row's flag is its data type, and a flags row keeps the TOP
// count in name1. Fields left out stay empty or zero.
JetQueryRow R(qint32 attribute, QString name1 = {}, QString name2 = {}, QString expression = {}, qint32 flag = 0) {
    return {attribute, name1, name2, expression, flag};
}
// The rebuilt SQL ends each clause line with this pair, the last one after the semicolon included.
const QString CRLF = QStringLiteral("\r\n");
} // namespace

// Rows 0 and 255 add nothing to the text. Expressions are copied as stored, while table names and
// aliases get brackets where they need them. Flag 2 on the join row gives LEFT JOIN, and joined
// tables are not listed a second time.
TEST(JetQuerySql, SelectWithLeftJoinAndAlias) {
    // The rows of the fruit database's "In Fruit Salad", in their stored order.
    JetQuerySql q({R(0), R(255), R(A::ColumnRow, {}, {}, "[Fruit].[Fruit]"),
                   R(A::ColumnRow, "Fruit Salad?", {}, "IIf([fruit salad].[fruit] Is Not Null,\"Yes\",\"No\")"),
                   R(A::JoinRow, "Fruit", "Fruit Salad", "[Fruit].[Fruit]=[Fruit Salad].[Fruit]", 2),
                   R(A::TableRow, "Fruit"), R(A::TableRow, "Fruit Salad")});
    EXPECT_EQ(q.QueryType(0), 0);
    EXPECT_EQ(q.Sql(0), "SELECT [Fruit].[Fruit], IIf([fruit salad].[fruit] Is Not Null,\"Yes\",\"No\") AS [Fruit Salad?]"
                        + CRLF + "FROM Fruit LEFT JOIN [Fruit Salad] ON [Fruit].[Fruit]=[Fruit Salad].[Fruit];" + CRLF);
}

// The first join is put in parentheses before the next one is added to its right. The two B to C
// rows make a single join whose conditions are each parenthesised and linked by AND. Flag 1 is
// INNER JOIN and 3 is RIGHT JOIN.
TEST(JetQuerySql, JoinsNestInOrderAndRepeatedPairsCombine) {
    JetQuerySql q({R(A::TableRow, "A"), R(A::TableRow, "B"), R(A::TableRow, "C"), R(A::ColumnRow, {}, {}, "A.x"),
                   R(A::JoinRow, "A", "B", "A.x = B.x", 1), R(A::JoinRow, "B", "C", "B.y = C.y", 3),
                   R(A::JoinRow, "B", "C", "B.z = C.z", 3)});
    EXPECT_EQ(q.Sql(0), "SELECT A.x" + CRLF
                            + "FROM (A INNER JOIN B ON A.x = B.x) RIGHT JOIN C ON (B.y = C.y) AND (B.z = C.z);" + CRLF);
}

// Tables that no join row mentions are separated by commas. A table's alias is in name2, but a
// column's alias is in name1.
TEST(JetQuerySql, UnjoinedTablesAndAliases) {
    JetQuerySql q({R(A::TableRow, "Order Details", "od"), R(A::TableRow, "Orders"), R(A::ColumnRow, "Total", {}, "Sum(od.Qty)")});
    EXPECT_EQ(q.Sql(0), "SELECT Sum(od.Qty) AS Total" + CRLF + "FROM [Order Details] AS od, Orders;" + CRLF);
}

// The clauses come out in SQL order even though the table row is stored ahead of the column rows.
// The flags are bits of one row, combined with OR, and "D" in name1 of an order row means DESC.
TEST(JetQuerySql, ParametersClausesAndSelectFlags) {
    JetQuerySql q({R(A::ParameterRow, "Start Date", {}, {}, 8), R(A::ParameterRow, "Who", {}, {}, 10),
                   R(A::ParameterRow, "N", {}, {}, 4),
                   R(A::FlagsRow, "25", {}, {}, JetQuerySql::Distinct | JetQuerySql::Top | JetQuerySql::Percent
                                                 | JetQuerySql::OwnerAccess),
                   R(A::TableRow, "Orders"), R(A::ColumnRow, {}, {}, "Orders.Id"), R(A::ColumnRow, "Cnt", {}, "Count(*)"),
                   R(A::WhereRow, {}, {}, "Orders.Placed>=[Start Date] AND Orders.Clerk=[Who]"),
                   R(A::GroupByRow, {}, {}, "Orders.Id"), R(A::GroupByRow, {}, {}, "Orders.Clerk"),
                   R(A::HavingRow, {}, {}, "Count(*)>[N]"), R(A::OrderByRow, "D", {}, "Orders.Id"),
                   R(A::OrderByRow, {}, {}, "Orders.Clerk")});
    // Parameter types become SQL type names here: 8 is DateTime, 10 is Text ( 255 ) and 4 is Long.
    EXPECT_EQ(q.Sql(0), "PARAMETERS [Start Date] DateTime, Who Text ( 255 ), N Long;" + CRLF
                            + "SELECT DISTINCT TOP 25 PERCENT Orders.Id, Count(*) AS Cnt" + CRLF + "FROM Orders" + CRLF
                            + "WHERE Orders.Placed>=[Start Date] AND Orders.Clerk=[Who]" + CRLF
                            + "GROUP BY Orders.Id, Orders.Clerk" + CRLF + "HAVING Count(*)>[N]" + CRLF
                            + "ORDER BY Orders.Id DESC, Orders.Clerk" + CRLF + "WITH OWNERACCESS OPTION;" + CRLF);
    // Parameters come back in row order with their numeric types, so callers need not take the
    // PARAMETERS line apart.
    const auto params = q.Parameters();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].Name, "Start Date");
    EXPECT_EQ(params[0].JetType, 8);
    EXPECT_EQ(params[2].JetType, 4);
}

// With the SelectStar flag and no column rows, the column list is a lone asterisk.
TEST(JetQuerySql, SelectStarAndDistinctRow) {
    JetQuerySql q({R(0), R(255), R(A::FlagsRow, {}, {}, {}, JetQuerySql::SelectStar | JetQuerySql::DistinctRow),
                   R(A::TableRow, "Fruit")});
    EXPECT_EQ(q.Sql(0), "SELECT DISTINCTROW *" + CRLF + "FROM Fruit;" + CRLF);
}

// Non-zero object flags win over the type row: 48 with type row 1 stays 48. The low bit 0x8 is
// dropped, so 0x88 gives 128. With zero flags the type row is translated, for example 5 to 32, and
// with neither the query is a select, 0.
TEST(JetQuerySql, QueryTypeFromObjectFlagsOrTypeRow) {
    const struct { qint32 objectFlags; qint32 typeRow; qint16 expected; } cases[] = {
        {0, 1, 0}, {0, 5, 32}, {0, 4, 48}, {0, 3, 64}, {0, 2, 80}, {0, 6, 16}, {0, 9, 128},
        {48, 1, 48}, {0x80 | 0x8, 0, 128}, {0, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<JetQueryRow> rows;
        // A zero in the table stands for no type row at all, so the last case runs on an empty set
        // of rows.
        if (c.typeRow)
            rows.push_back(R(A::TypeRow, {}, {}, {}, c.typeRow));
        EXPECT_EQ(JetQuerySql(rows).QueryType(c.objectFlags), c.expected) << c.objectFlags << " " << c.typeRow;
    }
    // Only select queries are rebuilt.
    EXPECT_EQ(JetQuerySql({R(A::TableRow, "T")}).Sql(32), "");
}

// A reference is one name, or two joined by a dot, with brackets and outer blanks removed. Three
// parts, a bare number, an operator or a call make it a computed expression instead.
TEST(JetQuerySql, ReferencesAndComputedColumns) {
    const struct { const char* expression; bool reference; const char* qualifier; const char* field; } cases[] = {
        {"Fruit.Fruit", true, "Fruit", "Fruit"},
        {"[In Dried].[Bread?]", true, "In Dried", "Bread?"},
        {" [Fruit Salad] . fruit ", true, "Fruit Salad", "fruit"},
        {"Amount", true, "", "Amount"},
        {"[Unit Price]", true, "", "Unit Price"},
        {"Qty*Price", false, "", ""},
        {"IIf(a,\"Yes\",\"No\")", false, "", ""},
        {"a.b.c", false, "", ""},
        {"3", false, "", ""},
    };
    for (const auto& c : cases) {
        QString qualifier, field;
        EXPECT_EQ(JetQuerySql::ParseReference(c.expression, qualifier, field), c.reference) << c.expression;
        // The output strings are compared only after a successful parse; what they hold after a
        // refusal is left open.
        if (c.reference) {
            EXPECT_EQ(qualifier, c.qualifier);
            EXPECT_EQ(field, c.field);
        }
    }
    // The type is judged from literals in the expression: 10 is text, 4 a whole number, 7 a number
    // with a decimal point. 0 means the type could not be told, as for Qty*Price, whose columns
    // are not looked up.
    EXPECT_EQ(JetQuerySql::ComputedType("IIf([x] Is Null,\"Yes\",\"No\")"), 10);
    EXPECT_EQ(JetQuerySql::ComputedType("\"abc\""), 10);
    EXPECT_EQ(JetQuerySql::ComputedType("42"), 4);
    EXPECT_EQ(JetQuerySql::ComputedType("-0.5"), 7);
    EXPECT_EQ(JetQuerySql::ComputedType("Qty*Price"), 0);
}

// A space, a slash or a leading digit calls for brackets. A name already in brackets is returned
// unchanged, so bracketing twice does no harm.
TEST(JetQuerySql, BracketsOnlyWhatNeedsIt) {
    EXPECT_EQ(JetQuerySql::Bracket("Fruit"), "Fruit");
    EXPECT_EQ(JetQuerySql::Bracket("Fruit Salad"), "[Fruit Salad]");
    EXPECT_EQ(JetQuerySql::Bracket("Muffin/Bread"), "[Muffin/Bread]");
    EXPECT_EQ(JetQuerySql::Bracket("2nd"), "[2nd]");
    EXPECT_EQ(JetQuerySql::Bracket("[Done]"), "[Done]");
}
