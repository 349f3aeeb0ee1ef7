// Cutting a text to a length in UTF-16 units leaves out whole what the user
// sees as one character, at either end.
#include "TextLimit.h"

#include <gtest/gtest.h>

namespace {

// U+1F44D lies beyond U+FFFF, so QString holds it as a surrogate pair: one visible character, two
// units. A cut between the two would leave half a pair.
const QString kThumb = QString::fromUtf8("\xF0\x9F\x91\x8D");                // 2 units
const QString kThumbTone = kThumb + QString::fromUtf8("\xF0\x9F\x8F\xBD");   // with a skin tone: 4
// Each flag is two regional indicators of 2 units each. A cut at 4 falls between the flags, while
// cuts at 2 and 6 fall between the two letters of one flag, where no surrogate pair is broken but
// the flag still is.
const QString kFlags = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"   // France, Germany: 4 + 4
                                         "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
// Three emoji of 2 units and two joiners of 1 unit make 8, all of it one grapheme.
const QString kFamily = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"   // man, woman,
                                          "\xE2\x80\x8D\xF0\x9F\x91\xA7");                 // girl: 8
const QString kAccented = QStringLiteral("e\u0301");                                      // 2

} // namespace

// A cut inside a grapheme moves back to where that grapheme begins, so a head may be shorter than
// the room but never longer. In "a" with the toned thumb, the thumb covers units 1 to 4; room 4
// would drop its last unit, so the head ends at 1 and only "a" stays.
TEST(TextLimit, AHeadEndsBetweenTwoGraphemes) {
    struct {
        const char* what;
        QString text;
        qsizetype room;
        QString head;
    } cases[] = {
        {"plain text", "abcdef", 3, "abc"},
        {"all of it", "abc", 3, "abc"},
        {"more room than text", "abc", 300, "abc"},
        {"no room", "abc", 0, ""},
        {"less than none", "abc", -1, ""},
        {"an emoji the cut would halve", "ab" + kThumb, 3, "ab"},
        {"an emoji that fits", "ab" + kThumb, 4, "ab" + kThumb},
        {"a box's 255: 254 letters and an emoji", QString(254, u'Y') + kThumb, 255, QString(254, u'Y')},
        {"an emoji and its skin tone", "a" + kThumbTone, 4, "a"},
        {"a flag the cut would halve", kFlags, 6, kFlags.left(4)},
        {"a flag cut between its letters", kFlags, 2, ""},
        {"both flags", kFlags, 8, kFlags},
        {"a letter without its accent", "x" + kAccented + kAccented, 2, "x"},
        {"a letter with its accent", "x" + kAccented + kAccented, 3, "x" + kAccented},
        {"a family the cut would split at a joiner", "a" + kFamily, 4, "a"},
        {"a family the cut would split at its last member", "a" + kFamily, 8, "a"},
        {"the whole family", "a" + kFamily + "b", 9, "a" + kFamily},
        {"CR LF is one", "a\r\nb", 2, "a"},
        {"half a pair alone stands as one", QStringLiteral("a") + QChar(0xD83D) + "b", 2,
         QStringLiteral("a") + QChar(0xD83D)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextLimit::Head(c.text, c.room), c.head);
        // Fit gives the length where Head gives the text, so one table checks both. For room -1
        // both must answer as for 0.
        EXPECT_EQ(TextLimit::Fit(c.text, c.room), c.head.size());
    }
}

// Here the cut moves forward, so a tail too may come out shorter than asked. Six units of the
// flags would begin at 8 - 6 = 2, inside the first flag; the start moves on to 4 and leaves the
// second flag alone.
TEST(TextLimit, ATailBeginsBetweenTwoGraphemes) {
    struct {
        const char* what;
        QString text;
        qsizetype n;
        QString tail;
    } cases[] = {
        {"plain text", "abcdef", 2, "ef"},
        {"all of it", "abc", 5, "abc"},
        {"none", "abc", 0, ""},
        {"an emoji the cut would halve", kThumb + "ab", 3, "ab"},
        {"a flag the cut would halve", kFlags, 6, kFlags.right(4)},
        {"an accent without its letter", kAccented + "x", 2, "x"},
        {"a family the cut would split", kFamily + "z", 7, "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextLimit::Tail(c.text, c.n), c.tail);
    }
}

// A name read from a file shows as one line of at most so many units, never
// more: the first line, cut between two graphemes, and "..." where anything
// was left out.
TEST(TextLimit, ANameFromAFileShowsAsOneLine) {
    // The dots count towards the room. With room 10, six letters, the thumb and "bcd" are 11
    // units, so 7 are left for text; unit 7 would halve the thumb, the cut goes back to 6, and the
    // result is 9 units long. A line break brings the dots even where the whole text would fit.
    struct {
        const char* what;
        QString text;
        qsizetype room;
        QString shown;
    } cases[] = {
        {"a short name", "Fruit Shop", 255, "Fruit Shop"},
        {"a name that fills the room", QString(255, u'a'), 255, QString(255, u'a')},
        {"one unit too many", QString(256, u'a'), 255, QString(252, u'a') + "..."},
        {"a megabyte", QString(1 << 20, u'W'), 20, QString(17, u'W') + "..."},
        {"two lines", "Fruit\r\nShop", 255, "Fruit..."},
        {"a line feed alone", "Fruit\nShop", 255, "Fruit..."},
        {"a carriage return alone", "Fruit\rShop", 255, "Fruit..."},
        {"a line separator", QStringLiteral("Fruit\u2028Shop"), 255, "Fruit..."},
        {"a line break first", "\r\nFruit", 255, "..."},
        {"a line break past the room", QString(30, u'a') + "\nb", 10, QString(7, u'a') + "..."},
        {"an emoji the cut would halve", QString(6, u'a') + kThumb + "bcd", 10, QString(6, u'a') + "..."},
        {"a family the cut would split", "ab" + kFamily + "cdef", 10, "ab..."},
        {"the room of the dots alone", "abcdef", 3, "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextLimit::OneLine(c.text, c.room), c.shown);
        // The dots alone take 3 units, hence the lower bound of 3 on the limit. The smallest room
        // in the table is 3, so here the limit is the room itself.
        EXPECT_LE(TextLimit::OneLine(c.text, c.room).size(), std::max<qsizetype>(c.room, 3));
    }
    // Without a room, kShownName is the limit. Each "b" is a grapheme of one unit, so the cut
    // fills the limit exactly; this holds only while kShownName is at most 300.
    EXPECT_EQ(TextLimit::OneLine(QString(300, u'b')).size(), TextLimit::kShownName);
}
