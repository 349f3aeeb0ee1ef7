// The template editor window, driven as a user drives it: keys and clicks in
// its text box, the commands through the dispatcher, the save prompt answered
// from a script.
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsPrinter.h"
#include "clsRichTextBox.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsUndo.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBlock>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// The same blue as SFTextColor in the fixture, which keeps red in the lowest byte: 0x800000 is
// blue 128, red and green 0. The two must change together.
const QColor kSFColor(0, 0, 128);
const QColor kNormalColor(0, 0, 0);

// Each test gets its own main window and a library with six smart field names and one template,
// "Orders". Open shows that template's text in an editor window; Type, Key and Select act on it as
// a user would, and Command goes through the toolbar. Message boxes are answered from `box` and
// file dialogs from `dialogs`, so a test must set the answers before the step that asks.
class TmplEditor : public ::testing::Test {
protected:
    TmplEditor() {
        app.NormalTextFont = QFont("DejaVu Sans Mono");
        app.NormalTextFont.setPointSizeF(10);
        app.SFTextFont = QFont("DejaVu Sans Mono");
        app.SFTextFont.setPointSizeF(10);
        app.SFTextFont.setBold(true);
        // Both styles differ in weight as well as colour, which lets Styles check the two
        // together.
        app.NormalTextColor = 0;          // black
        app.SFTextColor = 0x800000;       // &H800000, dark blue
        app.MainForm = new mdfMain();
        // The form takes ownership of the scripted dialog; the plain pointer kept in `dialogs` is
        // for setting answers and is good only as long as the form holds it.
        auto dialog = std::make_unique<clsScriptedCommonDialog>(app.MainForm);
        dialogs = dialog.get();
        app.MainForm->cdlgMain = std::move(dialog);
        app.MainForm->resize(1000, 700);
        app.MainForm->show();
        QApplication::setActiveWindow(app.MainForm);
        // Keys and focus checks need an active window, so the tests start only once the form has
        // become active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainForm));

        lib = std::make_shared<clsTmplLib>();
        lib->setName("Forms");
        // Added out of order on purpose: the list is expected sorted. Several tests rely on there
        // being six names, with "%DATE%" first and "%TABLE_NAME%" the first to match "%TA".
        for (const char* n : {"%TABLE_NAME%", "%FLD_NAME%", "%TABLE_OWNER%", "%FOR_EACH_FLD%", "%END_FOR%", "%DATE%"})
            lib->SFs()->Add(n);
        lib->NewTmpl("Orders");
        tmpl = lib->Tmpls()->Item("Orders");
    }
    // The body runs before the members are destroyed, so the library, the template and the
    // scripted answers still exist while the application is shut down.
    ~TmplEditor() override { app.Abandon(); }

    // Sets the template's text before the window opens, since the window takes its text from the
    // template. The events handled at the end let the window settle, and also let idle colouring
    // begin; BigTmpl::OpenBig leaves them out for that reason.
    mdcTmpl* Open(const QString& text) {
        tmpl->setText(text);
        mdcTmpl* w = mdcTmpl::OpenNew(lib, tmpl);
        w->txtTmpl->setFocus();
        QApplication::processEvents();
        return w;
    }
    static clsRichTextBox& Box(mdcTmpl* w) { return *w->Box(); }
    static void Type(mdcTmpl* w, const QString& keys) { QTest::keyClicks(w->txtTmpl, keys); }
    static void Key(mdcTmpl* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w->txtTmpl, key, mods);
    }
    static void Select(mdcTmpl* w, qint32 start, qint32 length) {
        Box(w).setSelStart(start);
        Box(w).setSelLength(length);
    }
    // Reads the colour by selecting the one character and then puts the old selection back. The
    // caret really moves meanwhile, which can close an open name list, and pending colouring is
    // completed first. To see colours without these effects, use BigTmpl::DocColour or Styles.
    static QColor ColourAt(mdcTmpl* w, qint32 pos) {
        clsRichTextBox& b = Box(w);
        const qint32 s = b.SelStart(), l = b.SelLength();
        b.setSelStart(pos);
        b.setSelLength(1);
        const QColor c = b.SelColor();
        b.setSelStart(s);
        b.setSelLength(l);
        return c;
    }
    // Takes the same way as a click on the toolbar, so the main form has to find the active window
    // for itself.
    void Command(const char* id) { app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id)); }

    // Members are built in this order and destroyed in reverse: the surroundings and the message
    // box script are there before `app` and outlast it.
    TempSurroundings env;
    ScriptedMsgBox box;
    clsApp app;
    clsScriptedCommonDialog* dialogs = nullptr;
    std::shared_ptr<clsTmplLib> lib;
    std::shared_ptr<clsTmpl> tmpl;
};

} // namespace

TEST_F(TmplEditor, OpeningShowsTheColouredTextUnchangedWithItsCaption) {
    mdcTmpl* w = Open("Select %table_name%\r\nfrom x");
    EXPECT_EQ(Box(w).Text(), "Select %TABLE_NAME%\r\nfrom x");
    // "Select " is seven characters long, so 7 is the opening percent sign.
    EXPECT_EQ(ColourAt(w, 7), kSFColor);
    EXPECT_EQ(ColourAt(w, 2), kNormalColor);
    EXPECT_FALSE(w->Dirty());
    EXPECT_EQ(w->Window()->windowTitle(), "Orders - Library: Forms");
    EXPECT_EQ(app.MainForm->mdiArea->activeSubWindow(), w->Window());
    EXPECT_EQ(w->lstSF->count(), 6);
    EXPECT_EQ(w->lstSF->item(0)->text(), "%DATE%");   // sorted
    // It reaches to 15 pixels short of the documents area's right and bottom edges.
    const QSize area = app.MainForm->mdiArea->viewport()->size();
    // QRect::right() is the last pixel inside, one less than left plus width; hence the 1 added
    // here and below.
    EXPECT_EQ(w->Window()->geometry().right() + 1, area.width() - 15);
    EXPECT_EQ(w->Window()->geometry().bottom() + 1, area.height() - 15);
}

// A library name that is a path shows as its bare file name without folder or extension. A blank
// template name becomes "New Template", and a blank library name drops the library part; names of
// spaces alone count as blank.
TEST_F(TmplEditor, Captions) {
    struct Case {
        QString lib, tmpl, caption;
    } cases[] = {
        {"Forms", "Orders", "Orders - Library: Forms"},
        {"/home/u/Templates/Forms.qtl", "Orders", "Orders - Library: Forms"},
        {"Forms", "  ", "New Template - Library: Forms"},
        {"", "Orders", "Orders"},
        {" ", "", "New Template"},
    };
    mdcTmpl* w = Open("");
    for (const Case& c : cases) {
        lib->setName(c.lib);
        tmpl->setName(c.tmpl);
        // The names are changed behind the window's back, so the caption is asked for anew each
        // time.
        w->DisplayCaption();
        EXPECT_EQ(w->Window()->windowTitle(), c.caption) << c.lib.toStdString() << "/" << c.tmpl.toStdString();
    }
}

