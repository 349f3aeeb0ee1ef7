// The six code-name functions, case by case.

#include "JetNames.h"

#include <gtest/gtest.h>

using namespace JetNames;

// A code without a name gives an empty string rather than its number. The gaps at 13 and 14 count
// as unnamed, just like 24 and -1 outside the range.
TEST(JetNames, DataTypeNames) {
    const struct { qint16 code; const char* name; } cases[] = {
        {1, "dbBoolean"}, {4, "dbLong"}, {10, "dbText"}, {12, "dbMemo"}, {15, "dbGUID"},
        {16, "dbBigInt"}, {20, "dbDecimal"}, {23, "dbTimeStamp"},
        {0, ""}, {13, ""}, {14, ""}, {24, ""}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataTypeName(c.code), QString::fromLatin1(c.name)) << c.code;
}

// 0 and 5 sit just outside the codes 1 to 4 and give an empty string.
TEST(JetNames, DirectionNames) {
    EXPECT_EQ(DirectionName(1), "dbParamInput");
    EXPECT_EQ(DirectionName(3), "dbParamInputOutput");
    EXPECT_EQ(DirectionName(4), "dbParamReturnValue");
    EXPECT_EQ(DirectionName(0), "");
    EXPECT_EQ(DirectionName(5), "");
}

// Unlike the two functions above, an unnamed code comes back as its decimal text, sign included,
// so -3 gives "-3".
TEST(JetNames, QueryTypeNamesFallBackToTheNumber) {
    EXPECT_EQ(QueryTypeNames(0), "dbQSelect");
    EXPECT_EQ(QueryTypeNames(48), "dbQUpdate");
    EXPECT_EQ(QueryTypeNames(128), "dbQSetOperation");
    EXPECT_EQ(QueryTypeNames(240), "dbQAction");
    EXPECT_EQ(QueryTypeNames(7), "7");
    EXPECT_EQ(QueryTypeNames(-3), "-3");
}

// Names are joined in the order of the function's own table, not by bit value: 40992 is 32768 +
// 8192 + 32 and lists dbHyperlinkField first, yet 32770 lists dbVariableField (2) before it.
TEST(JetNames, AttributeFlagsInTableOrder) {
    // A value with no named bit gives "None" for relations and tables but an empty string for
    // fields. Two bits share dbSystemObject, 2 and 0x80000000, and a value with both gives the
    // name once.
    const struct { QString (*fn)(qint32); qint32 value; const char* names; } cases[] = {
        {RelationAttributes, 0, "None"},
        {TableAttributes, 0, "None"},
        {FieldAttributes, 0, ""},
        {RelationAttributes, 4352, "dbRelationUpdateCascade, dbRelationDeleteCascade"},
        {RelationAttributes, 16777217, "dbRelationUnique, dbRelationLeft"},
        {RelationAttributes, 16781569,
         "dbRelationUnique, dbRelationUpdateCascade, dbRelationDeleteCascade, dbRelationLeft"},
        {FieldAttributes, 32770, "dbVariableField, dbHyperlinkField"},
        {FieldAttributes, 40992, "dbHyperlinkField, dbSystemField, dbUpdatableField"},
        {TableAttributes, static_cast<qint32>(0x80000002u), "dbSystemObject"},
        {TableAttributes, 2, "dbSystemObject"},
        {TableAttributes, static_cast<qint32>(0x80000000u), "dbSystemObject"},
        {TableAttributes, 1073741825, "dbHiddenObject, dbAttachedTable"},
        {TableAttributes, 0x10000 | 0x20000, "dbAttachSavePWD, dbAttachExclusive"},
        // Bits that no table names.
        {RelationAttributes, 0x8, "None"},
        {TableAttributes, 0x4, "None"},
        {FieldAttributes, 0x4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.value), QString::fromLatin1(c.names)) << c.value;
}
