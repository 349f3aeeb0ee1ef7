// Smart-field colouring, the pending line recolouring and block indenting.
#include "ScriptedMsgBox.h"
#include "SmartFieldColouring.h"
#include "QtPrint.h"
#include "TextBuffer.h"
#include "clsRichTextBox.h"
#include "clsSFColouring.h"
#include "clsUndo.h"
#include "colSFs.h"

#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The order of the names matters: SFOccurrences reports its finds in catalogue order, not in text
// order.
std::shared_ptr<colSFs> Catalogue(const QStringList& names) {
    auto sfs = std::make_shared<colSFs>();
    for (const QString& n : names)
        sfs->Add(n);
    return sfs;
}

// The two styles differ in family, size, weight and colour, so ExpectStyle can tell them apart by
// each property. Every call builds equal values, which lets a test compare against a fresh copy.
SFStyles Styles() {
    SFStyles s;
    s.NormalFont = QFont("DejaVu Sans Mono");
    s.NormalFont.setPointSizeF(10);
    s.NormalColor = Qt::black;
    s.SFFont = QFont("DejaVu Sans");
    s.SFFont.setPointSizeF(12);
    s.SFFont.setBold(true);
    s.SFColor = QColor(0, 0, 128);
    return s;
}

using Occ = std::vector<std::pair<qint32, qint32>>;
Occ Pairs(const std::vector<General::SFOccurrence>& v) {
    Occ out;
    for (const auto& o : v)
        out.emplace_back(o.Start, o.Length);
    return out;
}

} // namespace

