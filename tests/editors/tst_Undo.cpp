// The undo buffer, driven as the template window drives it, over a box in
// memory and over the rich text box alike: each key or command is an edit in
// which the buffer hears of the key first and the box then changes its text.
#include "QtPrint.h"
#include "TextBuffer.h"
#include "TextRanges.h"
#include "clsRichTextBox.h"
#include "clsUndo.h"

#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// What a box's own Backspace removes: the code point before the caret, or
// the CR LF pair that ends there.
TextRanges::Range PreviousCharacter(const QString& text, qint32 caret) {
    if (caret <= 0)
        return {0, 0};
    if (caret >= 2 && text.mid(caret - 2, 2) == "\r\n")
        return {caret - 2, 2};
    if (caret >= 2 && text.at(caret - 1).isLowSurrogate() && text.at(caret - 2).isHighSurrogate())
        return {caret - 2, 2};
    return {caret - 1, 1};
}

// Plays the window and the box: in each edit the buffer sees the key first,
// then the box does what it does with it.
class Editor {
public:
    using BoxAction = std::function<void(Editor&)>;

    explicit Editor(clsTextBox& b) : box(b) {
        undo.setTxtCtl(&box);
        undo.setColorCode([this](qint32 a, qint32 b) { coloured.emplace_back(a, b); });
    }

    void Type(const QString& s) {
        for (const uint u : s.toUcs4()) {
            const char32_t c = u;
            const clsUndo::Edit edit(undo);
            undo.KeyPress(c);
            box.setSelText(c == U'\r' ? QStringLiteral("\r\n") : QString::fromUcs4(&c, 1));
        }
    }
    // False when the buffer consumed the key. The box does with it what
    // `boxDoes` says, or what a text box does with the key.
    bool Key(int key, Qt::KeyboardModifiers mods = {}, const BoxAction& boxDoes = {}) {
        const clsUndo::Edit edit(undo);
        int code = key;
        undo.KeyDown(code, mods);
        if (code == 0)
            return false;
        if (key == Qt::Key_Backspace)
            undo.KeyPress(8);
        const qint32 caret = box.SelStart();
        if (boxDoes) {
            boxDoes(*this);
            return true;
        }
        switch (key) {
        case Qt::Key_Backspace: Remove(PreviousCharacter(box.Text(), caret)); break;
        case Qt::Key_Delete: Remove(TextRanges::DeleteRange(box.Text(), caret)); break;
        case Qt::Key_Left: box.setSelStart(caret - 1); break;
        case Qt::Key_Right: box.setSelStart(caret + 1); break;
        case Qt::Key_Home: box.setSelStart(box.LineIndex(box.LineFromChar(caret))); break;
        case Qt::Key_PageDown: box.setSelStart(box.TextLength()); break;
        default: break;
        }
        return true;
    }
    // Backspace while the smart-field list is open: the buffer sees only the character.
    void BackspaceInList() {
        const clsUndo::Edit edit(undo);
        undo.UnseenDeletion();
        undo.KeyPress(8);
        Remove(PreviousCharacter(box.Text(), box.SelStart()));
    }
    void Select(qint32 start, qint32 length) {
        box.setSelStart(start);
        box.setSelLength(length);
    }
    // Replaces length characters at start, as the box does on its own.
    void Change(qint32 start, qint32 length, const QString& text) {
        Select(start, length);
        box.setSelText(text);
    }
    void Cut() {
        const clsUndo::Edit edit(undo);
        undo.CutText();
        box.setSelText("");
    }
    // A paste; `after`, when given, is what the window does next in the same
    // step (its recolouring).
    void Paste(const QString& clip, const BoxAction& after = {}) {
        const clsUndo::Edit edit(undo);
        undo.PasteText();
        box.setSelText(clip);
        if (after)
            after(*this);
    }
    void Replace(const QString& text) {
        const clsUndo::Edit edit(undo);
        undo.ReplaceText();
        box.setSelText(text);
    }
    // The pop-up list's insertion: "%" and what followed it become the name.
    void InsertSmartField(qint32 percentAt, const QString& name) {
        const clsUndo::Edit edit(undo);
        undo.SmartField();
        Select(percentAt, box.SelStart() - percentAt);
        box.setSelText(name);
    }