TEST_F(TmplEditor, ATypedLowerCaseSmartFieldIsCapitalisedAndColouredWhenTheCaretLeavesItsLine) {
    // The first line is empty and the caret starts on it; the second is there for the Down key to
    // move to.
    mdcTmpl* w = Open("\r\nend");
    Type(w, "x ");
    Type(w, "%");
    ASSERT_TRUE(w->PopUpVisible());
    // With the list open, Esc closes only the list; the "%" stays in the text. Without this, later
    // keys such as Down would go to the list.
    Key(w, Qt::Key_Escape);
    EXPECT_FALSE(w->PopUpVisible());
    // The closing "%" opens the list again; Esc leaves it.
    Type(w, "fld_name%");
    Key(w, Qt::Key_Escape);
    Type(w, " y");
    // Still as typed while the caret stays on the line.
    EXPECT_EQ(Box(w).Text(), "x %fld_name% y\r\nend");
    Key(w, Qt::Key_Down);
    EXPECT_EQ(Box(w).Text(), "x %FLD_NAME% y\r\nend");
    EXPECT_EQ(ColourAt(w, 2), kSFColor);
    // The name fills positions 2 to 11, the space is at 12 and the "y" at 13.
    EXPECT_EQ(ColourAt(w, 13), kNormalColor);
    EXPECT_TRUE(w->Dirty());
}


// A name typed out to its closing "%" leaves the list open behind it; leaving
// the line closes the list and recolours the line all the same.
TEST_F(TmplEditor, ANameEndedWhileTheListIsOpenIsColouredWhenTheCaretLeavesItsLine) {
    // Added before the window opens, so that the third name typed below is a known one as well.
    lib->SFs()->Add("%FLD_TYPE%");
    mdcTmpl* w = Open("");
    Type(w, "x = %fld_name%;");
    ASSERT_TRUE(w->PopUpVisible());
    // Enter with the list open breaks the line and inserts nothing from the list; the name typed
    // out by hand is what gets its capitals.
    Key(w, Qt::Key_Return);
    Type(w, "y(%table_name%}");
    Key(w, Qt::Key_Return);
    Type(w, "%fld_type%");
    Key(w, Qt::Key_Return);
    EXPECT_FALSE(w->PopUpVisible());
    const QString lines = "x = %FLD_NAME%;\r\ny(%TABLE_NAME%}\r\n%FLD_TYPE%\r\n";
    EXPECT_EQ(Box(w).Text(), lines);
    for (const char* name : {"%FLD_NAME%", "%TABLE_NAME%", "%FLD_TYPE%"}) {
        SCOPED_TRACE(name);
        const auto at = static_cast<qint32>(lines.indexOf(name));
        EXPECT_EQ(ColourAt(w, at), kSFColor);
        // The closing percent sign is checked too, so a name coloured only in part would fail.
        EXPECT_EQ(ColourAt(w, at + static_cast<qint32>(qstrlen(name)) - 1), kSFColor);
    }
    EXPECT_EQ(ColourAt(w, 0), kNormalColor);

    // A click elsewhere does the same for the line it leaves.
    Type(w, "z %date%");
    ASSERT_TRUE(w->PopUpVisible());
    // The point lies in the first line near its left edge, and the caret was on the last line.
    QTest::mouseClick(w->txtTmpl->viewport(), Qt::LeftButton, {}, QPoint(2, 4));
    EXPECT_FALSE(w->PopUpVisible());
    EXPECT_EQ(Box(w).Text(), lines + "z %DATE%");
}
TEST_F(TmplEditor, PercentAndLettersThenTabInsertTheCatalogueSpelling) {
    mdcTmpl* w = Open("");
    Type(w, "ab%ta");
    ASSERT_TRUE(w->PopUpVisible());
    // What was typed is compared in capitals, so "%ta" finds the first name beginning with "%TA".
    EXPECT_EQ(w->SFTyped(), "%TA");
    EXPECT_EQ(w->lstSF->currentItem()->text(), "%TABLE_NAME%");
    // Tab replaces the typed "%ta" as a whole; were the name added behind it, the text would read
    // "ab%ta%TABLE_NAME%".
    Key(w, Qt::Key_Tab);
    EXPECT_FALSE(w->PopUpVisible());
    EXPECT_EQ(Box(w).Text(), "ab%TABLE_NAME%");
    EXPECT_EQ(ColourAt(w, 2), kSFColor);
    EXPECT_EQ(ColourAt(w, 1), kNormalColor);
    // Typed next: normal text.
    Type(w, "z");
    // Two letters and a name of twelve characters put the "z" at 14. It must not take over the
    // style of the name before it.
    EXPECT_EQ(ColourAt(w, 14), kNormalColor);
    // The "%" was typed inside a word: the entry holds the word and the name.
    Key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), "ab%TABLE_NAME%");
    Key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), "");
    Key(w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), "ab%TABLE_NAME%");
}