// A name counts when it starts inside the range and at least two characters before its end, even
// if it runs past that end. In "x%FLD%" the name starts at 1: end 2 leaves it out, end 3 takes it
// in. Occurrences of one name may not overlap, but different names may: %TABLE_NAME% and its
// beginning %TABLE are both found at 0.
TEST(SFOccurrences, TheOccurrenceRule) {
    const auto sfs = Catalogue({"%FLD%", "%TABLE_NAME%", "%TABLE"});
    struct Case {
        const char* name;
        const char* text;
        qint32 start, end;
        Occ expected;
    };
    const Case cases[] = {
        {"any letter case", "a %fld% b", 0, 9, {{2, 5}}},
        {"catalogue order, then each name's occurrences in turn", "%table_name% %FLD% %fld%", 0, 24,
         {{13, 5}, {19, 5}, {0, 12}, {0, 6}}},
        {"before the range", "%FLD% x", 1, 7, {}},
        {"first character on the last character of the range", "x%FLD%", 0, 2, {}},
        {"two or more before the end, reaching past it", "x%FLD%", 0, 3, {{1, 5}}},
        {"at the range's start", "x %FLD%", 2, 4, {{2, 5}}},
        {"occurrences of one name do not overlap", "%FLD%FLD%", 0, 9, {{0, 5}}},
        {"an empty range", "%FLD%", 0, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pairs(General::SFOccurrences(QString::fromLatin1(c.text), sfs.get(), c.start, c.end)), c.expected)
            << c.name;
    EXPECT_TRUE(General::SFOccurrences("%FLD%", nullptr, 0, 5).empty());
    // An empty name could match at every position, so it must yield nothing. A missing catalogue
    // is no error either, unlike the reversed range below, which throws.
    EXPECT_TRUE(General::SFOccurrences("%FLD%", Catalogue({""}).get(), 0, 5).empty());
    EXPECT_ANY_THROW(General::SFOccurrences("%FLD%", sfs.get(), 3, 2));
}

namespace {
// Works on a real QTextEdit, since fonts, colours and scrolling are checked. The edit is declared
// before box because members are initialised in that order and box is made from it.
class Colouring : public ::testing::Test {
protected:
    Colouring() : box(clsRichTextBox::Of(&edit)) {
        edit.resize(300, 150);
        edit.show();
    }
    // Reads the style by selecting the range, so the caret and selection of the test are lost.
    // Check SelStart and SelLength before calling it.
    void ExpectStyle(qint32 start, qint32 length, bool sf, const char* what) {
        box->setSelStart(start);
        box->setSelLength(length);
        const SFStyles s = Styles();
        EXPECT_EQ(box->SelColor(), sf ? s.SFColor : s.NormalColor) << what;
        EXPECT_EQ(box->SelFontName(), sf ? s.SFFont.family() : s.NormalFont.family()) << what;
        EXPECT_EQ(box->SelBold(), sf) << what;
        EXPECT_DOUBLE_EQ(box->SelFontSize(), sf ? 12 : 10) << what;
    }

    QTextEdit edit;
    clsRichTextBox* box;
    std::shared_ptr<colSFs> sfs = Catalogue({"%FLD_NAME%", "%TABLE_NAME%"});
};
} // namespace

// Names match in any letter case and are replaced by the catalogue's spelling, which has the same
// length, so positions after them hold. The first name covers 7 to 16, the second 23 to 34. The
// selection of two characters at 3 must come back although the whole text was worked on.
TEST_F(Colouring, NamesGetTheSmartFieldStyleAndCapitals) {
    box->setText("select %fld_name% from %Table_Name%\r\nx");
    box->setSelStart(3);
    box->setSelLength(2);
    General::HighLightSF(*box, sfs.get(), 0, box->TextLength(), Styles());
    EXPECT_EQ(box->Text(), "select %FLD_NAME% from %TABLE_NAME%\r\nx");
    EXPECT_EQ(box->SelStart(), 3);
    EXPECT_EQ(box->SelLength(), 2);
    ExpectStyle(0, 7, false, "text before");
    ExpectStyle(7, 10, true, "first name");
    ExpectStyle(17, 6, false, "text between");
    ExpectStyle(23, 12, true, "second name");
}

// The "x" typed at 4 makes 11 characters that match no name. Colouring must therefore also set the
// rest of the range to the normal style, or the broken name would keep its old look.
TEST_F(Colouring, RecolouringTurnsWhatIsNoLongerANameNormal) {
    box->setText("%FLD_NAME%");
    General::HighLightSF(*box, sfs.get(), 0, 10, Styles());
    box->setSelStart(4);
    box->setSelText("x");
    General::HighLightSF(*box, sfs.get(), 0, box->TextLength(), Styles());
    ExpectStyle(0, 11, false, "broken name");
    General::HighLightSF(*box, nullptr, 0, 0, Styles());   // no catalogue, empty range: nothing changes
    EXPECT_EQ(box->Text(), "%FLDx_NAME%");
}

TEST_F(Colouring, TheViewStaysWhereItWas) {
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("%fld_name% line %1").arg(i);
    box->setText(lines.join("\r\n"));
    box->setSelStart(box->LineIndex(40) + 2);
    // LineScroll takes a distance, not a line number, hence the subtraction.
    box->LineScroll(40 - box->FirstVisibleLine());
    const qint32 first = box->FirstVisibleLine();
    ASSERT_GT(first, 0);
    General::HighLightSF(*box, sfs.get(), 0, box->TextLength(), Styles());
    EXPECT_EQ(box->FirstVisibleLine(), first);
    EXPECT_EQ(box->SelStart(), box->LineIndex(40) + 2);
}

// In the range 17 to 31 the name at 16 starts too early and stays as it is, while the one at 29
// starts two before the end and is capitalised whole, up to 39. With 29 as the end it is out
// again.
TEST_F(Colouring, ARangeInsideTheTextTakesOnlyTheNamesThatStartInIt) {
    // Line 1 starts at 14; its names at 16 and 29, the next line's at 41.
    const QString text = "%fld_name% a\r\nb %fld_name% c %fld_name%\r\n%fld_name%";
    struct {
        qint32 start, end;
        const char* after;
    } cases[] = {
        {16, 31, "%fld_name% a\r\nb %FLD_NAME% c %FLD_NAME%\r\n%fld_name%"},
        {17, 31, "%fld_name% a\r\nb %fld_name% c %FLD_NAME%\r\n%fld_name%"},   // the last reaches past the end
        {17, 29, "%fld_name% a\r\nb %fld_name% c %fld_name%\r\n%fld_name%"},   // one starting at the end is not in it
        {30, 41, "%fld_name% a\r\nb %fld_name% c %fld_name%\r\n%fld_name%"},
        {30, 43, "%fld_name% a\r\nb %fld_name% c %fld_name%\r\n%FLD_NAME%"},
    };
    for (const auto& c : cases) {
        box->setText(text);
        General::HighLightSF(*box, sfs.get(), c.start, c.end, Styles());
        EXPECT_EQ(box->Text(), c.after) << c.start << "-" << c.end;
    }
    box->setText(text);
    General::HighLightSF(*box, sfs.get(), 17, 31, Styles());
    // The part of the range in front of the name gets the normal style, even inside the name cut
    // off at 16, and the name at 29 is styled to its last character, beyond the range.
    ExpectStyle(17, 12, false, "the range before its name");
    ExpectStyle(29, 10, true, "the name reaching past the range");
}

// The start lies behind the end, which makes SFOccurrences throw. HighLightSF must not let that
// out: it ends in one message, with the text untouched.
TEST_F(Colouring, AFailureIsLoggedAndTheTextKept) {
    ScriptedMsgBox msgs;
    box->setText("%fld_name%");
    General::HighLightSF(*box, sfs.get(), 5, 2, Styles());
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(box->Text(), "%fld_name%");
}

// Indenting puts one tab before each line, and outdenting takes at most one tab from the very
// start of each. A tab behind a space therefore stays. With nothing selected the result is a
// single tab.
TEST(MultiTab, IndentAndOutdentText) {
    struct Case {
        const char* selected;
        bool outdent;
        const char* result;
    };
    const Case cases[] = {
        {"ab\r\nc", false, "\tab\r\n\tc"},
        {"\tab\r\n\tc", true, "ab\r\nc"},
        {"ab\r\n", false, "\tab\r\n"},         // no tab behind a break that ends the selection
        {"ab\r\ncd", true, "ab\r\ncd"},        // nothing to take away
        {"\t\tab\r\n \tc", true, "\tab\r\n \tc"},
        {"", false, "\t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(General::MultiTabText(QString::fromLatin1(c.selected), c.outdent), QString::fromLatin1(c.result))
            << c.selected << (c.outdent ? " out" : " in");
}

// The block starts at 3, behind "x" and its CR LF, and grows from 5 characters to 7 with the two
// tabs. TextBuffer drops the selection whenever text is set, so MultiTab has to select the new
// block itself; otherwise the call with Shift would not find the same lines.
TEST(MultiTab, TheBlockStaysSelected) {
    TextBuffer box("x\r\nab\r\nc\r\ny");
    box.setSelStart(3);
    box.setSelLength(5);   // "ab\r\nc"
    General::MultiTab(box, Qt::NoModifier);
    EXPECT_EQ(box.Text(), "x\r\n\tab\r\n\tc\r\ny");
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelText(), "\tab\r\n\tc");
    General::MultiTab(box, Qt::ShiftModifier);
    EXPECT_EQ(box.Text(), "x\r\nab\r\nc\r\ny");
    EXPECT_EQ(box.SelText(), "ab\r\nc");
}

// The character codes and the key codes are judged apart. Return gives None as character 13 but
// CaretLine as a key, so it does not also count as an edit of the line. Code 0xe9, above 127,
// marks nothing.
TEST(LineMarks, WhatMarksAndWhatRecolours) {
    EXPECT_EQ(LineMarkForKeyPress(8), eLineMark::Mark);
    EXPECT_EQ(LineMarkForKeyPress(9), eLineMark::Mark);
    EXPECT_EQ(LineMarkForKeyPress(u'a'), eLineMark::Mark);
    EXPECT_EQ(LineMarkForKeyPress(127), eLineMark::Mark);
    EXPECT_EQ(LineMarkForKeyPress(13), eLineMark::None);
    EXPECT_EQ(LineMarkForKeyPress(0xe9), eLineMark::None);
    EXPECT_EQ(LineMarkForKeyDown(Qt::Key_Delete), eLineMark::Mark);
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_Return, Qt::Key_Enter,
                    Qt::Key_PageDown, Qt::Key_PageUp})
        EXPECT_EQ(LineMarkForKeyDown(key), eLineMark::CaretLine) << key;
    EXPECT_EQ(LineMarkForKeyDown(Qt::Key_Left), eLineMark::None);
    EXPECT_EQ(LineMarkForKeyDown(Qt::Key_Right), eLineMark::None);
}