    clsTextBox& box;
    clsUndo undo;
    std::vector<std::pair<qint32, qint32>> coloured;

private:
    void Remove(TextRanges::Range r) {
        if (box.SelLength() == 0)
            Select(r.Start, r.Length);
        box.setSelText("");
    }
};

class Undo : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            edit = std::make_unique<QTextEdit>();
            box = clsRichTextBox::Of(edit.get());
        } else {
            buffer = std::make_unique<TextBuffer>();
            box = buffer.get();
        }
        ed = std::make_unique<Editor>(*box);
    }
    QString Text() const { return box->Text(); }

    std::unique_ptr<QTextEdit> edit;
    std::unique_ptr<TextBuffer> buffer;
    clsTextBox* box = nullptr;
    std::unique_ptr<Editor> ed;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Boxes, Undo, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RichTextBox" : "Buffer"; });

TEST_P(Undo, TypingIsUndoneWordByWordAndRedoneInOrder) {
    ed->Type("abc def");
    EXPECT_TRUE(ed->undo.CanUndo());
    ed->undo.Undo();
    EXPECT_EQ(Text(), "abc ");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(ed->undo.CanUndo());
    ASSERT_TRUE(ed->undo.CanRedo());
    ed->undo.Redo();
    EXPECT_EQ(Text(), "abc ");
    ed->undo.Redo();
    EXPECT_EQ(Text(), "abc def");
    EXPECT_FALSE(ed->undo.CanRedo());
    // The second word's entry stays open: typing extends it.
    ed->Type("g");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "abc ");
    EXPECT_EQ(ed->coloured.back(), std::make_pair(4, 4));
}

TEST_P(Undo, EnterAndBackspaceOverALineBreak) {
    ed->Type("a\r");
    EXPECT_EQ(Text(), "a\r\n");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "");

    ed->Type("ab\r");
    ed->Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(), "ab");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "ab\r\n");
    EXPECT_EQ(box->SelStart(), 4);
}

TEST_P(Undo, BackspaceAtTheStartRecordsNothingButClosesTheOpenEntry) {
    ed->Type("ab");
    ed->Select(0, 0);
    ed->Key(Qt::Key_Backspace);
    EXPECT_EQ(ed->undo.UndoPtr(), 1);
    ed->undo.Undo();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(ed->undo.CanUndo());
}

TEST_P(Undo, CtrlZWithNothingToUndoIsConsumed) {
    EXPECT_FALSE(ed->Key(Qt::Key_Z, Qt::ControlModifier));
    ed->Type("a ");
    EXPECT_TRUE(ed->Key(Qt::Key_Z, Qt::ControlModifier));
}

TEST_P(Undo, TheTenLatestOfTwelveEditsCanBeUndone) {
    for (int i = 0; i < 12; ++i)
        ed->Type(QStringLiteral("%1 ").arg(QChar(u'a' + i)));
    int undone = 0;
    while (ed->undo.CanUndo()) {
        ed->undo.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 10);
    EXPECT_EQ(Text(), "a b ");
}

TEST_P(Undo, ANewEditAfterUndoDropsWhatWasUndone) {
    ed->Type("one two three ");
    ed->undo.Undo();
    ed->undo.Undo();
    EXPECT_EQ(Text(), "one ");
    ed->Type("x");
    EXPECT_FALSE(ed->undo.CanRedo());
    ed->undo.Redo();
    EXPECT_EQ(Text(), "one x");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "one ");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "");
}

