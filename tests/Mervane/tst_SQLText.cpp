// Texts made from catalogue values, and the quoting of names in statements.
#include "QtPrint.h"
#include "SQLText.h"
#include "clsSQLCatalog.h"

#include <gtest/gtest.h>

// Sizes go in and come out as text. The type name decides which of them are shown: one length for
// character and binary types, precision and scale for decimal and numericn, none for int. For
// nvarchar with length 40 and precision 20, the last flag picks between them: false gives 40, true
// gives 20.
TEST(SQLText, TypeTextsFollowTheTypeAndTheServerVersion) {
    const struct {
        const char *type, *length, *prec, *scale;
        bool v7;
        const char* text;
    } cases[] = {
        {"char", "10", "10", "", true, "char(10)"},
        {"varbinary", "16", "", "", false, "varbinary(16)"},
        {"nvarchar", "40", "20", "", false, "nvarchar(40)"}, // 6.x counts bytes
        {"nvarchar", "40", "20", "", true, "nvarchar(20)"},  // 7.x characters
        {"nchar", "2", "1", "", true, "nchar(1)"},
        {"decimal", "9", "10", "2", true, "decimal(10,2)"},
        {"numericn", "5", "7", "0", false, "numericn(7,0)"},
        {"int", "4", "10", "0", true, "int"},
        {"CHAR", "10", "10", "", true, "CHAR"}, // compared exactly
        {"", "4", "", "", true, ""},            // no type row
        {"char", "", "", "", true, "char()"},   // a Null length adds nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(SQLText::TypeText(c.type, c.length, c.prec, c.scale, c.v7), c.text) << c.type;
    // A user type's storage name is matched in lower case and shown as stored.
    EXPECT_EQ(SQLText::StorageTypeText("VarChar", "30", "30", "", true), "VarChar(30)");
    // The storage name has to match as a whole. "varchar2" only begins like a sized type, so it
    // gets no length.
    EXPECT_EQ(SQLText::StorageTypeText("varchar2", "30", "30", "", true), "varchar2");
}

TEST(SQLText, StatusGivesNullabilityFlagsAndIndexKinds) {
    // Bit 8 gives NULL and bit 128 gives IDENTITY, and identity wins when both are set: 0x88 is
    // 128 + 8, yet it reads " IDENTITY" with allowNull false. Other bits are ignored, so 0x18 (16
    // + 8) reads as 8 does, and 0x10 as 0.
    const struct {
        qint64 status;
        const char* text;
        bool allowNull, identity;
    } columns[] = {
        {0, " NOT NULL", false, false},  {8, " NULL", true, false},       {0x88, " IDENTITY", false, true},
        {128, " IDENTITY", false, true}, {0x18, " NULL", true, false},    {0x10, " NOT NULL", false, false},
    };
    for (const auto& c : columns) {
        EXPECT_EQ(SQLText::Nullability(c.status), c.text) << c.status;
        EXPECT_EQ(SQLText::FlagsOf(c.status).allowNull, c.allowNull) << c.status;
        EXPECT_EQ(SQLText::FlagsOf(c.status).identity, c.identity) << c.status;
    }
    // 0x1800 is 4096 + 2048 and 0x1002 is 4096 + 2. The more specific kind must be tested before
    // plain unique, because 0x1002 holds bit 2 as well.
    const struct {
        qint64 status;
        const char* kind;
    } indexes[] = {{0x1800, " - Primary Key"}, {0x1002, " - Unique Contstraint"}, {2, " - Unique"}, {0, " - Nonunique"}};
    for (const auto& i : indexes)
        EXPECT_EQ(SQLText::IndexKind(i.status), i.kind) << i.status;
}

TEST(SQLText, DefinitionIsWhatFollowsTheFirstAs) {
    // "as" counts in either letter case, with blanks, tabs or line ends around it, and the white
    // space after it is dropped. A quote may follow it directly, as in as'x'.
    const struct {
        const char *definition, *text;
    } cases[] = {
        {"CREATE DEFAULT zero AS 0", "0"},
        {"CREATE RULE r\r\nAS\r\n@v > 0", "@v > 0"},
        {"CREATE RULE r AS\t@v > 0", "@v > 0"},
        {"create default d as'x'", "'x'"},
        {"0", "0"}, // no "as": the whole text
    };
    for (const auto& c : cases)
        EXPECT_EQ(SQLText::DefinitionText(c.definition), c.text) << c.definition;
}

TEST(SQLText, SevenAndEveryLaterVersionReadSevenX) {
    // The year in a product name must not decide the result: 2000 and 2019 stand where 7.00 and
    // 6.50 do in other texts.
    const struct {
        const char *version, *reads;
    } cases[] = {
        {"Microsoft SQL Server  7.00 - 7.00.623 (Intel X86)", "7.x"},
        {"Microsoft SQL Server  2000 - 8.00.194 (Intel X86)", "7.x"},
        {"Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64)", "7.x"},
        {"SQL Server for Windows NT 6.50 - 6.50.201 (Intel X86)", "6.x"},
        {"SQL Server 6.00 - 6.00.121", "6.x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SQLText::VersionOf(c.version), c.reads) << c.version;
}

TEST(SQLCatalog, NamesGoInAsQuotedLiteralsAndIdentifiers) {
    // The flag chooses the server generation: true puts the N prefix before literals, false leaves
    // it out.
    const clsSQLCatalog v7(true), v6(false);
    EXPECT_EQ(v7.Literal("O'Brien's"), "N'O''Brien''s'");
    EXPECT_EQ(v6.Literal("O'Brien"), "'O''Brien'");
    // Inside brackets only the closing one is doubled, since it alone would end the identifier
    // early.
    EXPECT_EQ(clsSQLCatalog::DelimitedIdentifier("arch]ive"), "[arch]]ive]");
    EXPECT_EQ(clsSQLCatalog::DatabaseOf("arch]ive..t'x"), "arch]ive");
    // A name of another database reads that database's catalogue.
    EXPECT_EQ(v7.Owner("arch]ive..t'x"),
              "SELECT u.name FROM [arch]]ive]..sysobjects o, [arch]]ive]..sysusers u WHERE o.name = N't''x' AND "
              "u.uid = o.uid");
    // The index id is a number whatever the tag holds.
    EXPECT_EQ(v7.IndexColumn("t", "2; DROP TABLE t", 1), "SELECT INDEX_COL(N't', 0, 1)");
}

TEST(SQLCatalog, PrimaryKeyComesFromThePrimaryKeyIndexOfTheTableItself) {
    // 2048 is the bit that sets 0x1800 apart from 0x1002 above, so a unique constraint is not
    // taken for the key. Index ids repeat from table to table, which is why the index must also be
    // tied to the table's id. Only the statement's text is checked; nothing is run.
    const QString sql = clsSQLCatalog(true).PrimaryKey("orders");
    EXPECT_TRUE(sql.contains("(i.status & 2048) <> 0")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("i.id = c.id")) << sql.toStdString();
}
