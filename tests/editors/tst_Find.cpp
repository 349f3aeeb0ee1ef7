// The find engine: both directions, the region and its wrap, whole words,
// letter case, the guarded target, and the recent-strings lists.
#include "ScriptedMsgBox.h"
#include "QtPrint.h"
#include "TextBuffer.h"
#include "clsFind.h"
#include "clsRegSettings.h"
#include "clsRichTextBox.h"

#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Ends a search that has had at least one hit in its region; kNotFound ends one that had none.
const char* const kRegion = "The specified region has been searched.";
const char* const kNotFound = "Search text is not found.";

// selStart counts from 0, while the results in `hits` count from 1 so that 0 can mean no hit. The
// length of `hits` also sets how many searches are run.
struct SearchCase {
    const char* name;
    const char* text;
    qint32 selStart, selLength;
    const char* find;
    // 0 matches letter case, 1 ignores it.
    qint32 mode;
    bool word;
    bool forward;
    std::vector<qint32> hits;   // results of successive searches
    const char* lastMessage;    // "" for none
};

class Find : public ::testing::Test {
protected:
    Find() { settings->setAppName("Trevonic.Quillmaker\\Version1"); }
    QTemporaryDir dir;
    // The comma expression makes setPath run between the building of `dir` and of `settings`, so
    // the settings go to the temporary folder. Moving these members would break that order.
    bool pathSet = (QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()), true);
    std::shared_ptr<clsRegSettings> settings = std::make_shared<clsRegSettings>();
    // Declared after `settings`, which it is built from.
    clsFind finder{settings};
    ScriptedMsgBox msgs;
};

} // namespace

TEST_F(Find, Searches) {
    // In the first row "ab" stands at 0, 3 and 6, giving 1, 4, 7; the fourth search ends the
    // region with 0 and the fifth starts again at 1. Started at 3, the second row gives 4 and 7,
    // wraps to 1, then ends.
    const SearchCase cases[] = {
        {"forwards through the region and round again", "ab ab ab", 0, 0, "ab", 1, false, true, {1, 4, 7, 0, 1}, kRegion},
        {"from the middle, wrapping to the hits before the first", "ab ab ab", 3, 0, "ab", 1, false, true, {4, 7, 1, 0}, kRegion},
        {"nothing anywhere", "abc", 1, 0, "zz", 1, false, true, {0}, kNotFound},
        {"a selection equal in any case is stepped over", "AB ab", 0, 2, "ab", 0, false, true, {4}, ""},
        {"match case", "ab AB", 0, 0, "AB", 0, false, true, {4}, ""},
        {"ignore case", "ab AB", 0, 0, "AB", 1, false, true, {1}, ""},
        {"a one-character text cycles", "a a", 0, 0, "a", 1, false, true, {1, 3, 1, 3}, ""},
        {"whole words at the start of every line", "x\r\nword\r\nword", 0, 0, "word", 1, true, true, {4, 10, 0}, kRegion},
        {"whole words behind a tab", "\tword", 0, 0, "word", 1, true, true, {2}, ""},
        {"whole words in parentheses forwards", "f(word)", 0, 0, "word", 1, true, true, {3}, ""},
        {"a word with one more letter is no word", "words", 0, 0, "word", 1, true, true, {0}, kNotFound},
        {"a search where every occurrence fails ends", "aaaa", 0, 0, "a", 1, true, true, {0}, kNotFound},
        {"backwards through the region", "ab ab ab", 8, 0, "ab", 1, false, false, {7, 4, 1, 0}, kRegion},
        {"backwards without a region does not wrap", "xx ab", 0, 0, "ab", 1, false, false, {0}, kNotFound},
        {"backwards: whole words at the start of a line", "a\r\nword", 7, 0, "word", 1, true, false, {4}, ""},
        {"backwards: whole words behind a tab", "\tword", 5, 0, "word", 1, true, false, {2}, ""},
        {"backwards: parentheses are no delimiters", "f(word)", 7, 0, "word", 1, true, false, {0}, kNotFound},
    };
    for (const auto& c : cases) {
        TextBuffer box(QString::fromLatin1(c.text));
        box.setSelStart(c.selStart);
        box.setSelLength(c.selLength);
        // A finder per row, so no anchor or found flag carries over from the row before.
        clsFind f(settings);
        f.setFindControl(&box);
        f.setFindStr(QString::fromLatin1(c.find));
        f.setFindMode(c.mode);
        f.setFindWord(c.word);
        msgs.shown.clear();
        std::vector<qint32> hits;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            const qint32 p = c.forward ? f.FindNext() : f.FindPrev();
            hits.push_back(p);
            if (p > 0) {
                EXPECT_EQ(box.SelStart(), p - 1) << c.name;
                // Case is ignored here even for the match-case rows; their expected positions are
                // what prove the case was respected.
                EXPECT_EQ(box.SelText().compare(QString::fromLatin1(c.find), Qt::CaseInsensitive), 0) << c.name;
            }
        }
        EXPECT_EQ(hits, c.hits) << c.name;
        // Only the last message counts, and a row without one compares as an empty string.
        EXPECT_EQ(msgs.shown.isEmpty() ? QString() : msgs.shown.last().prompt, QString::fromLatin1(c.lastMessage)) << c.name;
        if (!msgs.shown.isEmpty()) {
            EXPECT_EQ(msgs.shown.last().buttons, vbExclamation) << c.name;
        }
    }
}