TEST_P(Undo, TypingIntoARedoneEntryAlsoDropsWhatWasUndone) {
    ed->Type("ab cd");
    ed->Key(Qt::Key_Left);
    ed->Key(Qt::Key_Right);
    ed->Type("ef");    // "ab cdef": entries "ab ", "cd", "ef"
    ed->undo.Undo();
    ed->undo.Undo();
    EXPECT_EQ(Text(), "ab ");
    ed->undo.Redo();   // "cd" comes back and stays open
    ed->Type("X");
    EXPECT_EQ(Text(), "ab cdX");
    EXPECT_FALSE(ed->undo.CanRedo());
}

TEST_P(Undo, SelectionMovesThatTypingDidNotMakeCloseTheOpenEntry) {
    struct Move {
        const char* name;
        std::function<void(Editor&)> move;
        const char* typed;
        const char* afterFirstUndo;
    };
    const Move moves[] = {
        {"caret placed, as a click or Page Up does", [](Editor& e) { e.Select(0, 0); }, "Xabc def", "abc def"},
        {"Page Down", [](Editor& e) {
             e.Select(0, 0);
             e.Key(Qt::Key_PageDown);
         }, "abc defX", "abc def"},
        {"Select All", [](Editor& e) { e.Select(0, 7); }, "X", "abc def"},
        {"a find hit", [](Editor& e) { e.Select(0, 3); }, "X def", "abc def"},
    };
    for (const auto& m : moves) {
        box->setText("");
        ed = std::make_unique<Editor>(*box);
        ed->Type("abc def");
        m.move(*ed);
        ed->Type("X");
        EXPECT_EQ(Text(), m.typed) << m.name;
        ed->undo.Undo();
        EXPECT_EQ(Text(), m.afterFirstUndo) << m.name;
        ed->undo.Undo();
        EXPECT_EQ(Text(), "abc ") << m.name;
    }
}

TEST_P(Undo, ArrowKeysCloseTheOpenEntry) {
    ed->Type("abc");
    ed->Key(Qt::Key_Left);
    ed->Type("X");
    EXPECT_EQ(Text(), "abXc");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "abc");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "");
}

TEST_P(Undo, DeleteRecordsWhatItRemoves) {
    struct Case {
        const char* name;
        qint32 start, length;
        const char* after;
    };
    const Case cases[] = {
        {"selection", 1, 2, "a\r\ndef"},
        {"one character", 0, 0, "bc\r\ndef"},
        {"a line break", 3, 0, "abcdef"},
    };
    for (const auto& c : cases) {
        box->setText("abc\r\ndef");
        ed = std::make_unique<Editor>(*box);
        ed->Select(c.start, c.length);
        ed->Key(Qt::Key_Delete);
        EXPECT_EQ(Text(), c.after) << c.name;
        ASSERT_TRUE(ed->undo.CanUndo()) << c.name;
        ed->undo.Undo();
        EXPECT_EQ(Text(), "abc\r\ndef") << c.name;
        ed->undo.Redo();
        EXPECT_EQ(Text(), c.after) << c.name;
    }
    // At the end of the text Delete removes and records nothing.
    box->setText("ab");
    ed = std::make_unique<Editor>(*box);
    ed->Select(2, 0);
    ed->Key(Qt::Key_Delete);
    EXPECT_FALSE(ed->undo.CanUndo());
}