// MarkEdit remembers the caret position, and HighLightLine(true) recolours the line of that
// position, not the one the caret has reached since. The hold callback gets true and then false
// around a recolouring, and is not called when nothing is pending.
TEST_F(Colouring, APendingEditRecoloursItsOwnLine) {
    std::vector<bool> holds;
    clsSFColouring colouring(box, Styles());
    colouring.setSFs(sfs);
    colouring.setHoldEditStatus([&](bool on) { holds.push_back(on); });
    box->setText("%fld_name%\r\n%fld_name%");
    colouring.HighLightLine(false);
    EXPECT_EQ(box->Text(), "%fld_name%\r\n%fld_name%");   // nothing pending: nothing done
    EXPECT_TRUE(holds.empty());

    box->setSelStart(3);
    colouring.MarkEdit();
    EXPECT_TRUE(colouring.LineChanged());
    EXPECT_EQ(colouring.LinePos(), 3);
    box->setSelStart(15);   // a click on the second line
    colouring.HighLightLine(true);
    EXPECT_EQ(box->Text(), "%FLD_NAME%\r\n%fld_name%");
    EXPECT_FALSE(colouring.LineChanged());
    EXPECT_EQ(box->SelStart(), 15);
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));

    // The recolouring above cleared the pending mark, so without a new one the next call would do
    // nothing.
    colouring.MarkEdit();
    colouring.HighLightLine(false);   // the caret's line
    EXPECT_EQ(box->Text(), "%FLD_NAME%\r\n%FLD_NAME%");
}

