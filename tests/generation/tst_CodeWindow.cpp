// The generated-code window, driven as a user drives it: selection with keys,
// the edit commands through the dispatcher, the Window menu, closing.

#include "CodeFixture.h"
#include "CodeView.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsWindowMenu.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class CodeWindow : public CodeFixture {
protected:
    mdcCode* Open(const QString& text, const QString& caption = QStringLiteral("Code: Orders - Class")) {
        mdcCode* w = mdcCode::OpenNew(text, caption);
        w->txtCode->setFocus();
        QApplication::processEvents();
        return w;
    }
    void Command(const char* id) { app.MainForm->tlbCodeGen_ToolClick(Tool(id)); }
};

TEST_F(CodeWindow, ShowsTheTextReadOnlyUnderItsCaption) {
    mdcCode* w = Open(QStringLiteral("int a;\r\n\tint b;"));
    EXPECT_EQ(w->txtCode->toPlainText(), QStringLiteral("int a;\n\tint b;"));
    EXPECT_EQ(w->Window()->windowTitle(), QStringLiteral("Code: Orders - Class"));
    EXPECT_EQ(w->WindowName(), QStringLiteral("Code: Orders - Class"));
    EXPECT_EQ(w->txtCode->objectName(), QStringLiteral("txtCode"));
    EXPECT_EQ(w->txtCode->font().family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(w->txtCode->font().pointSizeF(), 9.75);
    EXPECT_TRUE(w->inherits("mdcCode"));

    QTest::keyClicks(w->txtCode, QStringLiteral("xyz"));
    QTest::keyClick(w->txtCode, Qt::Key_Delete);
    QTest::keyClick(w->txtCode, Qt::Key_Return);
    EXPECT_EQ(w->txtCode->toPlainText(), QStringLiteral("int a;\n\tint b;"));
    EXPECT_EQ(app.MainForm->mdiArea->activeSubWindow(), w->Window());
}

TEST_F(CodeWindow, CopyFollowsTheSelection) {
    mdcCode* w = Open(QStringLiteral("alpha beta"));
    EXPECT_FALSE(Enabled("ID_Copy"));
    QTest::keyClick(w->txtCode, Qt::Key_Home);
    QTest::keyClick(w->txtCode, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(w->txtCode, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(Enabled("ID_Copy"));
    Command("ID_Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("al"));
    QTest::keyClick(w->txtCode, Qt::Key_Right);
    EXPECT_FALSE(Enabled("ID_Copy"));
    Command("ID_SelectAll");
    EXPECT_EQ(w->txtCode->selectedText(), QStringLiteral("alpha beta"));
    EXPECT_TRUE(Enabled("ID_Copy"));
}

TEST_F(CodeWindow, SelectAllOnEmptyTextChangesNothing) {
    mdcCode* w = Open(QString());
    Command("ID_SelectAll");
    EXPECT_FALSE(w->txtCode->hasSelection());
    EXPECT_FALSE(Enabled("ID_Copy"));
}

TEST_F(CodeWindow, ToolStatesOfACodeWindow) {
    for (const char* id : {"ID_Delete", "ID_Properties", "ID_Save", "ID_SaveAs", "ID_Undo", "ID_Redo", "ID_Cut",
                           "ID_Paste", "ID_Find", "ID_FindNext", "ID_FindPrevious", "ID_Replace", "ID_Promote",
                           "ID_Demote"})
        Tool(id)->setEnabled(true);
    Tool("ID_Print")->setEnabled(false);
    Tool("ID_SelectAll")->setEnabled(false);
    Tool("ID_CloseAll")->setEnabled(false);
    Tool("ID_RefreshWorkSpace")->setEnabled(true);
    mdcCode* w = Open(QStringLiteral("x"));
    for (const char* id : {"ID_Delete", "ID_Properties", "ID_Save", "ID_SaveAs", "ID_Undo", "ID_Redo", "ID_Cut",
                           "ID_Paste", "ID_Find", "ID_FindNext", "ID_FindPrevious", "ID_Replace", "ID_Promote",
                           "ID_Demote", "ID_RefreshWorkSpace"})
        EXPECT_FALSE(Enabled(id)) << id;
    for (const char* id : {"ID_Print", "ID_SelectAll", "ID_CloseAll"})
        EXPECT_TRUE(Enabled(id)) << id;

    // A named or changed workspace can be refreshed.
    app.WorkspaceDirty = true;
    w->ToolBarStatus();
    EXPECT_TRUE(Enabled("ID_RefreshWorkSpace"));
    app.WorkspaceDirty = false;
    app.WorkspaceFile = QStringLiteral("/tmp/w.qmw");
    w->ToolBarStatus();
    EXPECT_TRUE(Enabled("ID_RefreshWorkSpace"));

    // While the wizard runs, the window leaves the tools alone.
    app.Generating = true;
    Tool("ID_Save")->setEnabled(true);
    w->ToolBarStatus();
    EXPECT_TRUE(Enabled("ID_Save"));
}

TEST_F(CodeWindow, SameCaptionTwiceAndTheWindowMenuTakesTheFirst) {
    mdcCode* first = Open(QStringLiteral("one"));
    mdcCode* second = Open(QStringLiteral("two"));
    EXPECT_EQ(first->WindowName(), second->WindowName());
    ASSERT_EQ(app.WindowMenu->Count(), 2);
    EXPECT_EQ(app.WindowMenu->Window(1), second);   // the latest stands first
    app.MainForm->mdiArea->setActiveSubWindow(first->Window());
    QApplication::processEvents();
    EXPECT_EQ(app.WindowMenu->Window(1), first);    // activation moves it to the front
    app.WindowMenu->ShowEntry(2);
    QApplication::processEvents();
    EXPECT_EQ(app.MainForm->mdiArea->activeSubWindow(), second->Window());
}

TEST_F(CodeWindow, ClosingLeavesTheListAndAsksNothing) {
    QPointer<mdcCode> w = Open(QStringLiteral("x"));
    Tool("ID_CloseAll")->setEnabled(true);
    w->Window()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(app.WindowMenu->Count(), 0);
    EXPECT_TRUE(msgs.shown.isEmpty());
    // The last document gone: the frame's own tool states apply again.
    EXPECT_FALSE(Enabled("ID_CloseAll"));
}

TEST_F(CodeWindow, ClosingOneOfTwoKeepsTheCodeTools) {
    Open(QStringLiteral("x"));
    mdcCode* second = Open(QStringLiteral("y"));
    second->Window()->close();
    QApplication::processEvents();
    EXPECT_EQ(app.WindowMenu->Count(), 1);
    EXPECT_TRUE(Enabled("ID_CloseAll"));
}

TEST_F(CodeWindow, ShrinkingAndMinimisingRaiseNothing) {
    mdcCode* w = Open(QStringLiteral("x"));
    w->Window()->resize(0, 0);
    w->Window()->showMinimized();
    QApplication::processEvents();
    w->Window()->showNormal();
    w->Window()->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(w->txtCode->geometry(), w->rect());
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// A big text shows at once: the window holds it as it is, with where its
// lines start, and works out only the lines on view for painting, wherever
// the view goes; a line of 20,000 fields off view is never worked out.
TEST_F(CodeWindow, ABigTextShowsAtOnceAndOnlyTheLinesOnViewArePrepared) {
    QString text;
    for (int i = 1; i <= 10000; ++i) {
        if (i == 5001) {
            text += QStringLiteral("SELECT");
            for (int f = 1; f <= 20000; ++f)
                text += QStringLiteral(" Field%1,").arg(f);
            text += QStringLiteral(" FROM Orders\r\n");
            continue;
        }
        text += QStringLiteral("    QVariant Field%1; // dbText\r\n").arg(i);
    }
    mdcCode* w = Open(text);
    CodeView* box = w->txtCode;
    EXPECT_EQ(box->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(box->lineCount(), 10001);
    EXPECT_TRUE(w->Window()->isVisible());
    box->viewport()->repaint();
    const qsizetype onView = box->visibleLines() + 2;
    EXPECT_GT(box->linesPrepared(), 0);
    EXPECT_LE(box->linesPrepared(), onView);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    box->viewport()->repaint();
    EXPECT_EQ(box->position(), box->length());
    EXPECT_EQ(box->firstVisibleLine(), box->lineCount() - box->visibleLines());
    EXPECT_LE(box->linesPrepared(), 2 * onView);
    EXPECT_EQ(box->line(5000).size(), text.indexOf(u'\r', text.indexOf(QStringLiteral("SELECT"))) -
                                          text.indexOf(QStringLiteral("SELECT")));
}

// The text reads as a plain text box makes it: each CR LF, CR and paragraph
// separator one line break, surrogate pairs and tabs kept; the caret at the
// start, nothing selected.
TEST_F(CodeWindow, TheTextReadsAsAPlainTextBoxMakesIt) {
    const QStringList texts = {QString(), QStringLiteral("one line"), QStringLiteral("a\r\nb\rc\n\td\r\n"),
                               QStringLiteral("\r\n\r\n"), QStringLiteral("x\r\r\nz\n"),
                               QStringLiteral("p") + QChar(QChar::ParagraphSeparator) + QStringLiteral("q"),
                               QStringLiteral("smile \U0001F600\r\nend")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        mdcCode* w = Open(text);
        QTextDocument want;
        want.setPlainText(text);
        EXPECT_EQ(w->txtCode->toPlainText(), want.toPlainText());
        EXPECT_EQ(w->txtCode->lineCount(), want.blockCount());
        EXPECT_EQ(w->txtCode->position(), 0);
        EXPECT_FALSE(w->txtCode->hasSelection());
        EXPECT_FALSE(Enabled("ID_Copy"));
        w->Window()->close();
    }
}

// A text read on a thread of its own (the road of a text of millions of
// lines, taken here by short ones) reads as one read at once, and what the
// windows are served meanwhile changes nothing under it: the caller's string
// emptied, a newer text or a bigger font given to the view, the view deleted.
TEST_F(CodeWindow, ATextReadAsideIsReadAsTheCallerGaveItWhateverIsServedMeanwhile) {
    struct Aside {
        qsizetype was = CodeView::setAsideChars(0);
        ~Aside() { CodeView::setAsideChars(was); }
    } aside;
    clsMousePointer busy;
    busy.SetMouse();   // only work under the busy pointer serves the windows
    // Sets the text, running `meanwhile` from the events served as it is read;
    // says whether it ran.
    const auto setServing = [](CodeView* view, const QString& text, const std::function<void()>& meanwhile) {
        bool served = false;
        QMetaObject::invokeMethod(qApp, [&] { served = true; meanwhile(); }, Qt::QueuedConnection);
        clsPulse::Restart();   // the first beat serves at once
        view->setText(text);
        return served;
    };

    const QString texts[] = {QString(), QStringLiteral("a\r\nb\rc\n\td\r\n"),
                             QStringLiteral("p") + QChar(QChar::ParagraphSeparator) + QStringLiteral("q")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        CodeView view;
        EXPECT_TRUE(setServing(&view, text, [] {}));
        QTextDocument want;
        want.setPlainText(text);
        EXPECT_EQ(view.toPlainText(), want.toPlainText());
        EXPECT_EQ(view.lineCount(), want.blockCount());
    }

    {   // The caller's string emptied while it is read: the text is the one given.
        QString text;
        for (int i = 0; i < 200000; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        const QString given = QString(text.constData(), text.size());
        CodeView view;
        EXPECT_TRUE(setServing(&view, text, [&] { text = QString(); }));
        EXPECT_EQ(view.toPlainText(), given);
        EXPECT_EQ(view.lineCount(), 200001);
    }
    {   // A newer text wins over the one still read.
        CodeView view;
        EXPECT_TRUE(setServing(&view, QStringLiteral("older\ntext"), [&] { view.setText(QStringLiteral("newer")); }));
        EXPECT_EQ(view.toPlainText(), QStringLiteral("newer"));
        EXPECT_EQ(view.lineCount(), 1);
    }
    {   // A font given meanwhile: the tabs are counted in it, as in a view given the font first.
        const QString tabs = QStringLiteral("\t\t\t\tx");
        CodeView view;
        view.resize(60, 60);
        QFont big = view.font();
        big.setPointSizeF(big.pointSizeF() * 3);
        EXPECT_TRUE(setServing(&view, tabs, [&] { view.setFont(big); }));
        CodeView first;
        first.resize(60, 60);
        first.setFont(big);
        first.setText(tabs);
        EXPECT_EQ(view.horizontalScrollBar()->maximum(), first.horizontalScrollBar()->maximum());
    }
    {   // The view deleted while it reads: nothing is left to touch.
        auto* view = new CodeView;
        const QPointer<CodeView> alive(view);
        EXPECT_TRUE(setServing(view, QStringLiteral("a\nb"), [&] { delete view; }));
        EXPECT_TRUE(alive.isNull());
    }
}

// The keys move the caret and, with Shift, select, as in a plain text box:
// Up and Down keep the column (the shorter line's end in between), Home and
// End go to the line's ends, Ctrl with them to the text's, Ctrl+Left and
// Ctrl+Right by words, a surrogate pair is one step; a plain arrow collapses
// a selection to its side.
TEST_F(CodeWindow, KeysMoveAndSelectAsInAPlainTextBox) {
    // Up and Down between lines of the same characters, whatever the font.
    const QString text = QStringLiteral("abcdef\nab\nabcdef\n\U0001F600z");
    struct Case {
        const char* name;
        qsizetype from;
        QList<QPair<int, Qt::KeyboardModifiers>> keys;
        qsizetype anchor, position;
    } cases[] = {
        {"down to a shorter line", 4, {{Qt::Key_Down, {}}}, 9, 9},
        {"down and down keep the column", 4, {{Qt::Key_Down, {}}, {Qt::Key_Down, {}}}, 14, 14},
        {"shift+end selects to the line's end", 1, {{Qt::Key_End, Qt::ShiftModifier}}, 1, 6},
        {"home", 13, {{Qt::Key_Home, {}}}, 10, 10},
        {"ctrl+end", 2, {{Qt::Key_End, Qt::ControlModifier}}, 20, 20},
        {"ctrl+shift+home", 12, {{Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier}}, 12, 0},
        {"ctrl+right by words", 0, {{Qt::Key_Right, Qt::ControlModifier}}, 7, 7},
        {"ctrl+left by words", 12, {{Qt::Key_Left, Qt::ControlModifier}}, 10, 10},
        {"a surrogate pair is one step", 17, {{Qt::Key_Right, Qt::ShiftModifier}}, 17, 19},
        {"left collapses to the start", 1, {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Left, {}}}, 1, 1},
        {"up from the first line stays", 3, {{Qt::Key_Up, {}}}, 3, 3},
    };
    mdcCode* w = Open(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->txtCode->setPosition(c.from);
        for (const auto& [key, mods] : c.keys)
            QTest::keyClick(w->txtCode, Qt::Key(key), mods);
        EXPECT_EQ(w->txtCode->anchor(), c.anchor);
        EXPECT_EQ(w->txtCode->position(), c.position);
    }
}

// A selection over lines copies with its line breaks as generated (CR LF),
// through the command and through Ctrl+C; the mouse selects by dragging and
// a word by a double click.
TEST_F(CodeWindow, SelectionsCopyTheirLines) {
    mdcCode* w = Open(QStringLiteral("first line\r\nsecond\r\nthird"));
    CodeView* box = w->txtCode;
    box->setSelection(6, 17);
    Command("ID_Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line\r\nsecond"));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line\r\nsecond"));

    const QPoint start(2, 2);   // the first line's start
    const int lineHeight = box->fontMetrics().lineSpacing();
    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x(), start.y() + 2 * lineHeight),
                     box->viewport()->mapToGlobal(QPointF(start.x(), start.y() + 2 * lineHeight)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &move);
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, QPoint(start.x(), start.y() + 2 * lineHeight));
    EXPECT_EQ(box->anchor(), 0);
    EXPECT_EQ(box->position(), 18);   // the third line's start
    EXPECT_TRUE(Enabled("ID_Copy"));
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, QPoint(2, 2 + lineHeight));
    EXPECT_EQ(box->selectedText(), QStringLiteral("second"));
}

} // namespace