// The finder is put by hand into the middle of a search that has had a hit at 3. The miss must
// clear the anchor and the found flag, so that the next search opens a new region.
TEST_F(Find, ASearchWithoutAHitLeavesTheSelectionAndEndsTheRegion) {
    TextBuffer box("one two");
    box.setSelStart(2);
    box.setSelLength(3);
    finder.setFindControl(&box);
    finder.setFindStr("zz");
    finder.setAnchorPos(3);
    finder.setFoundOne(true);
    // With prompting off, the result 0 is the only sign of the miss.
    finder.setDoPrompt(false);
    EXPECT_EQ(finder.FindNext(), 0);
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_EQ(box.SelStart(), 2);
    EXPECT_EQ(box.SelLength(), 3);
    EXPECT_EQ(finder.AnchorPos(), 0);
    EXPECT_FALSE(finder.FoundOne());
}

// Setting the same target again, or null, keeps the region; setting a different box drops it. Null
// comes between the two boxes to show that it is the new box that resets.
TEST_F(Find, AnotherTargetStartsAfresh) {
    TextBuffer a("x ab"), b("ab");
    finder.setFindStr("ab");
    finder.setFindControl(&a);
    EXPECT_EQ(finder.FindNext(), 3);
    EXPECT_EQ(finder.AnchorPos(), 3);
    finder.setFindControl(&a);
    EXPECT_EQ(finder.AnchorPos(), 3);
    finder.setFindControl(nullptr);
    EXPECT_TRUE(finder.FoundOne());
    EXPECT_EQ(finder.AnchorPos(), 3);
    finder.setFindControl(&b);
    EXPECT_FALSE(finder.FoundOne());
    EXPECT_EQ(finder.AnchorPos(), 0);
    EXPECT_EQ(finder.FindNext(), 1);
}

