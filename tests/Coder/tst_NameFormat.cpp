// Name formats and the word before a position. Letters beyond the Basic
// Multilingual Plane (a surrogate pair in UTF-16) are upper-cased as whole
// letters by every format that upper-cases.
#include "GenHelper.h"
#include "clsNameFormat.h"

#include <gtest/gtest.h>

namespace {
// U+10428 DESERET SMALL LETTER LONG I and its capital U+10400.
const QString kSmall = QString::fromUcs4(U"\U00010428");
// Each of the two letters takes two QChars, so upper-casing one QChar at a time would leave the
// small letter unchanged.
const QString kCapital = QString::fromUcs4(U"\U00010400");

// The text already holds the token behind the word to format; the second string tells which format
// to carry out, so other tokens in the text must stay.
struct FormatCase {
    const char* name;
    QString text;
    QString token;
    QString expected;
};

class ApplyNameFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ApplyNameFormat, Formats) {
    QString t = GetParam().text;
    clsNameFormat::ApplyNameFormat(t, GetParam().token);
    EXPECT_EQ(t, GetParam().expected);
}

// Value formats rework the whole name before the token: in "Unit Price ($)" the blank and the
// three signs behind "Price" become four underscores. Case formats look back for one word, over
// commas, blanks and other tokens, so "Name,  %UCASE%" gives "NAME,  ". %UCASE% keeps an "@" that
// %CAPTION% drops. The result may be longer than the word, as "Größe" becomes "GRÖSSE". Removing a
// token can form a new one, which goes as well: "%UC%UCASE%ASE%" leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyNameFormat,
    ::testing::Values(
        FormatCase{"CompressJoinsWordsAtPunctuation", "order-line item%COMPRESS_NAME%", "%COMPRESS_NAME%", "OrderLineItem"},
        FormatCase{"CompressPrefixesLeadingDigit", "2nd_value%COMPRESS_NAME%", "%COMPRESS_NAME%", "X2ndValue"},
        FormatCase{"CleanReplacesBlanksAndSigns", "Unit Price ($)%CLEAN%", "%CLEAN%", "Unit_Price____"},
        FormatCase{"CleanTurnsQuestionMarkIntoHyphen", "A-B?C%CLEAN%", "%CLEAN%", "A-B-C"},
        FormatCase{"CleanPrefixesLeadingDigit", "9lives%CLEAN%", "%CLEAN%", "X9lives"},
        FormatCase{"BracketWrapsNameWithBlank", "Order Details%BRACKET%", "%BRACKET%", "[Order Details]"},
        FormatCase{"BracketLeavesPlainName", "Orders%BRACKET%", "%BRACKET%", "Orders"},
        FormatCase{"BracketLeavesBlanksAlone", "   %BRACKET%", "%BRACKET%", "   "},
        FormatCase{"CaptionSplitsAtUnderscores", "x = first_name%CAPTION%", "%CAPTION%", "x = First Name"},
        FormatCase{"CaptionDropsAtSign", "x = @customer_id%CAPTION%", "%CAPTION%", "x = Customer Id"},
        FormatCase{"CaptionOfUnderscoresIsEmpty", "a ___%CAPTION%;", "%CAPTION%", "a ;"},
        FormatCase{"UcaseKeepsAtSign", "set @param%UCASE%", "%UCASE%", "set @PARAM"},
        FormatCase{"UcaseAtStartHasNoWord", "%UCASE%rest", "%UCASE%", "rest"},
        FormatCase{"CapitalizeAfterDotAndInAnyCase", "a.name%CAPITALIZE% b%capitalize%", "%CAPITALIZE%", "a.Name B"},
        FormatCase{"UcaseSkipsAnotherToken", "Name%LCASE%%UCASE%", "%UCASE%", "NAME%LCASE%"},
        FormatCase{"UcaseReachesBackOverCommaAndBlanks", "Name,  %UCASE%", "%UCASE%", "NAME,  "},
        FormatCase{"UcaseOfNonAsciiWord", "Größe%UCASE%", "%UCASE%", "GRÖSSE"},
        FormatCase{"CaptionOfNonAsciiWords", "x Ärger_Öl%CAPTION%", "%CAPTION%", "x Ärger Öl"},
        FormatCase{"TokenInsideTokenLeavesNothing", "%UC%UCASE%ASE%", "%UCASE%", ""},
        FormatCase{"OtherTokenLeavesTextAlone", "Name%CLEAN%", "%UCASE%", "Name%CLEAN%"},
        FormatCase{"CapitalizeBeyondBmp", kSmall + "ong%CAPITALIZE%", "%CAPITALIZE%", kCapital + "ong"},
        FormatCase{"CaptionEachWordBeyondBmp", "x = " + kSmall + "ong_" + kSmall + "ine%CAPTION%", "%CAPTION%",
                   "x = " + kCapital + "ong " + kCapital + "ine"},
        FormatCase{"CompressAfterUnderscoreBeyondBmp", "a_" + kSmall + "ine%COMPRESS_NAME%", "%COMPRESS_NAME%",
                   "A" + kCapital + "ine"},
        FormatCase{"CompressFirstBeyondBmp", kSmall + "_x%COMPRESS_NAME%", "%COMPRESS_NAME%", kCapital + "X"},
        FormatCase{"UcaseBeyondBmp", kSmall + "ong%UCASE%", "%UCASE%", kCapital + "ONG"},
        // A lone surrogate is left as it is.
        FormatCase{"CompressLeavesLoneSurrogate", QString(QChar(0xD801)) + "_a%COMPRESS_NAME%", "%COMPRESS_NAME%",
                   QString(QChar(0xD801)) + "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NameFormat, LoopItemsBeyondBmpAgreeWithAndWithoutPlans) {
    // The long letter stands after an underscore in the first item, at the start of a middle one
    // and alone in the last, so each kind of item has to upper-case it.
    auto v = MakeVexa({{"a_" + kSmall + "1", "T"}, {kSmall + "_b", "T"}, {"c", "T"}, {kSmall, "T"}});
    const QString tmpl = "%FOR_EACH_FLD%%FLD_NAME%%COMPRESS_NAME% %END_FOR%";
    const QString expected = "A" + kCapital + "1 " + kCapital + "B C " + kCapital + " ";
    EXPECT_EQ(Gen(tmpl, *v, *DefaultCatalogue(), true), expected);
    EXPECT_EQ(Gen(tmpl, *v, *DefaultCatalogue(), false), expected);
}

TEST(NameFormat, CompressUnderscores) {
    EXPECT_EQ(clsNameFormat::CompressUnderscores("first_name"), "FirstName");
    // The empty part between two underscores adds nothing, and the underscore at the end of "x_"
    // simply goes.
    EXPECT_EQ(clsNameFormat::CompressUnderscores("a__b"), "AB");
    EXPECT_EQ(clsNameFormat::CompressUnderscores("x_"), "X");
    EXPECT_EQ(clsNameFormat::CompressUnderscores(""), "");
}

// Positions count from 1 in UTF-16 units, and the search looks only at what stands before p. In "a
// AND @" p is 8, just past the end: the word takes in the "@" and the blank and starts at 3. A
// line break counts as a word of its own, blanks alone do not, and a token such as "%LCASE%" is
// one word. The bold letter fills places 3 and 4, so p is 6 behind the "b".
TEST(NameFormat, GetWordBefore) {
    struct {
        QString text;
        qsizetype p;
        QString word;
        qsizetype start;
    } cases[] = {
        {"a AND @", 8, "AND @", 3},
        {"Name, ", 7, "Name,", 1},
        {"x%LCASE%", 9, "%LCASE%", 2},
        {"  \r\n", 5, "\r\n", 3},
        {"abc", 1, "", 0},
        {"   ", 4, "", 0},
        {"x Größe", 8, "Größe", 3},
        {"a 𝐀b", 6, "𝐀b", 3},
    };
    for (const auto& c : cases) {
        // Starts at -1, so the 0 expected when there is no word must have been written by the
        // call.
        qsizetype ws = -1;
        EXPECT_EQ(clsNameFormat::GetWordBefore(c.text, ws, c.p), c.word) << c.text.toStdString();
        EXPECT_EQ(ws, c.start) << c.text.toStdString();
    }
}

TEST(NameFormat, ReplaceAtAndReplaceAll) {
    QString t = "abcdef";
    // The position counts from 1, so 3 is the "c", and the two letters "cd" give way to three.
    clsNameFormat::ReplaceAt(t, u"cd", "XYZ", 3);
    EXPECT_EQ(t, "abXYZef");
    // Only the length of the searched text matters, not its letters: seven are asked for at
    // position 6, but just "ef" is left, so the replacement ends the string.
    clsNameFormat::ReplaceAt(t, u"toolong", "!", 6);
    EXPECT_EQ(t, "abXYZ!");
    // A position beyond the end adds the new text there, without filling the gap with blanks.
    clsNameFormat::ReplaceAt(t, u"x", "+", 40);
    EXPECT_EQ(t, "abXYZ!+");
    // The search ignores letter case, so both "B" and "b" are replaced.
    EXPECT_EQ(clsNameFormat::ReplaceAll("a-B-b", "b", "_"), "a-_-_");
    QString d = "7up";
    clsNameFormat::FixLeadingDigit(d);
    EXPECT_EQ(d, "X7up");
}
} // namespace
