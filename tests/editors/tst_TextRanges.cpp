// What Delete and Backspace take, and where lines start.
#include "QtPrint.h"
#include "TextRanges.h"

#include <gtest/gtest.h>

using TextRanges::Range;

namespace {
struct RangeCase {
    const char* text;
    qint32 caret;
    qint32 start, length;
};
} // namespace

TEST(TextRanges, DeleteTakesTheNextCharacterOrTheWholeLineBreak) {
    const RangeCase cases[] = {
        {"ab", 0, 0, 1},
        {"a\r\nb", 1, 1, 2},     // before the CR: the pair
        {"a\r\nb", 2, 1, 2},     // between CR and LF: the pair
        {"a\nb", 1, 1, 1},       // a lone LF goes alone
        {"\nb", 0, 0, 1},        // ... also at position 0
        {"a\rb", 1, 1, 1},       // a lone CR goes alone
        {"ab", 2, 2, 0},         // end of the text: nothing
        {"", 0, 0, 0},
        {"ab", 9, 9, 0},
    };
    for (const auto& c : cases) {
        const Range r = TextRanges::DeleteRange(QString::fromLatin1(c.text), c.caret);
        EXPECT_EQ(r.Start, c.start) << c.text << " @" << c.caret;
        EXPECT_EQ(r.Length, c.length) << c.text << " @" << c.caret;
    }
}

TEST(TextRanges, BackspaceTakesThePreviousCharacterOrTheWholeLineBreak) {
    const RangeCase cases[] = {
        {"ab", 2, 1, 1},
        {"a\r\nb", 3, 1, 2},
        {"\r\n", 2, 0, 2},
        {"a\nb", 2, 1, 1},
        {"ab", 0, 0, 0},
        {"ab", 1, 0, 1},
    };
    for (const auto& c : cases) {
        const Range r = TextRanges::BackspaceRange(QString::fromLatin1(c.text), c.caret);
        EXPECT_EQ(r.Start, c.start) << c.text << " @" << c.caret;
        EXPECT_EQ(r.Length, c.length) << c.text << " @" << c.caret;
    }
}

TEST(TextRanges, LineStartsAndBreaks) {
    EXPECT_EQ(TextRanges::LineStarts(""), (std::vector<qint32>{0}));
    EXPECT_EQ(TextRanges::LineStarts("ab\r\ncd\ne\r\r\n"), (std::vector<qint32>{0, 4, 7, 9, 11}));
    EXPECT_EQ(TextRanges::NormaliseBreaks("a\r\nb\nc\rd\r\r\n"), QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\n"));
}
