// The generated-code window, driven as a user drives it: selection with keys,
// the edit commands through the dispatcher, the Window menu, closing.

#include "CodeFixture.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsWindowMenu.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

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

} // namespace