// Undo and Redo give back exactly the text they took: a name typed in lower
// case comes back as typed, and one the colouring has put in capitals since
// comes back in capitals; either is coloured as a smart field.
TEST_F(TmplEditor, RedoGivesBackTheTextTheUndoTook) {
    const struct {
        const char* name;
        bool lineLeft;   // the caret left the line, which puts its names in capitals
        const char* typed;
    } cases[] = {{"as typed", false, "Select x %table_name%\r\nfrom y"},
                 {"capitalised", true, "Select x %TABLE_NAME%\r\nfrom y"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mdcTmpl* w = Open("Select x\r\nfrom y");
        // Typing goes at the end of the first line, so that Down and Up can leave the line and
        // come back to it.
        Key(w, Qt::Key_End);
        Type(w, " %table_name%");
        if (c.lineLeft) {
            // While the list is open, Down would move its selection and the caret would not leave
            // the line.
            if (w->PopUpVisible())
                Key(w, Qt::Key_Escape);
            Key(w, Qt::Key_Down);
            Key(w, Qt::Key_Up);
        }
        const QString typed = Box(w).Text();
        ASSERT_EQ(typed, QString::fromLatin1(c.typed));
        // The typing makes two undo entries, so two undos are needed to get back to the opened
        // text, and two redos to return.
        for (int i = 0; i < 2; ++i)
            Key(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Box(w).Text(), "Select x\r\nfrom y");
        for (int i = 0; i < 2; ++i)
            Key(w, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Box(w).Text(), typed);
        // "Select x " is nine characters, so the name begins at 9 in both cases.
        EXPECT_EQ(ColourAt(w, 9), kSFColor);
        // A second round of undo shows that the redone entries still match the text, even where
        // capitals have replaced what was typed.
        for (int i = 0; i < 2; ++i)
            Key(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Box(w).Text(), "Select x\r\nfrom y");
        // Marked unchanged so that closing brings up no save prompt, for which no answer is set.
        w->setDirty(false);
        w->Window()->close();
    }
}

// Here Space does what Tab does and is then typed as well: "%da " ends as "%DATE% ", with one
// space.
TEST_F(TmplEditor, SpaceInsertsTheNameAndTypesTheSpaceBehindIt) {
    mdcTmpl* w = Open("");
    Type(w, "%da ");
    EXPECT_EQ(Box(w).Text(), "%DATE% ");
    EXPECT_FALSE(w->PopUpVisible());
}

TEST_F(TmplEditor, TheListsSelectionStaysInsideTheList) {
    mdcTmpl* w = Open("");
    Type(w, "%");
    QListWidget* l = w->lstSF;   // six entries
    // Rows run from 0 to 5, and -1 means none selected. A page is four rows here: PageDown from -1
    // gives 3 and from 0 gives 4, while from 2 it would give 6 and stops at 5. Down from no
    // selection takes the first row.
    struct Step {
        Qt::Key key;
        int from, to;
    } steps[] = {
        {Qt::Key_PageDown, -1, 3}, {Qt::Key_PageDown, 1, 5}, {Qt::Key_PageDown, 2, 5}, {Qt::Key_PageDown, 0, 4},
        {Qt::Key_PageUp, 4, 0},    {Qt::Key_PageUp, 5, 1},   {Qt::Key_Down, 5, 5},     {Qt::Key_Down, -1, 0},
        {Qt::Key_Up, 0, 0},        {Qt::Key_Up, 3, 2},       {Qt::Key_End, 1, 5},      {Qt::Key_Home, 4, 0},
    };
    for (const Step& s : steps) {
        // The row is set directly, so each step stands alone and does not depend on the one
        // before.
        l->setCurrentRow(s.from);
        Key(w, s.key);
        EXPECT_EQ(l->currentRow(), s.to) << s.key << " from " << s.from;
    }
    // The keys moved the list, not the caret.
    EXPECT_EQ(Box(w).SelStart(), 1);
    EXPECT_TRUE(w->PopUpVisible());
}

TEST_F(TmplEditor, TypingNarrowsTheListAndBackspaceWidensItUntilThePercentGoes) {
    mdcTmpl* w = Open("");
    Type(w, "%taq");
    // No name begins with "%TAQ", so nothing is selected, yet the list stays open: a Backspace can
    // bring a match back.
    EXPECT_EQ(w->lstSF->currentRow(), -1);
    Key(w, Qt::Key_Backspace);
    EXPECT_EQ(w->SFTyped(), "%TA");
    EXPECT_EQ(w->lstSF->currentItem()->text(), "%TABLE_NAME%");
    // Two more Backspaces take the "A" and the "T"; the "%" alone still keeps the list open.
    Key(w, Qt::Key_Backspace);
    Key(w, Qt::Key_Backspace);
    EXPECT_TRUE(w->PopUpVisible());
    EXPECT_EQ(Box(w).Text(), "%");
    // The "%" that opened the list goes, and so does the list.
    Key(w, Qt::Key_Backspace);
    EXPECT_FALSE(w->PopUpVisible());
    EXPECT_EQ(Box(w).Text(), "");
    // A word typed and taken away again leaves nothing to undo.
    EXPECT_FALSE(w->UndoBuffer().CanUndo());
}

TEST_F(TmplEditor, TheListOpensAtTheCaretInsideTheWindow) {
    mdcTmpl* w = Open("");
    Type(w, "%");
    const QRect list = w->picPopUp->geometry();
    const QRect caret = w->txtTmpl->cursorRect();
    // The list opens lower than the top of the caret's line, and its right edge must not pass the
    // window's.
    EXPECT_GT(list.top(), caret.top());
    EXPECT_LE(list.right(), w->width());
    EXPECT_EQ(w->lstSF->currentRow(), 0);
    // The list never takes the focus.
    QTest::mouseClick(w->lstSF->viewport(), Qt::LeftButton, {}, w->lstSF->visualItemRect(w->lstSF->item(2)).center());
    EXPECT_EQ(QApplication::focusWidget(), w->txtTmpl);
    EXPECT_EQ(w->lstSF->currentRow(), 2);
    // A double click accepts the entry, which replaces the "%" already typed.
    QTest::mouseDClick(w->lstSF->viewport(), Qt::LeftButton, {}, w->lstSF->visualItemRect(w->lstSF->item(2)).center());
    EXPECT_EQ(Box(w).Text(), w->lstSF->item(2)->text());
    EXPECT_FALSE(w->PopUpVisible());
}

TEST_F(TmplEditor, TabAndShiftTabIndentAndOutdentABlockThatUndoTakesBack) {
    mdcTmpl* w = Open("%for_each_fld%\r\nx\r\n%end_for%");
    const QString coloured = Box(w).Text();
    // The first line has 14 characters and its break 2, so 17 characters end just behind the "x".
    // The third line is not touched and must not be indented.
    Select(w, 0, 17);   // the first two lines
    Key(w, Qt::Key_Tab);
    EXPECT_EQ(Box(w).Text(), "\t%FOR_EACH_FLD%\r\n\tx\r\n%END_FOR%");
    EXPECT_EQ(Box(w).SelStart(), 0);
    // The selection grows by the two tabs, 17 to 19, and still covers the same lines, so that Tab
    // or Shift+Tab can be pressed again.
    EXPECT_EQ(Box(w).SelLength(), 19);
    EXPECT_EQ(ColourAt(w, 1), kSFColor);
    EXPECT_TRUE(w->Dirty());
    Key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Box(w).Text(), coloured);
    EXPECT_EQ(Box(w).SelLength(), 17);
    Key(w, Qt::Key_Backtab, Qt::ShiftModifier);   // nothing left to outdent
    EXPECT_EQ(Box(w).Text(), coloured);
    Key(w, Qt::Key_Tab);
    // One undo takes back the tabs of both lines: the indent of a block is a single entry.
    Command("ID_Undo");
    EXPECT_EQ(Box(w).Text(), coloured);
}

TEST_F(TmplEditor, CutPasteAndUndoThroughTheCommandsRestoreTheExactText) {
    const QString text = "one %DATE% two\r\nthree\r\nfour";
    mdcTmpl* w = Open(text);
    // Six characters of name, four of " two", two for the line break and three of "thr" make 15.
    // The cut begins at a smart field and runs over a line end.
    Select(w, 4, 15);   // "%DATE% two\r\nthr"
    Command("ID_Cut");
    EXPECT_EQ(Box(w).Text(), "one ee\r\nfour");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "%DATE% two\r\nthr");
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    // The formats are offered side by side: plain text with its CR LF breaks, HTML, and RTF
    // carrying the colours.
    EXPECT_TRUE(clip->hasHtml());
    EXPECT_TRUE(clip->data("text/rtf").startsWith("{\\rtf1"));
    EXPECT_TRUE(clip->data("text/rtf").contains("\\red0\\green0\\blue128"));   // the smart field's colour
    Box(w).setSelStart(Box(w).TextLength());
    Command("ID_Paste");
    EXPECT_EQ(Box(w).Text(), "one ee\r\nfour%DATE% two\r\nthr");
    // The text before the paste is 6 + 2 + 4 = 12 characters long, so the pasted name begins at
    // 12. It has its colour without the caret leaving the line.
    EXPECT_EQ(ColourAt(w, 12), kSFColor);
    Command("ID_Undo");
    EXPECT_EQ(Box(w).Text(), "one ee\r\nfour");
    Command("ID_Undo");
    EXPECT_EQ(Box(w).Text(), text);
    // The text that undo puts back is coloured again, not just inserted.
    EXPECT_EQ(ColourAt(w, 4), kSFColor);
    Command("ID_Redo");
    EXPECT_EQ(Box(w).Text(), "one ee\r\nfour");
}