// What an entry holds is what the box changed, however much the key seemed
// to ask for: a grapheme, a surrogate pair, a word.
TEST_P(Undo, EachEntryHoldsWhatTheBoxChangedNotWhatTheKeySuggests) {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString thumbWithTone = QString::fromUcs4(U"\U0001F44D\U0001F3FD");
    struct Case {
        const char* name;
        QString text;
        qint32 caret;
        int key;
        Qt::KeyboardModifiers mods;
        Editor::BoxAction boxDoes;
        QString after;
    };
    const Case cases[] = {
        {"Delete of an emoji with its skin tone", "x" + thumbWithTone + "y", 1, Qt::Key_Delete, {},
         [](Editor& e) { e.Change(1, 4, ""); }, "xy"},
        {"Backspace of a surrogate pair", "a" + emoji, 3, Qt::Key_Backspace, {},
         [](Editor& e) { e.Change(1, 2, ""); }, "a"},
        {"Delete of a letter with its accent", "cafe\u0301!", 3, Qt::Key_Delete, {},
         [](Editor& e) { e.Change(3, 2, ""); }, "caf!"},
        {"Ctrl+Backspace of a word", "one tw" + emoji, 8, Qt::Key_Backspace, Qt::ControlModifier,
         [](Editor& e) { e.Change(4, 4, ""); }, "one "},
        {"Ctrl+Delete of a word", "one two", 0, Qt::Key_Delete, Qt::ControlModifier,
         [](Editor& e) { e.Change(0, 4, ""); }, "two"},
    };
    for (const auto& c : cases) {
        box->setText(c.text);
        ed = std::make_unique<Editor>(*box);
        ed->Select(c.caret, 0);
        EXPECT_TRUE(ed->Key(c.key, c.mods, c.boxDoes)) << c.name;
        EXPECT_EQ(Text(), c.after) << c.name;
        ASSERT_TRUE(ed->undo.CanUndo()) << c.name;
        ed->undo.Undo();
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_FALSE(ed->undo.CanUndo()) << c.name;
        ed->undo.Redo();
        EXPECT_EQ(Text(), c.after) << c.name;
    }
}

// Outside an edit the box's changes are nobody's: the colouring's capitals
// between edits, Undo and Redo themselves. Inside one, every change the edit
// brings is part of it, also a change further on (the capitals of a name a
// paste completes).
TEST_P(Undo, AnEditIsWhatTheBoxChangedBetweenItsAnnouncementAndItsEnd) {
    box->setText("%da x %fld%");
    ed->Change(6, 5, "%FLD%");   // capitals while no edit is under way
    EXPECT_FALSE(ed->undo.CanUndo());
    ed->Select(3, 0);
    ed->Paste("te%", [](Editor& e) {
        e.Change(0, 6, "%DATE%");
        e.Change(7, 1, "y");     // clear of the paste: joined through the text between
    });
    EXPECT_EQ(Text(), "%DATE% y %FLD%");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "%da x %FLD%");
    EXPECT_FALSE(ed->undo.CanUndo());
    ed->undo.Redo();
    EXPECT_EQ(Text(), "%DATE% y %FLD%");
    // Announced outside an edit, a key records nothing.
    ed->Select(box->TextLength(), 0);
    ed->undo.KeyPress(u'q');
    box->setSelText("q");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "%da x %FLD%q");
}

TEST_P(Undo, CutPasteAndReplaceAreOneEntryEach) {
    box->setText("abcd");
    ed->Select(1, 2);
    ed->Paste("X\nY");
    EXPECT_EQ(Text(), "aX\r\nYd");
    ed->Select(0, 1);
    ed->Cut();
    ed->Select(0, 1);
    ed->Replace("ZZ");
    EXPECT_EQ(Text(), "ZZ\r\nYd");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "X\r\nYd");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "aX\r\nYd");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "abcd");
    ed->undo.Redo();
    EXPECT_EQ(Text(), "aX\r\nYd");
}

