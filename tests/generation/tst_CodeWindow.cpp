// The generated-code window, driven as a user drives it: selection with keys,
// the edit commands through the dispatcher, the Window menu, closing.

#include "CodeFixture.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsWindowMenu.h"
#include "clsMousePointer.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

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
    EXPECT_EQ(w->txtCode->textCursor().selectedText(), QStringLiteral("alpha beta"));
    EXPECT_TRUE(Enabled("ID_Copy"));
}

TEST_F(CodeWindow, SelectAllOnEmptyTextChangesNothing) {
    mdcCode* w = Open(QString());
    Command("ID_SelectAll");
    EXPECT_FALSE(w->txtCode->textCursor().hasSelection());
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

// A big text goes into the window a piece at a time: the window is served in
// between (under the busy pointer generation holds). Once it shows, only the
// lines on view are laid out, wherever the view goes: the end of the text
// shows at Ctrl+End without the lines between. A line longer than a piece,
// as a SELECT of every field gives, is not laid out on the way either.
TEST_F(CodeWindow, ABigTextGoesInAPieceAtATimeAndOnlyTheLinesOnViewAreLaidOut) {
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
    clsMousePointer busy;
    busy.SetMouse();
    // The longest line laid out while the text goes in: the view lays out a
    // line whenever it is told the line changed, and a line laid out as a
    // change begins was laid out before it.
    bool servedHalfWay = false;
    int longestRedone = 0;
    const auto seen = [&](const QTextBlock& block) { longestRedone = std::max(longestRedone, block.length()); };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (mdcCode* w : CodeWindows()) {
            QTextDocument* filling = w->txtCode->document();
            const int held = filling->characterCount();
            if (held <= 1 || w->Window()->isVisible())
                continue;
            servedHalfWay = servedHalfWay || held < text.size() / 2;
            if (!filling->property("watched").toBool()) {
                filling->setProperty("watched", true);
                QObject::connect(filling->documentLayout(), &QAbstractTextDocumentLayout::updateBlock, &watch,
                                 [&, w](const QTextBlock& block) {
                                     if (!w->Window()->isVisible())
                                         seen(block);
                                 });
                QObject::connect(filling, &QTextDocument::contentsChange, &watch, [&, w, filling](int from) {
                    const QTextBlock block = filling->findBlock(from);
                    if (!w->Window()->isVisible() && block.layout()->lineCount() > 0)
                        seen(block);
                });
            }
        }
    });
    watch.start(0);
    mdcCode* w = mdcCode::OpenNew(text, QStringLiteral("Code: Orders - Class"));
    watch.stop();
    busy.RestoreMouse();
    EXPECT_TRUE(servedHalfWay);
    EXPECT_LT(longestRedone, 40000);
    QTextDocument* doc = w->txtCode->document();
    EXPECT_EQ(doc->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(w->Window()->isVisible());

    const auto laidOut = [doc](int line) { return doc->findBlockByNumber(line).layout()->lineCount() > 0; };
    w->txtCode->setFocus();
    w->txtCode->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(laidOut(0));
    EXPECT_FALSE(laidOut(5000));
    EXPECT_FALSE(laidOut(9000));
    QTest::keyClick(w->txtCode, Qt::Key_End, Qt::ControlModifier);
    w->txtCode->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(laidOut(9999));
    EXPECT_FALSE(laidOut(5000));
    EXPECT_EQ(w->txtCode->textCursor().position(), doc->characterCount() - 1);
}

// Put in a piece at a time, a text reads as setPlainText makes it: the same
// blocks and formats, no undo, the cursor at the start, nothing selected;
// with line breaks, CR LF pairs and surrogate pairs wherever the pieces end.
TEST_F(CodeWindow, ATextInPiecesIsWhatSetPlainTextMakesOfIt) {
    QStringList texts = {QString(), QStringLiteral("one line"), QStringLiteral("a\r\nb\rc\n\td\r\n"),
                         QStringLiteral("\r\n\r\n")};
    for (const qsizetype at : {4096, 8192, 16384, 32768, 65536}) {
        texts << QString(at - 1, u'x') + QStringLiteral("\r\n") + QString(at, u'y') + QStringLiteral("\r\nend")
              << QString(at - 1, u'x') + QStringLiteral("\U0001F600") + QString(at, u'y')
              << QString(at - 2, u'x') + QStringLiteral("\r\r\n") + QStringLiteral("z\n");
    }
    QString lines;
    for (int i = 0; i < 4000; ++i)
        lines += QString(i % 97, u'w') + (i % 3 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    texts << lines;
    clsMousePointer busy;
    busy.SetMouse();
    for (const QString& text : texts) {
        SCOPED_TRACE(text.size());
        mdcCode* w = mdcCode::OpenNew(text, QStringLiteral("Code: Orders - Class"));
        mdcCode reference;
        reference.txtCode->setPlainText(text);
        QTextDocument* doc = w->txtCode->document();
        const QTextDocument* want = reference.txtCode->document();
        EXPECT_EQ(doc->blockCount(), want->blockCount());
        EXPECT_EQ(doc->toPlainText(), want->toPlainText());
        EXPECT_EQ(doc->toHtml(), want->toHtml());
        EXPECT_EQ(doc->isUndoRedoEnabled(), want->isUndoRedoEnabled());
        EXPECT_FALSE(doc->isUndoAvailable());
        EXPECT_FALSE(doc->isModified());
        EXPECT_EQ(w->txtCode->textCursor().position(), 0);
        EXPECT_FALSE(w->txtCode->textCursor().hasSelection());
        EXPECT_FALSE(Enabled("ID_Copy"));
        w->Window()->close();
    }
}

} // namespace
