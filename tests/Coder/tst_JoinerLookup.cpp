// The first item's joiner rule looks for the word before each value: texts
// with no word before a value for a long way (values of signs alone, empty
// values, blanks), joiners at the item's start, words that are values.
#include "GenHelper.h"
#include "clsItemText.h"
#include "clsNameFormat.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
QString Lines(const QString& line, int n) { return line.repeated(n); }

struct JoinerCase {
    const char* name;
    QString first;   // the first field's name (the second is "B")
    QString body;    // the loop's body
    QString expected;
};

TEST(JoinerLookup, FirstItemsWithFewWordsBeforeTheirValues) {
    const QString smile = QString::fromUcs4(U"\U0001F600");   // no letter
    const QString bold = QString::fromUcs4(U"\U0001D400");    // a letter
    const JoinerCase cases[] = {
        {"SignsAlone", "#$", "(%FLD_NAME%) OR (%FLD_NAME%)\r\n", "(#$) OR (#$)\r\n(B) OR (B)"},
        {"SignsAloneManyLines", "#$", Lines("\t%FLD_NAME% = ? ||\r\n", 3),
         Lines("\t#$ = ? ||\r\n", 3) + "\tB = ? ||\r\n\tB = ? ||\r\n\tB = ? ||"},
        {"EmptyName", "", "AND %FLD_NAME% %FLD_NAME% OR %FLD_NAME%\r\n", "  \r\nAND B B OR B"},
        {"EmptyNameAfterBlanks", "", QString(70, u' ') + "%FLD_NAME%%FLD_NAME% AND%FLD_NAME%",
         QString(140, u' ') + "BB ANDB"},
        {"EmptyNameManyLines", "", "OR" + Lines("\t%FLD_NAME% -\r\n", 30) + "%FLD_NAME%",
         "OR" + Lines("\t -\r\n", 30) + "OR" + Lines("\tB -\r\n", 30) + "B"},
        {"Mixed", "a-$", "AND %FLD_NAME% = ? AND %FLD_NAME%\r\n", "a-$ = ? a-$\r\nAND B = ? AND B"},
        {"BlankAndWord", "$ b", "OR %FLD_NAME%, %FLD_NAME%\r\n", "$ b, $ b\r\nOR B, B"},
        {"AndAtStart", "#", "AND %FLD_NAME% = ?\r\n", "# = ?\r\nAND B = ?"},
        {"OrAtStartNoBlank", "#", "OR%FLD_NAME%", "#ORB"},
        {"AndAtSign", "#", "AND @%FLD_NAME% = @%FLD_NAME%", "AND @# = @#AND @B = @B"},
        {"LowerCaseAcrossLines", "#", " and\t\r\n%FLD_NAME%", " and\t\r\n# and\t\r\nB"},
        {"OrBeforeBlanksAndLines", "--", " OR \r\n\r\n%FLD_NAME% OR \r\n%FLD_NAME%",
         " OR \r\n\r\n-- OR \r\n-- OR \r\n\r\nB OR \r\nB"},
        {"TheValueIsTheJoiner", "AND", "%FLD_NAME% %FLD_NAME% %FLD_NAME%", "ANDB B B"},
        {"TheValueIsOr", " or ", "x %FLD_NAME%%FLD_NAME%", "x   or x BB"},
        {"SignsThenAndThenSigns", "##", "AND " + Lines("-- %FLD_NAME% ++\r\n", 40),
         "AND " + Lines("-- ## ++\r\n", 40) + "AND " + Lines("-- B ++\r\n", 39) + "-- B ++"},
        {"SignsThenOrLate", "#", Lines("( %FLD_NAME% )\r\n", 30) + "OR %FLD_NAME%",
         Lines("( # )\r\n", 30) + "#" + Lines("( B )\r\n", 30) + "OR B"},
        {"LettersBeyondTheFirstPlane", smile, bold + " OR %FLD_NAME% " + smile + " %FLD_NAME%",
         bold + " " + smile + " " + smile + " " + smile + bold + " OR B " + smile + " B"},
        {"PercentBeforeTheWord", "%", "x%AND %FLD_NAME% %FLD_NAME%", "x%AND % %x%AND B B"},
        {"LongWordBefore", "Q", "OR" + QString(40, u'z') + "%FLD_NAME%%FLD_NAME%",
         "OR" + QString(40, u'z') + "QQOR" + QString(40, u'z') + "BB"},
    };
    for (const JoinerCase& c : cases) {
        auto v = MakeVexa({{c.first, "T", "int", "4"}, {"B", "T", "int", "4"}});
        const QString tmpl = "%FOR_EACH_FLD%" + c.body + "%END_FOR%";
        for (const bool plans : {true, false})
            EXPECT_EQ(Gen(tmpl, *v, *DefaultCatalogue(), plans), c.expected) << c.name << " plans " << plans;
    }
}

// The item's word before `p` is the word the plain text gives there.
void ExpectWordAsInText(const clsItemText& it, qsizetype p, const std::string& where) {
    const QString text = it.Text();
    qsizetype ws = -1;
    const QString want = clsNameFormat::GetWordBefore(text, ws, p);
    const clsItemText::Word got = it.WordBefore(p);
    EXPECT_EQ(got.start, ws) << where << " p " << p;
    EXPECT_EQ(got.size, want.size()) << where << " p " << p;
    EXPECT_EQ(got.text, want.size() <= clsItemText::kShortWord ? want : QString()) << where << " p " << p;
}

// The word before a place in an item's text, asked again and again while the
// text changes, is the word the plain text gives there.
TEST(JoinerLookup, TheWordBeforeFollowsEveryChange) {
    {
        // A change right before signs already gone over makes a letter of the
        // first of them: a lone low surrogate gets its high one.
        clsItemText it("x a" + QString(QChar(0xDC00)) + QString(40, u'-'));
        ExpectWordAsInText(it, 45, "before");
        it.Replace(2, 1, QString(QChar(0xD835)), -1);
        ExpectWordAsInText(it, 45, "after");
    }

    const QStringList pieces = {"a", "Z", "9", " ", "   ", "$", "%", "@", "\r\n", "\t", "\u00e9", "\u5b57", "\u00b7",
                                QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001D400"),
                                QString(QChar(0xD835)), QString(QChar(0xDC00)), "AND", "or ", QString(40, u' '),
                                QString(40, u'-'), QString(40, u'z'), "-- $ ++\r\n"};
    QRandomGenerator rng(20240611);
    auto piece = [&] { return pieces[int(rng.bounded(pieces.size()))]; };
    for (int round = 0; round < 400; ++round) {
        QString start;
        for (int i = int(rng.bounded(60)); i > 0; --i)
            start += piece();
        clsItemText it(start);
        qsizetype p = 1;
        for (int step = 0; step < 200; ++step) {
            const QString text = it.Text();
            const auto roll = rng.bounded(10);
            if (roll < 3) {
                const qsizetype pos = rng.bounded(int(text.size()) + 1);
                QString with;
                for (int i = int(rng.bounded(3)); i > 0; --i)
                    with += piece();
                it.Replace(pos, rng.bounded(6), with, -1);
                continue;
            }
            // Mostly onwards, as the rule goes; sometimes back, or anywhere.
            if (roll < 8)
                p = std::min<qsizetype>(p + rng.bounded(40), text.size() + 2);
            else if (roll < 9)
                p = std::max<qsizetype>(1, p - rng.bounded(60));
            else
                p = rng.bounded(int(text.size()) + 3);
            ExpectWordAsInText(it, p, "round " + std::to_string(round) + " step " + std::to_string(step));
            if (HasFailure())
                return;
        }
    }
}
} // namespace
