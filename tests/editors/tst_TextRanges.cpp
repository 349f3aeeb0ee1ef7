// What Delete takes, where lines start, and what a replacement changed.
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

TEST(TextRanges, DeleteTakesTheNextCharacterAsSeenOrTheWholeLineBreak) {
    struct Case {
        QString text;
        qint32 caret;
        qint32 start, length;
    };
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString thumbWithTone = QString::fromUcs4(U"\U0001F44D\U0001F3FD");
    const Case cases[] = {
        {"ab", 0, 0, 1},
        {"a\r\nb", 1, 1, 2},     // before the CR: the pair
        {"a\r\nb", 2, 1, 2},     // between CR and LF: the pair
        {"a\nb", 1, 1, 1},       // a lone LF goes alone
        {"\nb", 0, 0, 1},        // ... also at position 0
        {"a\rb", 1, 1, 1},       // a lone CR goes alone
        {"ab", 2, 2, 0},         // end of the text: nothing
        {"", 0, 0, 0},
        {"ab", 9, 9, 0},
        {"a" + emoji + "b", 1, 1, 2},                 // a surrogate pair whole
        {emoji, 0, 0, 2},
        {"x" + thumbWithTone + "y", 1, 1, 4},         // an emoji with its skin tone
        {"cafe\u0301!", 3, 3, 2},                    // a letter with its combining accent
        {"e" + QString(40, QChar(0x301)), 0, 0, 41},  // ... however many accents it has
    };
    for (const auto& c : cases) {
        const Range r = TextRanges::DeleteRange(c.text, c.caret);
        EXPECT_EQ(r.Start, c.start) << c.text.toStdString() << " @" << c.caret;
        EXPECT_EQ(r.Length, c.length) << c.text.toStdString() << " @" << c.caret;
    }
}

// What a replacement changed: the ends the two texts share are left out,
// never half of a surrogate pair.
TEST(TextRanges, SharedEndsOfAReplacement) {
    struct Case {
        QString before, after;
        qsizetype head, tail;
    };
    const Case cases[] = {
        {"abc", "abc", 3, 0},
        {"abc", "aXc", 1, 1},
        {"", "xyz", 0, 0},
        {"aaa", "aa", 2, 0},                            // never overlapping
        {"%da", "%DATE%", 1, 0},
        {QString::fromUcs4(U"x\U0001F600y"), QString::fromUcs4(U"x\U0001F601y"), 1, 1},   // same first halves
        {QString::fromUcs4(U"x\U0001F600"), QString::fromUcs4(U"x\U0001F500\U0001F600"), 1, 2},
    };
    for (const auto& c : cases) {
        const TextRanges::SharedEnds s = TextRanges::Shared(c.before, c.after);
        EXPECT_EQ(s.Head, c.head) << c.before.toStdString() << " -> " << c.after.toStdString();
        EXPECT_EQ(s.Tail, c.tail) << c.before.toStdString() << " -> " << c.after.toStdString();
    }
}

TEST(TextRanges, LineStartsAndBreaks) {
    EXPECT_EQ(TextRanges::LineStarts(""), (std::vector<qint32>{0}));
    EXPECT_EQ(TextRanges::LineStarts("ab\r\ncd\ne\r\r\n"), (std::vector<qint32>{0, 4, 7, 9, 11}));
    EXPECT_EQ(TextRanges::NormaliseBreaks("a\r\nb\nc\rd\r\r\n"), QStringLiteral("a\r\nb\r\nc\r\nd\r\n\r\n"));
}