TEST_F(TmplEditor, TheClipboardKeysGoThroughTheUndoBuffer) {
    const QString text = "alpha beta";
    mdcTmpl* w = Open(text);
    Select(w, 0, 6);
    Key(w, Qt::Key_Delete, Qt::ShiftModifier);   // cut
    EXPECT_EQ(Box(w).Text(), "beta");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha ");
    Box(w).setSelStart(4);
    Key(w, Qt::Key_Insert, Qt::ShiftModifier);   // paste
    EXPECT_EQ(Box(w).Text(), "betaalpha ");
    // A second paste by the other key at the caret, which the first left behind its text. Both
    // pastes stay separate entries.
    Key(w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), "betaalpha alpha ");
    Select(w, 0, 4);
    Key(w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), "alpha alpha ");
    // Two cuts and two pastes make four entries, each taken back by one undo.
    for (int i = 0; i < 4; ++i)
        Key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), text);
    // Nothing more to undo: Ctrl+Z does nothing at all.
    Key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), text);
}

TEST_F(TmplEditor, CopyWithoutASelectionLeavesTheClipboardAsItWas) {
    mdcTmpl* w = Open("alpha");
    QGuiApplication::clipboard()->setText("kept");
    // A caret without a selection. Key and command are both tried, for both must leave the
    // clipboard alone and not empty it.
    Box(w).setSelStart(2);
    Key(w, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    Command("ID_Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    Select(w, 1, 3);
    Key(w, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lph");
    Key(w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lph");
    EXPECT_EQ(Box(w).Text(), "alpha");
    EXPECT_FALSE(w->Dirty());
}

TEST_F(TmplEditor, DeleteTakesTheCharacterOrTheWholeLineBreakAndCanBeUndone) {
    struct Case {
        // Positions count CR and LF as one each: 2 is before the break, which goes whole, 4 is the
        // start of "cd", and 6 is the end of the text, where nothing is taken.
        qint32 caret;
        QString after;
    } cases[] = {
        {0, "b\r\ncd"}, {1, "a\r\ncd"}, {2, "abcd"}, {4, "ab\r\nd"}, {5, "ab\r\nc"}, {6, "ab\r\ncd"},
    };
    mdcTmpl* w = Open("ab\r\ncd");
    for (const Case& c : cases) {
        Box(w).setSelStart(c.caret);
        Command("ID_Delete");
        EXPECT_EQ(Box(w).Text(), c.after) << c.caret;
        // At the end of the text Delete changed nothing, so there is no entry for Undo to take
        // back.
        if (c.after != "ab\r\ncd") {
            Command("ID_Undo");
            EXPECT_EQ(Box(w).Text(), "ab\r\ncd") << c.caret;
        }
    }
    // The Delete key without a selection is recorded too.
    Box(w).setSelStart(2);
    Key(w, Qt::Key_Delete);
    EXPECT_EQ(Box(w).Text(), "abcd");
    Command("ID_Undo");
    EXPECT_EQ(Box(w).Text(), "ab\r\ncd");
}

TEST_F(TmplEditor, SelectAllSelectsTheWholeText) {
    mdcTmpl* w = Open("ab\r\ncd");
    Command("ID_SelectAll");
    EXPECT_EQ(Box(w).SelStart(), 0);
    // Two letters, CR, LF and two letters: the break counts as two characters.
    EXPECT_EQ(Box(w).SelLength(), 6);
}

TEST_F(TmplEditor, TheEditToolsFollowTheSelectionTheClipboardAndTheBuffer) {
    mdcTmpl* w = Open("alpha");
    TRDunmere* bars = app.MainForm->tlbCodeGen;
    QGuiApplication::clipboard()->clear();
    Box(w).setSelStart(1);
    // Asked for directly, so that the states are worked out from the cleared clipboard and the
    // bare caret before they are checked.
    w->ToolBarStatus();
    EXPECT_FALSE(bars->Tool("ID_Cut")->Enabled());
    EXPECT_FALSE(bars->Tool("ID_Paste")->Enabled());
    EXPECT_FALSE(bars->Tool("ID_Undo")->Enabled());
    EXPECT_TRUE(bars->Tool("ID_Save")->Enabled());
    EXPECT_FALSE(bars->Tool("ID_Properties")->Enabled());
    EXPECT_FALSE(bars->Tool("ID_FindNext")->Enabled());
    Select(w, 0, 2);
    EXPECT_TRUE(bars->Tool("ID_Cut")->Enabled());
    EXPECT_TRUE(bars->Tool("ID_Copy")->Enabled());
    Command("ID_Copy");
    // Moving the caret is enough to bring the tools up to date; the copy before it is what gives
    // Paste something to offer.
    Box(w).setSelStart(5);
    EXPECT_TRUE(bars->Tool("ID_Paste")->Enabled());
    Type(w, "x");
    EXPECT_TRUE(bars->Tool("ID_Undo")->Enabled());
    Command("ID_Undo");
    EXPECT_TRUE(bars->Tool("ID_Redo")->Enabled());
    // While a caller holds the tool states, they stay as they are.
    w->setHoldToolBarStatus(true);
    // Save was on above, so an update that ignored the hold would switch it on again and show
    // here.
    bars->Tool("ID_Save")->setEnabled(false);
    w->ToolBarStatus();
    EXPECT_FALSE(bars->Tool("ID_Save")->Enabled());
}

// Ctrl+A, Ctrl+V, or Shift+Insert: the pasted text replaces the selection,
// and Cut, Copy and Delete are off at once, since nothing is selected then.
TEST_F(TmplEditor, AfterAPasteOverTheSelectionTheEditToolsFollowTheEmptySelection) {
    // The long text is some 389,000 characters, to try a paste of a size quite unlike the other
    // two. Its names are in capitals already, so the box can be compared with the clipboard text
    // as it is.
    QString many;
    for (int i = 0; i < 17400; ++i)
        many += QString("line %1 %FLD_NAME%\r\n").arg(i);
    const struct {
        QString clip;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } cases[] = {{"two\r\nlines", Qt::Key_V, Qt::ControlModifier},
                 {"one", Qt::Key_Insert, Qt::ShiftModifier},
                 {many, Qt::Key_V, Qt::ControlModifier}};
    TRDunmere* bars = app.MainForm->tlbCodeGen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip.size());
        mdcTmpl* w = Open("alpha\r\nbeta");
        QGuiApplication::clipboard()->setText(c.clip);
        // Selecting everything first switches Cut on; otherwise its being off after the paste
        // would prove nothing.
        Key(w, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(bars->Tool("ID_Cut")->Enabled());
        Key(w, c.key, c.mods);
        ASSERT_EQ(Box(w).Text(), c.clip);
        EXPECT_EQ(Box(w).SelLength(), 0);
        for (const char* id : {"ID_Cut", "ID_Copy", "ID_Delete"})
            EXPECT_FALSE(bars->Tool(id)->Enabled()) << id;
        EXPECT_TRUE(bars->Tool("ID_Paste")->Enabled());
        EXPECT_TRUE(bars->Tool("ID_Undo")->Enabled());
        // Each case starts from a new window with an empty undo buffer. The old one is marked
        // unchanged so that it goes without a prompt.
        w->setDirty(false);
        w->Unload();
        QApplication::processEvents();
    }
}

TEST_F(TmplEditor, AKeyThatChangesNoToolLeavesTheBarsUnpainted) {
    mdcTmpl* w = Open("alpha\r\nbeta");
    Box(w).setSelStart(Box(w).TextLength());
    Type(w, "x");   // the first key enables Undo
    // Lets the repaint caused by Undo switching on happen now, before the counting starts.
    QApplication::processEvents();
    // Counts the paints of whatever it is installed on. Returning false passes the event on, so
    // the bars behave as they would without it.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    TRDunmere* bars = app.MainForm->tlbCodeGen;
    for (const QString& name : bars->BandNames())
        bars->Band(name)->Widget()->installEventFilter(&count);
    Type(w, "yz");
    // Paints are posted and not done at once, so the events must be handled before a count of 0
    // means anything.
    QApplication::processEvents();
    EXPECT_EQ(count.paints, 0);
    EXPECT_TRUE(Box(w).Text().endsWith("xyz"));
}

TEST_F(TmplEditor, ClosingAChangedWindowAsksAndCancelKeepsIt) {
    // A QPointer turns null when the window is destroyed, which tells a window that was kept from
    // one that is gone. A plain pointer would be left dangling.
    QPointer<mdcTmpl> w = Open("text");
    Type(w, "more ");
    box.answers = {vbCancel};
    w->Window()->close();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "Do you want to save changes to Template 'Orders'?");
    EXPECT_EQ(box.shown[0].buttons, vbYesNoCancel | vbQuestion);
    EXPECT_EQ(Box(w).Text(), "more text");
    EXPECT_TRUE(w->Dirty());
    // The user closing one window concerns that window alone, so the flag that stops a wider close
    // stays down. Unload below raises it.
    EXPECT_FALSE(app.CancelClose);
    // A close the program asks for also stops its caller's walk.
    box.answers = {vbCancel};
    EXPECT_FALSE(w->Unload());
    EXPECT_TRUE(app.CancelClose);
    // No discards the change; the template keeps its text.
    box.answers = {vbNo};
    EXPECT_TRUE(w->Unload());
    // The window is deleted later, through a posted event. It is sent here by hand, as the test
    // runs in no event loop that would get to it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Typing changes only the box; the template gets the text on saving.
    EXPECT_EQ(tmpl->Text(), "text");
}

TEST_F(TmplEditor, AnUnchangedWindowClosesWithoutAPrompt) {
    QPointer<mdcTmpl> w = Open("text");
    w->Window()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Any box shown would have been recorded, even one that nobody had an answer for.
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(TmplEditor, YesWithACancelledSaveDialogKeepsTheWindowChanged) {
    QPointer<mdcTmpl> w = Open("text");
    Type(w, "x");
    box.answers = {vbYes};
    // An empty list of files stands for a cancelled dialog. Yes alone is not enough: without a
    // file nothing was saved, and the answer as a whole counts as cancelled.
    dialogs->Answers = {QStringList()};   // the save dialog cancelled
    EXPECT_EQ(w->CheckDirty(), eCheckDirty::Cancelled);
    EXPECT_TRUE(w->Dirty());
    box.answers = {vbYes};
    dialogs->Answers = {QStringList()};
    // Removing asks the same question first, so a cancelled save must also leave the template in
    // its library.
    w->RemoveItem();
    EXPECT_FALSE(w.isNull());
    EXPECT_TRUE(lib->Tmpls()->Item("Orders"));
}

TEST_F(TmplEditor, SaveWritesTheTextAndClearsTheChange) {
    mdcTmpl* w = Open("a\r\nb");
    Type(w, "x");
    const QString file = QDir(env.DataFolder()).filePath("Orders.qmt");
    // The folder must exist before the save, which writes the file into it.
    QDir().mkpath(env.DataFolder());
    dialogs->Answers = {QStringList{file}};
    EXPECT_TRUE(w->SaveTmpl());
    EXPECT_FALSE(w->Dirty());
    // The caret of a newly opened window is at the start, so the "x" goes in front. The template
    // takes the text over only now.
    EXPECT_EQ(tmpl->Text(), "xa\r\nb");
    EXPECT_EQ(tmpl->FileName(), file);
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(TmplEditor, SaveAsKeepsTheOldFileWhenCancelledAndMarksTheLibraryWhenDone) {
    mdcTmpl* w = Open("a");
    tmpl->setFileName("/old/Orders.qmt");
    // Cleared so that the check below sees only what Save As does to the library.
    lib->setDirty(false);
    Type(w, "x");
    dialogs->Answers = {QStringList()};
    w->SaveItemAs();
    EXPECT_EQ(tmpl->FileName(), "/old/Orders.qmt");
    EXPECT_FALSE(lib->Dirty());
    EXPECT_TRUE(w->Dirty());
    const QString file = QDir(env.DataFolder()).filePath("New.qmt");
    QDir().mkpath(env.DataFolder());
    dialogs->Answers = {QStringList{file}};
    w->SaveItemAs();
    EXPECT_EQ(tmpl->FileName(), file);
    // The library must be saved again once its template has moved to another file; a cancelled
    // dialog leaves both as they were.
    EXPECT_TRUE(lib->Dirty());
    EXPECT_FALSE(w->Dirty());
}

TEST_F(TmplEditor, RemoveTakesTheTemplateOutOfItsLibraryAndClosesTheWindow) {
    QPointer<mdcTmpl> w = Open("a");
    Type(w, "x");
    // No gives up the typed "x" and lets the removal go on. One answer has to do: the closing that
    // follows must not ask a second time.
    box.answers = {vbNo};
    w->RemoveItem();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(lib->Tmpls()->Item("Orders"));
    EXPECT_TRUE(lib->Dirty());
    EXPECT_EQ(box.shown.size(), 1);
}

TEST_F(TmplEditor, EveryEnterIsALineBreakAndMiddleClickPastesNothing) {
    mdcTmpl* w = Open("ab");
    Box(w).setSelStart(1);
    // In a plain QTextEdit, Shift+Enter puts in a line separator inside the same paragraph. Here
    // it has to be a true CR LF, or line numbers and saved text would differ from what is seen.
    Key(w, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Box(w).Text(), "a\r\nb");
    // This is the separate selection clipboard, which a middle click pastes on platforms that have
    // one.
    QGuiApplication::clipboard()->setText("sel", QClipboard::Selection);
    QTest::mouseClick(w->txtTmpl->viewport(), Qt::MiddleButton);
    EXPECT_EQ(Box(w).Text(), "a\r\nb");
    // One undo gives the first text back, so the click added neither text nor an entry.
    Key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), "ab");
}

TEST_F(TmplEditor, AClickRecoloursTheEditedLineAndClosesTheOpenEntry) {
    mdcTmpl* w = Open("first\r\nsecond");
    Box(w).setSelStart(5);
    // The name is typed in two parts since each "%" opens the list, and Esc must close it before
    // going on.
    Type(w, " %date");
    Key(w, Qt::Key_Escape);
    Type(w, "%");
    Key(w, Qt::Key_Escape);
    EXPECT_EQ(Box(w).Text(), "first %date%\r\nsecond");
    // Eight pixels under the caret's rectangle is the next line; the click leaves the edited line
    // as the Down key would.
    QTest::mouseClick(w->txtTmpl->viewport(), Qt::LeftButton, {}, QPoint(2, w->txtTmpl->cursorRect().bottom() + 8));
    EXPECT_EQ(Box(w).Text(), "first %DATE%\r\nsecond");
    // Typing after the click starts a new entry where the caret now is.
    const qint32 at = Box(w).SelStart();
    Type(w, "q");
    Key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Box(w).Text(), "first %DATE%\r\nsecond");
    EXPECT_EQ(Box(w).SelStart(), at);
}

TEST_F(TmplEditor, APromptThatFailsKeepsTheWindowAndItsText) {
    QPointer<mdcTmpl> w = Open("text");
    Type(w, "x");
    // The first box (the save prompt) fails; the failure report is answered.
    bool failed = false;
    SetMsgBoxResponder([&](const QString&, int, const QString&) -> int {
        // std::exchange gives the old value and sets the flag: the first call sees false and
        // throws, the next sees true and answers OK.
        if (!std::exchange(failed, true))
            throw std::runtime_error("no display");
        return vbOK;
    });
    w->Window()->close();
    // Taken out again before `failed` goes out of scope, since the responder refers to it.
    SetMsgBoxResponder({});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(Box(w).Text(), "xtext");
    EXPECT_TRUE(w->Dirty());
}

TEST_F(TmplEditor, TheContextMenuKeysOpenTheEditMenu) {
    mdcTmpl* w = Open("text");
    auto* menu = qobject_cast<QMenu*>(app.MainForm->tlbCodeGen->Menu("ID_mnuEdit")->Widget());
    ASSERT_NE(menu, nullptr);
    for (auto [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}, {Qt::Key_F10, Qt::ShiftModifier}}) {
        // Only the release is sent: the menu opens on the key going up, not down.
        QTest::keyRelease(w->txtTmpl, key, mods);
        EXPECT_TRUE(menu->isVisible()) << key;
        // Hidden so that the second key has to open it again.
        menu->hide();
    }
    // The box's own menu, with its paste past the undo buffer, never shows.
    EXPECT_EQ(w->txtTmpl->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(TmplEditor, AMinimisedWindowDisablesTheEditAndFindToolsOnly) {
    mdcTmpl* w = Open("alpha");
    QGuiApplication::clipboard()->setText("clip");
    Select(w, 0, 2);
    TRDunmere* bars = app.MainForm->tlbCodeGen;
    // The tool must be on beforehand, or its going off when minimised would show nothing.
    ASSERT_TRUE(bars->Tool("ID_Cut")->Enabled());
    w->Window()->showMinimized();
    for (const char* id : {"ID_Cut", "ID_Copy", "ID_Delete", "ID_Paste", "ID_Undo", "ID_Redo", "ID_Find",
                           "ID_FindNext", "ID_FindPrevious", "ID_Replace", "ID_SelectAll"})
        EXPECT_FALSE(bars->Tool(id)->Enabled()) << id;
    for (const char* id : {"ID_Save", "ID_SaveAs", "ID_Rename", "ID_Print", "ID_CloseAll"})
        EXPECT_TRUE(bars->Tool(id)->Enabled()) << id;
    // Selection and clipboard were kept while minimised, so the tools come back without any
    // further step.
    w->Window()->showNormal();
    EXPECT_TRUE(bars->Tool("ID_Cut")->Enabled());
    EXPECT_TRUE(bars->Tool("ID_Find")->Enabled());
}

TEST_F(TmplEditor, TheListClosesWhenTheCaretGoesBackToThePercentOrAnEditIntervenes) {
    mdcTmpl* w = Open("abc ");
    Box(w).setSelStart(4);
    Type(w, "%fl");
    ASSERT_TRUE(w->PopUpVisible());
    Box(w).setSelStart(4);   // at the "%", as a find hit or a program would put it
    EXPECT_FALSE(w->PopUpVisible());
    // Had the list stayed open, Tab would have put in "%FLD_NAME%". The caret is still in front of
    // the "%", so the tab goes there.
    Key(w, Qt::Key_Tab);     // the list is gone: a plain tab, no name
    EXPECT_EQ(Box(w).Text(), "abc \t%fl");
    Box(w).setSelStart(Box(w).TextLength());
    Type(w, " %");
    ASSERT_TRUE(w->PopUpVisible());
    // Undo may take away the very "%" the list hangs on, so the list has to close with it.
    Key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(w->PopUpVisible());
}

TEST_F(TmplEditor, APressInsideTheSelectionPlacesTheCaretInsteadOfStartingADrag) {
    mdcTmpl* w = Open("alpha beta");
    Select(w, 0, 10);
    // textCursor() returns a copy: moving it finds the spot between the second and third letter
    // without touching the selection in the box.
    QTextCursor c = w->txtTmpl->textCursor();
    c.setPosition(2);
    const QPoint inside = w->txtTmpl->cursorRect(c).center();
    QTest::mousePress(w->txtTmpl->viewport(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(Box(w).SelLength(), 0);
    EXPECT_EQ(Box(w).SelStart(), 2);
    // Moving with the button down would drag the selected text along if the press had left it
    // selected. The text must be the same after the release.
    QTest::mouseMove(w->txtTmpl->viewport(), inside + QPoint(60, 0));
    QTest::mouseRelease(w->txtTmpl->viewport(), Qt::LeftButton, {}, inside + QPoint(60, 0));
    EXPECT_EQ(Box(w).Text(), "alpha beta");
    EXPECT_FALSE(w->txtTmpl->acceptDrops());
}

// ---- A big template: coloured where it shows at once, the rest while idle ----

namespace {

// Prints to a PDF file without asking.
class PdfPrinter : public clsPrinter {
protected:
    // Answers yes to the setup question, so that printing never waits for a dialog.
    bool AskSetup(QPrinter&) override { return true; }
    // Says yes and asks for the whole text, not the selection, so the printout does not depend on
    // what is selected.
    bool AskPrint(QPrinter&, const QString&, bool, bool& selection) override {
        selection = false;
        return true;
    }
};

// The template has 600 plain lines, then one with a smart field far below the view, then a last
// one. Its tests look at the time between opening and the end of the idle colouring, so they must
// not handle events before they have checked what is still pending.
class BigTmpl : public TmplEditor {
protected:
    static constexpr int kLines = 600;   // far more than a screen shows
    // Runs after the base constructor and before any window opens, so the changed font holds for
    // every window of the test.
    BigTmpl() {
        // A family of its own for the smart fields, so that a printout shows whether a name got it.
        app.SFTextFont = QFont("DejaVu Serif");
        app.SFTextFont.setPointSizeF(10);
        app.SFTextFont.setBold(true);
        for (int i = 0; i < kLines; ++i)
            text += QStringLiteral("plain line %1\r\n").arg(i);
        // Taken before the line is added: the text so far plus the four characters of "far " is
        // where the name begins.
        farAt = static_cast<qint32>(text.size()) + 4;
        text += QStringLiteral("far %fld_name% end\r\nlast");
    }
    // Opened and not given the event loop: the idle colouring has not begun.
    mdcTmpl* OpenBig() {
        tmpl->setText(text);
        mdcTmpl* w = mdcTmpl::OpenNew(lib, tmpl);
        w->txtTmpl->setFocus();
        return w;
    }
    // The colour the document holds at a place, read past the box (which
    // would complete the colouring first).
    static QColor DocColour(mdcTmpl* w, qint32 boxPos) {
        // The box counts a line break as two characters, the document as one, so positions cannot
        // be carried over. Line and offset within the line agree in both and are used instead.
        const QTextBlock b = w->txtTmpl->document()->findBlockByNumber(Box(w).LineFromChar(boxPos));
        QTextCursor c(b);
        // charFormat() tells the format of the character before the cursor, so the cursor goes one
        // behind the character asked about.
        c.setPosition(b.position() + boxPos - Box(w).LineIndex(b.blockNumber()) + 1);
        return c.charFormat().foreground().color();
    }
    static void WaitIdle(mdcTmpl* w) {
        // The number of turns is limited, so colouring that never ends makes the test fail and not
        // hang. The caller must still check ColouringPending.
        for (int i = 0; i < 20000 && w->ColouringPending(); ++i)
            QTest::qWait(1);
    }
    QString text;
    qint32 farAt = 0;
};

} // namespace

TEST_F(BigTmpl, TheRestIsColouredWhileIdleAndOpeningChangesNothing) {
    mdcTmpl* w = OpenBig();
    // Reading the text does not complete the colouring, unlike reading a colour through the box;
    // the next lines depend on that.
    EXPECT_EQ(Box(w).Text().mid(farAt, 10), "%FLD_NAME%");   // capitals at once
    EXPECT_TRUE(w->ColouringPending());
    EXPECT_EQ(DocColour(w, farAt), kNormalColor);
    EXPECT_FALSE(w->Dirty());
    WaitIdle(w);
    ASSERT_FALSE(w->ColouringPending());
    EXPECT_EQ(DocColour(w, farAt), kSFColor);
    // One place before the name and the one right behind it, 10 characters on, show that the
    // colour ends where the name does.
    EXPECT_EQ(DocColour(w, farAt - 2), kNormalColor);
    EXPECT_EQ(DocColour(w, farAt + 10), kNormalColor);
    EXPECT_EQ(Box(w).Text(), QString(text).replace("%fld_name%", "%FLD_NAME%"));
    EXPECT_FALSE(w->Dirty());
    EXPECT_FALSE(w->UndoBuffer().CanUndo());
}

TEST_F(BigTmpl, WhatShowsIsColouredAtOnceAndSoIsWhatTheViewMovesTo) {
    tmpl->setText(QStringLiteral("%date% top\r\n") + text);
    mdcTmpl* w = mdcTmpl::OpenNew(lib, tmpl);
    EXPECT_EQ(DocColour(w, 0), kSFColor);
    // "%date% top" and its break put 12 characters in front, so everything further down moves by
    // 12.
    const qint32 far = farAt + 12;
    ASSERT_EQ(DocColour(w, far), kNormalColor);
    Box(w).setSelStart(far);
    w->txtTmpl->ensureCursorVisible();   // the view moves down to the name
    EXPECT_EQ(DocColour(w, far), kSFColor);
    EXPECT_TRUE(w->ColouringPending());   // lines between stay for the idle turns
}

TEST_F(BigTmpl, CopyAndPrintCarryTheColourOfANameNotYetColoured) {
    mdcTmpl* w = OpenBig();
    ASSERT_TRUE(w->ColouringPending());
    // From the start of the line to the end of its break: 4 + 10 + 4 + 2 = 20 characters.
    Select(w, farAt - 4, 20);
    Command("ID_Copy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // HTML writes the same dark blue in hexadecimal, 128 being 80.
    EXPECT_TRUE(data->html().contains("#000080")) << data->html().toStdString();
    EXPECT_TRUE(data->data("text/rtf").contains("\\red0\\green0\\blue128"));

    mdcTmpl* again = nullptr;
    w->setDirty(false);
    ASSERT_TRUE(w->Unload());
    // Opened anew because copying may have coloured the name, and the printing has to start with
    // it uncoloured.
    again = OpenBig();
    ASSERT_TRUE(again->ColouringPending());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    auto printer = std::make_shared<PdfPrinter>();
    printer->Printer().setOutputFormat(QPrinter::PdfFormat);
    printer->Printer().setOutputFileName(pdf);
    // The command prints through whatever printer the application holds, so it is put there before
    // the command.
    app.Printer = printer;
    Command("ID_Print");
    QProcess fonts;
    // pdffonts lists the fonts used in a PDF. The serif family belongs to the smart fields alone,
    // so its bold face in the list means the name was printed in its style. Where the tool is not
    // installed, the assertion below fails.
    fonts.start("pdffonts", {pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    EXPECT_TRUE(fonts.readAllStandardOutput().contains("DejaVuSerif-Bold"));
}

namespace {

// Counts the events of one kind that reach an object, before any other
// filter of it sees them.
class EventCount : public QObject {
public:
    // Qt asks the filter installed last first, so this must be created after any filter that might
    // swallow the event. It counts from this moment on.
    EventCount(QObject* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// The text control, a private child of QTextEdit, is what gets the caret's blink timer events.
// Nothing public leads to it, so it is found by class name; the result is null if there is no such
// child, and the caller has to check.
QObject* TextControl(QTextEdit* edit) {
    for (QObject* child : edit->children())
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0)
            return child;
    return nullptr;
}

} // namespace

TEST_F(TmplEditor, TheCaretOnAVeryLongLineStaysShownInsteadOfRedrawingTheLineAtEachBlink) {
    // The caret's timer runs at half the flash time, so under 2 there is no timer and nothing to
    // count.
    if (QGuiApplication::styleHints()->cursorFlashTime() < 2)
        GTEST_SKIP() << "the caret does not blink here";
    const QString line = QString("abc %FLD_NAME%   def ").repeated(1000);   // 21,000 characters
    mdcTmpl* w = Open("first\r\n" + line + "\r\nlast");
    QObject* control = TextControl(w->txtTmpl);
    ASSERT_TRUE(control);
    ASSERT_TRUE(w->txtTmpl->hasFocus());
    EventCount timers(control, QEvent::Timer);
    EventCount paints(w->txtTmpl->viewport(), QEvent::Paint);
    // Waits for `n` more ticks of the caret's timer; the paints counted from the third on.
    const auto ticks = [&](int n) {
        const int until = timers.count + n;
        for (int i = 0; i < 2000 && timers.count < until; ++i) {
            if (timers.count == until - n + 2)
                paints.count = 0;
            QTest::qWait(10);
        }
        return timers.count >= until;
    };

    // Whether the caret shows: a dark pixel where it stands, between two blanks.
    const auto caretShown = [&] {
        const QRect r = w->txtTmpl->cursorRect();
        const QImage image = w->txtTmpl->viewport()->grab().toImage();
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left(); x <= r.left() + 1; ++x)
                if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };

    // Seven characters for "first" and its break, four repeats of 21, then 15: behind the name,
    // which ends at 14, and one of its three blanks.
    Box(w).setSelStart(7 + 21 * 4 + 15);   // on the long line, between two blanks
    ASSERT_TRUE(ticks(5));
    EXPECT_EQ(paints.count, 0);
    // Three ticks in a row, as a blinking caret would be hidden at one of any two neighbouring
    // ticks.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ticks(1));
        EXPECT_TRUE(caretShown()) << i;
    }
    // Typing there works as anywhere.
    Type(w, "x");
    EXPECT_EQ(Box(w).Text().mid(7 + 21 * 4 + 14, 3), " x ");

    Box(w).setSelStart(2);   // on a short line the caret blinks as before
    ASSERT_TRUE(ticks(5));
    EXPECT_GT(paints.count, 0);
}

namespace {
// Each character of a line: 'S' in the smart-field style, 'n' in the normal
// one, '?' in neither.
QString Styles(const QTextBlock& line) {
    QString out;
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        const bool bold = f.fontWeight() == QFont::Bold;
        const QColor c = f.foreground().color();
        const QChar style = c == kSFColor && bold ? u'S' : c == kNormalColor && !bold ? u'n' : u'?';
        out += QString(it.fragment().length(), style);
    }
    return out;
}
} // namespace

// Leaving an edited line recolours it: only where it was edited on a long
// line, the rest of which holds its colours already. What it shows is what a
// text opened afresh shows.
TEST_F(TmplEditor, LeavingAnEditedLineLeavesItColouredAsIfOpenedAfresh) {
    // 600 repeats of 19 characters and 11 at the end. In the last part the middle "%" could belong
    // to either of two names, so a recolouring that starts in the wrong place could read it
    // differently from one that goes through the whole line.
    const QString longLine = QString("abc %FLD_NAME% def ").repeated(600) + "%DATE%DATE%";   // 11,411 characters
    struct Case {
        const char* what;
        QString line;
        qint32 at;           // where the caret goes on the line
        QString keys;        // typed there
        int deletes = 0;     // then Delete pressed this often
    } cases[] = {
        {"a name typed in lower case", longLine, 5000, " %fld_name% x"},
        {"a name broken by a letter typed into it", longLine, 4 + 19 * 300 + 3, "x"},
        {"a name made by deleting what broke it", "x %FLD_xNAME% " + longLine, 6, "", 1},
        {"the closing percent sign of a name deleted", longLine, 4 + 19 * 300 + 9, "", 1},
        {"a name typed at the end of the line", longLine, qint32(longLine.size()), "%table_name%"},
        {"a short line", "a %DATE% b", 1, "%date%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mdcTmpl* w = Open("first\r\n" + c.line + "\r\nlast");
        // The idle colouring must be over before the edit, or it might later put right what
        // leaving the line got wrong.
        while (w->ColouringPending())
            QApplication::processEvents();
        Box(w).setSelStart(7 + c.at);
        // One key at a time, since the list has to be closed after each "%" before the next key.
        for (const QChar ch : c.keys) {
            Type(w, QString(ch));
            if (w->PopUpVisible())   // each "%" opens the list: left closed
                Key(w, Qt::Key_Escape);
        }
        for (int i = 0; i < c.deletes; ++i)
            Key(w, Qt::Key_Delete);
        Key(w, Qt::Key_Down);
        const QString text = Box(w).Text();
        // Block 1 is the edited line, the second of three. Text and styles are taken before this
        // window is closed.
        const QString shown = Styles(w->txtTmpl->document()->findBlockByNumber(1));
        w->setDirty(false);
        w->Unload();

        mdcTmpl* fresh = Open(text);
        while (fresh->ColouringPending())
            QApplication::processEvents();
        // Were a name still in small letters, opening would capitalise it and the texts would
        // differ.
        EXPECT_EQ(Box(fresh).Text(), text);   // the names already in capitals
        const QString expected = Styles(fresh->txtTmpl->document()->findBlockByNumber(1));
        ASSERT_EQ(shown.size(), expected.size());
        // Stops at the first difference, as one wrong place in a long line can put thousands of
        // characters after it out of step.
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown[i] != expected[i]) {
                ADD_FAILURE() << "first difference at " << i << ": " << shown.mid(i, 30).toStdString() << " for "
                              << expected.mid(i, 30).toStdString();
                break;
            }
        fresh->setDirty(false);
        fresh->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A big template's parts after the first go in coloured, laid out once: the
// document holds their formats at once, the same the box's colouring gives
// them, and only the first part is left for the idle turns.
TEST_F(TmplEditor, ABigTemplatesLaterPartsGoInColoured) {
    QString text;
    for (int i = 0; text.size() < 700 * 1024; ++i)
        text += QStringLiteral("line %1 of %fld_name%\r\n").arg(i);
    text += "last %date% here";
    tmpl->setText(text);
    mdcTmpl* w = mdcTmpl::OpenNew(lib, tmpl);
    const QTextDocument* doc = w->txtTmpl->document();
    // The fragments of the last lines: their text and formats, read from the document itself.
    auto lastLines = [&] {
        QList<QPair<QString, QTextCharFormat>> runs;
        // The last three lines; next() gives an invalid block after the last one, which ends the
        // loop.
        for (QTextBlock b = doc->findBlockByNumber(doc->blockCount() - 3); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                runs.append({it.fragment().text(), it.fragment().charFormat()});
        return runs;
    };
    const auto asOpened = lastLines();
    ASSERT_FALSE(asOpened.isEmpty());
    // The last line falls into three runs, "last ", "%DATE%" and " here", so the name is the last
    // run but one.
    EXPECT_EQ(asOpened.back().first, " here");
    EXPECT_EQ(asOpened.back().second.foreground().color(), kNormalColor);
    EXPECT_EQ(asOpened[asOpened.size() - 2].first, "%DATE%");
    EXPECT_EQ(asOpened[asOpened.size() - 2].second.foreground().color(), kSFColor);
    // Colours the whole text again the ordinary way. Text and formats of the runs must come out
    // equal, or a line would change its look when it is next recoloured.
    w->ColorCode(0, Box(w).TextLength());
    EXPECT_EQ(lastLines(), asOpened);
    EXPECT_FALSE(w->Dirty());
}

TEST_F(TmplEditor, ABigTemplateGoesInInPartsWithTheWindowAnsweringBetweenThem) {
    QString text;
    for (int i = 0; text.size() < 700 * 1024; ++i)
        text += QStringLiteral("line %1 of %fld_name%\r\n").arg(i);
    text += "last %date%";
    tmpl->setText(text);
    bool served = false, busy = false;
    // A timer of 0 fires only when events are handled. The test handles none itself before the
    // checks, so it can run only while OpenNew is at work.
    QTimer::singleShot(0, app.MainForm, [&] {
        served = true;
        // overrideCursor() is null when none is set, so it is tested before its shape is asked
        // for.
        busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    mdcTmpl* w = mdcTmpl::OpenNew(lib, tmpl);
    EXPECT_TRUE(served);   // a timer ran before the open was over
    EXPECT_TRUE(busy);
    EXPECT_EQ(Box(w).Text(), QString(text).replace("%fld_name%", "%FLD_NAME%").replace("%date%", "%DATE%"));
    EXPECT_EQ(ColourAt(w, 10), kSFColor);
    EXPECT_EQ(ColourAt(w, Box(w).TextLength() - 3), kSFColor);
    EXPECT_FALSE(w->Dirty());
    EXPECT_FALSE(w->UndoBuffer().CanUndo());
}