// Text typed at 10, right behind the name, would take over the name's style. MarkEdit has to come
// before the insertion, as it sets the insertion point to normal.
TEST_F(Colouring, MarkingNextToANameGivesTheInsertionPointTheNormalStyle) {
    clsSFColouring colouring(box, Styles());
    colouring.setSFs(sfs);
    box->setText("%FLD_NAME%");
    colouring.ColorCode(0, 10);
    box->setSelStart(10);
    EXPECT_EQ(box->SelColor(), Styles().SFColor);
    colouring.MarkEdit();
    box->setSelText("x");
    ExpectStyle(10, 1, false, "typed behind the name");
    ExpectStyle(0, 10, true, "the name");
}

// The paste replaces "b" at 14 and its lone LF becomes CR LF: 14 characters, 2 for the break and
// "y" put the caret at 31. The lowercase names on the lines before and after show that only the
// pasted lines are recoloured.
TEST_F(Colouring, APasteIsInsertedAndItsLinesRecoloured) {
    clsSFColouring colouring(box, Styles());
    colouring.setSFs(sfs);
    box->setText("a %fld_name%\r\nb\r\nc %fld_name%");
    box->setSelStart(14);
    box->setSelLength(1);   // "b"
    colouring.ColorCodePaste("x %table_name%\ny");
    EXPECT_EQ(box->Text(), "a %fld_name%\r\nx %TABLE_NAME%\r\ny\r\nc %fld_name%");
    EXPECT_EQ(box->SelStart(), 31);
    ExpectStyle(16, 12, true, "pasted name");
}

// clsUndo hands the range it changed to the callback, which colours it again. The name was in
// capitals before the cut already, so the style checks are what show the recolouring.
TEST_F(Colouring, UndoRecoloursWhatItPutsBack) {
    clsSFColouring colouring(box, Styles());
    colouring.setSFs(sfs);
    clsUndo undo([&](qint32 a, qint32 b) { colouring.ColorCode(a, b); });
    undo.setTxtCtl(box);
    box->setText("x %fld_name% y");
    colouring.ColorCode(0, box->TextLength());
    box->setSelStart(2);
    box->setSelLength(10);
    {
        // The Edit object spans the whole change and ends with the block, before Undo runs.
        // CutText is called while the name is still selected.
        const clsUndo::Edit edit(undo);
        undo.CutText();
        box->setSelText("");
    }
    undo.Undo();
    EXPECT_EQ(box->Text(), "x %FLD_NAME% y");
    EXPECT_EQ(box->SelStart(), 12);
    ExpectStyle(2, 10, true, "the name put back");
    ExpectStyle(12, 2, false, "the text behind it");
}
