/*
 * Pins down the text and number conversions on small literal inputs: blanks, one-based positions,
 * lenient against strict number reading, and flags, where strict conversions raise Err instead of
 * returning a default.
 */
#include "Err.h"
#include "RuntimeText.h"

#include <gtest/gtest.h>

TEST(RuntimeText, TrimRemovesBlanksOnly) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    // Only the space at the end goes; the line break in front is kept, and it also shields what
    // follows it.
    EXPECT_EQ(Trim("\r\nx "), "\r\nx");
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_FALSE(IsBlank(" \t"));
}

TEST(RuntimeText, PositionsAreOneBased) {
    EXPECT_EQ(InStrCI(1, "abcABC", "C"), 3);
    EXPECT_EQ(InStrCI(4, "abcABC", "c"), 6);
    // A start past the sixth and last character finds nothing and gives 0, which no one-based
    // position can be.
    EXPECT_EQ(InStrCI(7, "abcABC", "c"), 0);
    EXPECT_EQ(InStr(1, "abcABC", "C"), 6);
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abc", 5), "");
    EXPECT_EQ(Left("abc", 0), "");
    EXPECT_EQ(Right("abc", 2), "bc");
}

TEST(RuntimeText, ValTakesTheLeadingNumber) {
    // Blanks inside a number are skipped, so "1 2" reads as 12, and an exponent without digits is
    // dropped, so "7e" reads as 7.
    struct {
        const char* in;
        double out;
    } cases[] = {{"12ab", 12}, {"  -3.5x", -3.5}, {"abc", 0}, {"", 0}, {"1 2", 12}, {"2e3", 2000}, {"7e", 7}};
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(c.in), c.out) << c.in;
}

TEST(RuntimeText, CLngRoundsHalfToEven) {
    // A tie goes to the even neighbour: 2.5 down to 2, 3.5 up to 4.
    struct {
        const char* in;
        qint32 out;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {" 42 ", 42}, {"0", 0}, {"1e3", 1000}};
    for (auto& c : cases)
        EXPECT_EQ(CLng(QString(c.in)), c.out) << c.in;
}

TEST(RuntimeText, ConversionErrors) {
    for (const char* bad : {"abc", "", "1x"}) {
        try {
            CLng(QString(bad));
            ADD_FAILURE() << bad;
        } catch (const Err& e) {
            EXPECT_EQ(e.Number(), ErrNo::TypeMismatch) << bad;
        }
    }
    // Well-formed, but beyond the 2147483647 that a qint32 holds.
    EXPECT_THROW(CLng(QString("99999999999")), Err);
    EXPECT_THROW(CBool("maybe"), Err);
}

TEST(RuntimeText, FlagsReadBothWays) {
    struct {
        const char* in;
        bool out;
    } cases[] = {{"True", true}, {"true", true}, {"False", false}, {"0", false}, {"1", true}, {"-1", true}};
    for (auto& c : cases)
        EXPECT_EQ(CBool(c.in), c.out) << c.in;
    EXPECT_EQ(CStr(true), "True");
}