// Changes to many stretches made at once (Replace All) are one entry: Undo
// gives the text back exactly, Redo makes all of it again and closes the
// entry, so typing after it is an entry of its own.
TEST_P(Undo, ChangesToManyStretchesAreOneEntry) {
    box->setText("cat a\r\ncat b cat");
    ed->Select(0, 0);
    ed->Type("x ");
    const QString before = Text();
    const std::vector<TextRanges::Change> changes = {{2, 3, "dog\r\nDOG"}, {9, 3, "d"}, {15, 3, ""}, {18, 0, "!"}};
    const std::vector<QString> removed = {"cat", "cat", "cat", ""};
    const QString after = TextRanges::Changed(before, changes);
    ASSERT_EQ(after, "x dog\r\nDOG a\r\nd b !");
    ed->undo.Record(changes, removed);
    box->setText(after);
    ed->undo.Undo();
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(box->SelStart(), 18);   // behind the last stretch put back
    EXPECT_EQ(ed->coloured.back(), std::make_pair(2, 18));
    ed->undo.Redo();
    EXPECT_EQ(Text(), after);
    EXPECT_EQ(box->SelStart(), static_cast<qint32>(after.size()));
    ed->Type("y");
    ed->undo.Undo();
    EXPECT_EQ(Text(), after);
    ed->undo.Undo();
    EXPECT_EQ(Text(), before);
    ed->undo.Undo();
    EXPECT_EQ(Text(), "cat a\r\ncat b cat");
    EXPECT_FALSE(ed->undo.CanUndo());

    // The owner's way of changing several stretches at once, when it has one.
    std::vector<TextRanges::Change> seen;
    ed->undo.setChangeText([&](const std::vector<TextRanges::Change>& c, qint32 caret) {
        seen = c;
        box->setText(TextRanges::Changed(box->Text(), c));
        box->setSelStart(caret);
    });
    ed->undo.Redo();
    ed->undo.Redo();
    EXPECT_EQ(Text(), after);
    ASSERT_EQ(seen.size(), changes.size());
    EXPECT_EQ(seen[1].Start, 9);
    ed->undo.Undo();
    EXPECT_EQ(Text(), before);
    ASSERT_EQ(seen.size(), changes.size());
    EXPECT_EQ(seen[1].Start, 14);     // behind the first stretch's new text
    EXPECT_EQ(seen[1].Text, "cat");
}

TEST_P(Undo, ASmartFieldInsertionIsOneEntry) {
    ed->Type("ab %ta");
    ed->InsertSmartField(3, "%TABLE_NAME%");
    EXPECT_EQ(Text(), "ab %TABLE_NAME%");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "ab ");
    ed->undo.Redo();
    EXPECT_EQ(Text(), "ab %TABLE_NAME%");
}

TEST_P(Undo, ASmartFieldTypedInsideAWordKeepsTheWordsStart) {
    ed->Type("x%ta");
    ed->InsertSmartField(1, "%TABLE_NAME%");
    ed->Type("y");
    EXPECT_EQ(Text(), "x%TABLE_NAME%y");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "x%TABLE_NAME%");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "");
}

TEST_P(Undo, BackspaceWhileTheListIsOpenComesOffTheOpenEntry) {
    ed->Type("%tax");
    ed->BackspaceInList();
    ed->Type("b");
    EXPECT_EQ(Text(), "%tab");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "");
    // Back past the "%": the entry empties and the next Backspace is an entry of its own.
    box->setText("ab");
    ed = std::make_unique<Editor>(*box);
    ed->Select(2, 0);
    ed->Type("%");
    ed->BackspaceInList();
    ed->BackspaceInList();
    EXPECT_EQ(Text(), "a");
    ed->undo.Undo();
    EXPECT_EQ(Text(), "ab");
    EXPECT_FALSE(ed->undo.CanUndo());
}

TEST_P(Undo, UndoAndRedoRecolourTheRangeTheyChanged) {
    ed->Type("ab cd ");
    ed->undo.Undo();
    EXPECT_EQ(ed->coloured.back(), std::make_pair(3, 3));
    ed->undo.Redo();
    EXPECT_EQ(ed->coloured.back(), std::make_pair(3, 6));
}

TEST(UndoWithoutBox, DoesNothing) {
    clsUndo undo;
    const clsUndo::Edit edit(undo);
    int key = Qt::Key_Backspace;
    undo.KeyDown(key, {});
    undo.KeyPress(u'a');
    undo.CutText();
    undo.Undo();
    undo.Redo();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
}
