// Letters beyond the Basic Multilingual Plane (a surrogate pair in UTF-16) are
// upper-cased as whole letters by every format that upper-cases.
#include "GenHelper.h"
#include "clsNameFormat.h"

#include <gtest/gtest.h>

namespace {
// U+10428 DESERET SMALL LETTER LONG I and its capital U+10400.
const QString kSmall = QString::fromUcs4(U"\U00010428");
const QString kCapital = QString::fromUcs4(U"\U00010400");

struct Case {
    const char* name;
    QString text;
    QString token;
    QString expected;
};

class BeyondBmp : public ::testing::TestWithParam<Case> {};

TEST_P(BeyondBmp, UpperCasesTheWholeLetter) {
    QString t = GetParam().text;
    clsNameFormat::ApplyNameFormat(t, GetParam().token);
    EXPECT_EQ(t, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeyondBmp,
    ::testing::Values(
        Case{"Capitalize", kSmall + "ong%CAPITALIZE%", "%CAPITALIZE%", kCapital + "ong"},
        Case{"CaptionEachWord", "x = " + kSmall + "ong_" + kSmall + "ine%CAPTION%", "%CAPTION%",
             "x = " + kCapital + "ong " + kCapital + "ine"},
        Case{"CompressAfterUnderscore", "a_" + kSmall + "ine%COMPRESS_NAME%", "%COMPRESS_NAME%", "A" + kCapital + "ine"},
        Case{"CompressFirst", kSmall + "_x%COMPRESS_NAME%", "%COMPRESS_NAME%", kCapital + "X"},
        Case{"UCaseAlreadyDid", kSmall + "ong%UCASE%", "%UCASE%", kCapital + "ONG"},
        // A lone surrogate is left as it is.
        Case{"LoneSurrogate", QString(QChar(0xD801)) + "_a%COMPRESS_NAME%", "%COMPRESS_NAME%",
             QString(QChar(0xD801)) + "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeyondBmp, LoopItemsAgreeWithAndWithoutPlans) {
    auto v = MakeVexa({{"a_" + kSmall + "1", "T"}, {kSmall + "_b", "T"}, {"c", "T"}, {kSmall, "T"}});
    const QString tmpl = "%FOR_EACH_FLD%%FLD_NAME%%COMPRESS_NAME% %END_FOR%";
    const QString expected = "A" + kCapital + "1 " + kCapital + "B C " + kCapital + " ";
    EXPECT_EQ(Gen(tmpl, *v, *DefaultCatalogue(), true), expected);
    EXPECT_EQ(Gen(tmpl, *v, *DefaultCatalogue(), false), expected);
}
} // namespace