// The finder must notice by itself that its target is gone, since nobody calls setFindControl when
// the editor is deleted.
TEST_F(Find, TheTargetsWindowClosingLeavesNothingToSearch) {
    auto edit = std::make_unique<QTextEdit>();
    clsRichTextBox* box = clsRichTextBox::Of(edit.get());
    box->setText("ab\r\nab");
    finder.setFindControl(box);
    finder.setFindStr("ab");
    EXPECT_EQ(finder.FindNext(), 1);
    // The line break counts as two characters, so the second "ab" starts at 4, which is result 5.
    EXPECT_EQ(finder.FindNext(), 5);
    EXPECT_EQ(box->SelStart(), 4);
    edit.reset();
    EXPECT_EQ(finder.FindControl(), nullptr);
    EXPECT_EQ(finder.FindNext(), 0);
    EXPECT_EQ(finder.FindPrev(), 0);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// No search text is set at all, so both directions must return 0, with whole words on as well.
TEST_F(Find, AnEmptySearchTextFindsNothing) {
    TextBuffer box("abc");
    finder.setFindControl(&box);
    finder.setFindWord(true);
    EXPECT_EQ(finder.FindNext(), 0);
    EXPECT_EQ(finder.FindPrev(), 0);
}

namespace {
// `list` is what the box offers before the save; `after` is what both the box and the stored items
// must hold, newest first.
struct MRUCase {
    const char* name;
    QStringList list;
    QString typed;
    QStringList after;
};
QStringList Items(const QComboBox& c) {
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}
} // namespace

TEST_F(Find, SaveMRU) {
    // Ten entries fill the list: saving "new" over s1 to s10 leaves new, s1 to s9.
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("s%1").arg(i);
    const MRUCase cases[] = {
        {"into an empty list", {}, "abc", {"abc"}},
        {"already at the top", {"abc", "x"}, "abc", {"abc", "x"}},
        {"a lower entry moves up", {"x", "abc", "y"}, "abc", {"abc", "x", "y"}},
        {"a lower entry in another case is replaced", {"x", "ABC"}, "abc", {"abc", "x"}},
        {"the top entry in another case is replaced", {"ABC", "x"}, "abc", {"abc", "x"}},
        {"a full list drops its last entry", ten, "new", QStringList{"new"} + ten.mid(0, 9)},
    };
    for (const auto& c : cases) {
        // Clears the items of the row before, which could otherwise pass for this row's.
        settings->DeleteSetting("FIND", QString());
        QComboBox box;
        box.setEditable(true);
        box.addItems(c.list);
        // Comes after addItems, because filling an empty combo box selects its first entry and
        // would overwrite the typed text.
        box.setEditText(c.typed);
        finder.SaveMRU(&box, "FIND");
        EXPECT_EQ(Items(box), c.after) << c.name;
        EXPECT_EQ(box.currentText(), c.typed) << c.name;
        // value(i) gives an empty string past the end of `after`, so the keys beyond the list are
        // checked to be empty too.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(settings->GetSetting("FIND", QStringLiteral("Item%1").arg(i + 1)), c.after.value(i)) << c.name << i;
    }
}

// On hold, neither the box's list nor the stored items change.
TEST_F(Find, SaveMRUHeldWritesNothing) {
    QComboBox box;
    box.setEditable(true);
    box.setEditText("abc");
    finder.setHoldMRUUpdate(true);
    finder.SaveMRU(&box, "REPLACE");
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(settings->GetSetting("REPLACE", "Item1"), "");
}

TEST_F(Find, LoadMRUAppendsTheNonBlankStringsInKeyOrder) {
    // Eleven items are stored, but loading stops at Item10; with Item2 blanked below, nine strings
    // arrive behind the entry already there.
    for (int i = 1; i <= 11; ++i)
        settings->SaveSetting("REPLACE", QStringLiteral("Item%1").arg(i), QStringLiteral("r%1").arg(i));
    settings->SaveSetting("REPLACE", "Item2", "   ");
    QComboBox box;
    box.addItem("kept");
    finder.LoadMRU(&box, "REPLACE");
    EXPECT_EQ(Items(box), (QStringList{"kept", "r1", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"}));

    // A blank search text is stored but not loaded back.
    QComboBox find;
    find.setEditable(true);
    find.setEditText("  ");
    finder.SaveMRU(&find, "FIND");
    EXPECT_EQ(settings->GetSetting("FIND", "Item1"), "  ");
    QComboBox reopened;
    finder.LoadMRU(&reopened, "FIND");
    EXPECT_EQ(reopened.count(), 0);
}
