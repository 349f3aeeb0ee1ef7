// Reading a procedure's text: clean-up, tokens and the result columns found.
#include "ProcText.h"
#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace ProcText;

// A row's text can break between a CR and its LF, so NormalizeLineEnds also takes the text read so
// far. An LF at the start of a row gets a CR of its own unless that earlier text ends in one.
TEST(ProcText, LineEndsBecomeCrLf) {
    const struct {
        const char *row, *before, *after;
    } cases[] = {
        {"\n", "abc\r", "\r\n"},               // a lone LF always
        {"ab\ncd\n", "", "ab\r\ncd\r\n"},
        {"ab\r\ncd", "", "ab\r\ncd"},
        {"\nab", "x\r", "\nab"},              // the CR ended the text before
        {"\nab", "x", "\r\nab"},
        {"\nab", "", "\r\nab"},
        {"a\0b\n", "", "ab\r\n"},             // NULs go
        {"x", "", "x"},
    };
    for (const auto& c : cases) {
        // Both sides of the comparison are read as C strings and stop at the NUL, so this row is
        // recognised as plain "a". It is then rebuilt with a real QChar(0), because a QString made
        // from the literal would lose everything after the "a".
        const QString row = c.row == QLatin1String("a\0b\n") ? QString("a") + QChar(0) + "b\n" : QString(c.row);
        EXPECT_EQ(NormalizeLineEnds(row, c.before), QString(c.after)) << c.row;
    }
}

TEST(ProcText, TrimsCommentsAndSplitsIntoTokens) {
    EXPECT_EQ(TrimTextLines("  \r\nSELECT 1\r\n\r\n  "), "SELECT 1");
    EXPECT_EQ(TrimTextLines("   "), "");

    const struct {
        const char *text, *after;
    } comments[] = {{"a/*x*/b", "ab"}, {"a /* x */ b /* y", "a  b /* y"}, {"a/**/b/*c*/", "ab"}, {"a -- x", "a -- x"},
                    {"a/*/b", "a/*/b"}};
    for (const auto& c : comments) {
        QString text = c.text;
        StripComments(text);
        EXPECT_EQ(text, c.after) << c.text;
    }

    const struct {
        const char* text;
        QStringList tokens;
    } cases[] = {
        {"count(*)", {"count", "(*)"}},
        {"a.x, b", {"a.x,", "b"}},
        {"a , b", {"a", ",", "b"}},
        {"(select x", {"(select", "x"}},
        {"'it''s' x", {"'it'", "'s'", "x"}},
        {"'open to the end", {"'open to the end"}},
        {"convert(int,qty)", {"convert", "(int,", "qty)"}},
        {"\t a\r\nb  ", {"a", "b"}},
    };
    // A comma stays with the token before it, an opening bracket starts a new token, and a doubled
    // quote ends one literal and starts the next.
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
    // The 7 is a marker: with only blanks left from position 3, NextToken returns an empty token
    // and must not write to next.
    qsizetype next = 7;
    EXPECT_EQ(NextToken("ab   ", 3, next), "");
    EXPECT_EQ(next, 7); // unchanged at the end
    EXPECT_EQ(StripPunctuation("[a.b]*,(x)'@_-"), "a.b*x'@_-");
}

namespace {
QStringList Columns(const char* text) {
    QStringList out;
    for (const ResultCol& c : Read(text).Cols)
        out << c.Column;
    return out;
}
QStringList Tables(const char* text) {
    QStringList out;
    for (const FromTable& t : Read(text).Tables)
        out << t.Name + (t.Alias.isEmpty() ? QString() : " " + t.Alias);
    return out;
}
} // namespace

// Only selects that return rows give columns, so assigning to a variable, INSERT ... SELECT and a
// select inside EXISTS give none. Blanks around "*" go, while those around "=" and "+" stay.
TEST(ProcText, FindsTheColumnsOfRowReturningSelects) {
    const struct {
        const char* text;
        QStringList columns;
    } cases[] = {
        {"SELECT COUNT(*) FROM orders", {"COUNT(*)"}},
        {"SELECT @n = COUNT(*) FROM orders", {}},
        {"INSERT INTO log SELECT id FROM orders", {}},
        {"IF EXISTS ( SELECT id FROM orders ) RETURN", {}},
        {"SELECT o.id, c.name FROM orders o, customers c", {"o.id", "c.name"}},
        {"SELECT total = price * qty, id FROM orders", {"total = price*qty", "id"}},
        {"SELECT DISTINCT name FROM customers", {"DISTINCTname"}},
        {"SELECT a, a FROM t", {"a", "a"}},
        {"SELECT upper(name), convert(int,qty) FROM t", {"upper(name)", "convert(int,qty)"}},
        {"SELECT 'a b c', x FROM t", {"'a b c'", "x"}},
        {"SELECT ('a b') FROM t", {"'ab')"}},
        {"SELECT first + last FROM t", {"first + last"}},
        {"UPDATE t SET x = 1", {}},
        {"SELECT", {}},
        {"SELECT x = upper", {"x = upper"}},
        {"select a /* , b */ from t", {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Columns(c.text), c.columns) << c.text;
    EXPECT_TRUE(Read("CREATE PROC p AS RETURN 0").Cols.isEmpty());
}

// The list ends at WHERE, and the FROM of a DELETE adds no entry of its own. Square brackets are
// dropped, but the empty owner in "archive..sales" is kept.
TEST(ProcText, ListsTheFromTablesWithTheirAliases) {
    EXPECT_EQ(Tables("SELECT o.id FROM orders o, customers c"), (QStringList{"orders o", "customers c"}));
    EXPECT_EQ(Tables("SELECT id FROM orders JOIN customers ON x = y"), QStringList{"orders JOIN"});
    EXPECT_EQ(Tables("SELECT id FROM [dbo].[orders] WHERE x = 1"), QStringList{"dbo.orders"});
    EXPECT_EQ(Tables("DELETE FROM a SELECT x FROM a, b"), (QStringList{"a", "b"}));
    EXPECT_EQ(Tables("SELECT x FROM archive..sales s"), QStringList{"archive..sales s"});
}
