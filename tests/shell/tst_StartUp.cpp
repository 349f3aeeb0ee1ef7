#include "General.h"
#include "Global.h"
#include "MsgBox.h"
#include "ScriptedModal.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsGenCode.h"
#include "colDBs.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSysInfo>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using Global::eStartUp;

namespace {

class StartUp : public ::testing::Test {
protected:
    ~StartUp() override {
        app.Abandon();
        Flush();
    }
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Closes the frame as the user would; true when it closed.
    static bool Close() {
        const bool closed = App().MainForm->close();
        Flush();
        return closed;
    }

    void Store(const QString& key, const QString& value) { env.Ini()->setValue(key, value); }
    QString Stored(const QString& key) const { return env.Ini()->value(key).toString(); }
    QStringList Prompts() const {
        QStringList out;
        for (const auto& s : box.shown)
            out << s.prompt;
        return out;
    }

    TempSurroundings env;
    ScriptedMsgBox box;
    ScriptedModal modal;   // the welcome screen and tip 1 close at once
    clsApp app;   // the program's state, fresh for every test
};

QRect Centred(int w, int h) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    return QRect((s.width() - w) / 2, (s.height() - h) / 2, w, h);
}

} // namespace

TEST_F(StartUp, FirstStartWithoutSettings) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    mdfMain* frame = app.MainForm;
    mdcCodeGen* explorer = app.Explorer;
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
    EXPECT_EQ(frame->windowTitle(), "Trevonic Quillmaker");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(QRect(frame->pos(), frame->size()), Centred(640, 480));
    EXPECT_TRUE(app.WorkspaceDocked);
    EXPECT_TRUE(frame->picDock->isVisible());
    EXPECT_EQ(frame->DockSide(), 3);
    EXPECT_EQ(frame->picDock->widget(), explorer->picHolder);
    EXPECT_FALSE(explorer->Window()->isVisible());
    EXPECT_EQ(explorer->SelectedTab(), 2);
    EXPECT_EQ(explorer->tabMain->tabText(0), "Data &Objects");
    EXPECT_EQ(explorer->tvwDB->topLevelItem(0)->text(0), "Databases");
    EXPECT_EQ(explorer->tvwVexa->topLevelItem(0)->text(0), "Data Object Libraries");
    EXPECT_EQ(explorer->tvwTmpl->topLevelItem(0)->data(0, Qt::UserRole).toString(), "Root");
    EXPECT_TRUE(frame->statusBar()->isVisible());
    EXPECT_TRUE(frame->tlbCodeGen->ToolBar("Standard")->isVisible());
    EXPECT_EQ(frame->tlbCodeGen->Tool("ID_Dockable")->State(), 1);
    EXPECT_FALSE(frame->tlbCodeGen->Tool("ID_MRU1")->Visible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(app.ToolbarLayoutFile, env.DataFolder() + "/Quillmkr.tbc");
    ASSERT_TRUE(app.DBs && app.TmplLibs && app.VexaLibs && app.WindowLock);
    EXPECT_EQ(app.DBs->Count(), 0);
    ASSERT_TRUE(app.CodeWriter);
    EXPECT_FALSE(app.CodeWriter->UserName().isEmpty());

    ASSERT_TRUE(Close());
    // Shut-down released the shared objects.
    EXPECT_FALSE(app.DBs || app.TmplLibs || app.VexaLibs || app.CodeWriter || app.RegSettings || app.WindowLock);
    EXPECT_TRUE(app.MainForm.isNull());
    EXPECT_TRUE(QFileInfo::exists(app.ToolbarLayoutFile));
    EXPECT_EQ(Stored("Position/MainWindowState"), "0");
    EXPECT_EQ(Stored("Position/MainLeft").toInt(), Centred(640, 480).left() * 15);
    EXPECT_EQ(Stored("Position/MainWidth"), "9600");
    EXPECT_EQ(Stored("Position/Docked"), "True");
    EXPECT_EQ(Stored("Position/Dockable"), "1");
    EXPECT_EQ(Stored("Position/DockSide"), "3");
    EXPECT_EQ(Stored("Options/Tab"), "2");
    EXPECT_EQ(Stored("Toolbar/Animations"), "2");
    EXPECT_EQ(Stored("Toolbar/ToolTips"), "True");
    EXPECT_EQ(Stored("Toolbar/Icons"), "False");
    EXPECT_EQ(Stored("Code/Window"), "True");
    EXPECT_EQ(Stored("Code/Clipboard"), "False");
    EXPECT_FALSE(env.Ini()->contains("Code/Max"));
    EXPECT_TRUE(env.Ini()->contains("Workspace/Group"));
    // The lock went with the program: it can start again.
    EXPECT_EQ(Global::SubMain(), eStartUp::Running);
}

TEST_F(StartUp, SecondStartRestoresWhatTheFirstSaved) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    app.MainForm->move(30, 40);
    app.MainForm->resize(700, 500);
    app.MainForm->setDockSide(4);
    app.MainForm->setDockWidth(300 * 15);
    app.Explorer->setSelectedTab(3);
    app.MainForm->tlbCodeGen->setLargeIcons(true);
    app.MainForm->removeToolBar(app.MainForm->tlbCodeGen->ToolBar("Edit"));
    app.MainForm->addToolBar(Qt::BottomToolBarArea, app.MainForm->tlbCodeGen->ToolBar("Edit"));
    app.MainForm->tlbCodeGen->ToolBar("Edit")->show();
    app.OutputFile = true;
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Position/DockSide"), "4");

    app.OutputFile = false;
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    mdfMain* frame = app.MainForm;
    EXPECT_EQ(frame->pos(), QPoint(30, 40));
    EXPECT_EQ(frame->size(), QSize(700, 500));
    EXPECT_EQ(frame->DockSide(), 4);
    EXPECT_EQ(app.Explorer->SelectedTab(), 3);
    EXPECT_TRUE(frame->tlbCodeGen->LargeIcons());
    EXPECT_EQ(frame->tlbCodeGen->ToolBar("Edit")->iconSize(), QSize(32, 32));
    EXPECT_EQ(frame->toolBarArea(frame->tlbCodeGen->ToolBar("Edit")), Qt::BottomToolBarArea);
    EXPECT_TRUE(app.OutputFile);
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
}

TEST_F(StartUp, DockSizeFollowsTheSide) {
    // A stored width counts for a left or right pane; a height for a top or bottom one.
    Store("Position/DockSide", "1");
    Store("Position/DockWidth", "9000");
    Store("Position/DockHeight", "2400");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.MainForm->DockSide(), 1);
    EXPECT_EQ(app.MainForm->picDock->height(), 160);
    EXPECT_NE(app.MainForm->picDock->width(), 600);
}

TEST_F(StartUp, AStoredMaximisedStateIsRestoredAndKeepsThePlacement) {
    Store("Position/MainLeft", "1500");
    Store("Position/MainTop", "1500");
    Store("Position/MainWindowState", "2");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(app.MainForm->isMaximized());
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Position/MainWindowState"), "2");
    EXPECT_EQ(Stored("Position/MainLeft"), "1500");
    EXPECT_EQ(Stored("Position/MainTop"), "1500");
    EXPECT_FALSE(env.Ini()->contains("Position/MainWidth"));

    // A stored 1 (minimised) comes back as a normal window.
    Store("Position/MainWindowState", "1");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_FALSE(app.MainForm->isMaximized());
    EXPECT_FALSE(app.MainForm->isMinimized());
    EXPECT_EQ(app.MainForm->pos(), QPoint(100, 100));
}

TEST_F(StartUp, MalformedSettingsAreReportedOnceAndTheirDefaultsUsed) {
    Store("Position/Docked", "perhaps");
    Store("Position/DockSide", "left");
    Store("Options/Tab", "7");
    Store("Code/Max", "many");
    Store("Toolbar/Icons", "big");
    Store("NormalFont/Size", "huge");
    Store("Position/MainLeft", "far");   // placement skips it without a word
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 6) << prompts.join('|').toStdString();
    for (const char* key : {"\"Position\"/\"Docked\"", "\"Position\"/\"DockSide\"", "\"Options\"/\"Tab\"",
                            "\"Code\"/\"Max\"", "\"Toolbar\"/\"Icons\"", "\"NormalFont\"/\"Size\""})
        EXPECT_EQ(prompts.filter(key).size(), 1) << key;
    EXPECT_TRUE(prompts.filter("13-Type mismatch").size() >= 4);
    EXPECT_TRUE(app.WorkspaceDocked);
    EXPECT_EQ(app.MainForm->DockSide(), 3);
    EXPECT_EQ(app.Explorer->SelectedTab(), 2);
    EXPECT_EQ(app.MaxCodeWindows, 50);
    EXPECT_FALSE(app.MainForm->tlbCodeGen->LargeIcons());
    EXPECT_EQ(app.NormalTextFont.pointSizeF(), 10.0);
    EXPECT_EQ(app.MainForm->pos(), Centred(640, 480).topLeft());
    QFile log(env.DataFolder() + "/error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(" SubMain - "), 6);
    // Shut-down writes sound values over them.
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Position/DockSide"), "3");
    EXPECT_EQ(Stored("Options/Tab"), "2");
    EXPECT_EQ(Stored("Position/Docked"), "True");
}

TEST_F(StartUp, NumbersAndFlagsWrittenByEitherWriterReadBack) {
    Store("Position/Docked", "0");
    Store("Code/Clipboard", "True");
    Store("Code/File", "-1");
    Store("SFFont/Bold", "-1");
    Store("SFFont/Size", "11.5");
    Store("SFFont/Color", "255");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
    EXPECT_FALSE(app.WorkspaceDocked);
    EXPECT_TRUE(app.OutputClipboard);
    EXPECT_TRUE(app.OutputFile);
    EXPECT_TRUE(app.SFTextFont.bold());
    EXPECT_EQ(app.SFTextFont.pointSizeF(), 11.5);
    EXPECT_EQ(Global::ColorOf(app.SFTextColor), QColor(255, 0, 0));
    EXPECT_EQ(Global::ColorOf(app.NormalTextColor), QApplication::palette().color(QPalette::WindowText));
}

TEST_F(StartUp, PlacementsOffEveryScreenFallBackToTheDefault) {
    Store("Position/MainLeft", "900000");
    Store("Position/MainTop", "-900000");
    Store("Position/Docked", "False");
    Store("Position/Left", "900000");
    Store("Position/Width", "900000");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_EQ(QRect(app.MainForm->pos(), app.MainForm->size()), Centred(640, 480));
    QMdiSubWindow* w = app.Explorer->Window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(app.MainForm->picDock->isVisible());
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(w->width(), 291);
}

TEST_F(StartUp, FloatingExplorerIsPlacedInTheDocumentsArea) {
    Store("Position/Docked", "False");
    Store("Position/Left", "1500");
    Store("Position/Top", "300");
    Store("Position/Width", "3000");
    Store("Position/Height", "4500");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    QMdiSubWindow* w = app.Explorer->Window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QRect(w->pos(), w->size()), QRect(100, 20, 200, 300));
    EXPECT_EQ(w->widget(), app.Explorer);
    EXPECT_EQ(app.Explorer->picHolder->parentWidget(), app.Explorer);
    // The close box only hides it.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(app.Explorer.isNull());
    w->show();
    w->move(150, 30);
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Position/Docked"), "False");
    EXPECT_EQ(Stored("Position/Left"), "2250");
    EXPECT_EQ(Stored("Position/Top"), "450");
    EXPECT_EQ(Stored("Position/Width"), "3000");
}

TEST_F(StartUp, TheSecondCopyOnlySaysSoAndEnds) {
    QLockFile running(Global::InstanceLockPath());
    ASSERT_TRUE(running.tryLock(0));
    EXPECT_EQ(Global::SubMain(), eStartUp::AlreadyRunning);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "Quillmaker is already running on this computer.");
    EXPECT_EQ(box.shown[0].buttons, vbInformation | vbOKOnly);
    EXPECT_EQ(box.shown[0].title, "Quillmaker");
    EXPECT_TRUE(app.MainForm.isNull());
    EXPECT_FALSE(QFileInfo::exists(env.SettingsFile()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(StartUp, AFailingCloseRequestKeepsTheProgramOpen) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    delete app.Explorer.data();
    EXPECT_FALSE(Close());
    ASSERT_FALSE(app.MainForm.isNull());
    EXPECT_TRUE(app.MainForm->isVisible());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].buttons, vbCritical | vbOKOnly);
    QFile log(env.DataFolder() + "/error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" MDIForm_QueryUnload - 91-"));
    EXPECT_FALSE(env.Ini()->contains("Position/MainWindowState"));
}

TEST_F(StartUp, ADamagedToolbarLayoutKeepsTheBuiltInOne) {
    QDir().mkpath(env.DataFolder());
    QFile tbc(env.DataFolder() + "/Quillmkr.tbc");
    ASSERT_TRUE(tbc.open(QIODevice::WriteOnly));
    tbc.write("{ broken");
    tbc.close();
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].prompt.contains("not a valid toolbar layout file"));
    EXPECT_EQ(app.MainForm->tlbCodeGen->Band("Standard")->Count(), 13);
    ASSERT_TRUE(Close());
    // Shut-down wrote a sound layout over it.
    box.shown.clear();
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(StartUp, ExitIsTheCloseRequest) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    app.MainForm->tlbCodeGen->Tool("ID_Exit")->Action()->trigger();
    Flush();
    EXPECT_TRUE(app.MainForm.isNull());
    EXPECT_EQ(Stored("Position/MainWindowState"), "0");
}

TEST_F(StartUp, TheFirstPaneHasItsDesignWidth) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.MainForm->picDock->width(), 291);
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Position/DockWidth"), "4365");
}

TEST_F(StartUp, ALockLeftByACrashedCopyDoesNotKeepTheProgramOut) {
    QFile stale(Global::InstanceLockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("4194000\nQuillmkr\n" + QSysInfo::machineHostName().toLatin1() + "\n");
    stale.close();
    EXPECT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(StartUp, DialogsArePlacedNearTheFramesCornerOnThePanesSide) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    mdfMain* frame = app.MainForm;
    QCoreApplication::processEvents();
    QWidget dialog;
    dialog.resize(200, 100);
    const QRect f = frame->frameGeometry();
    const int y = f.top() + (f.height() - frame->InnerHeight()) + 10;

    General::PositionForm(&dialog);
    EXPECT_EQ(dialog.pos(), QPoint(f.left() + 10, y));
    frame->setDockSide(4);
    General::PositionForm(&dialog);
    EXPECT_EQ(dialog.pos(), QPoint(f.left() + f.width() - dialog.frameGeometry().width() - 10, y));
    EXPECT_EQ(dialog.size(), QSize(200, 100));
}

TEST_F(StartUp, TheStoredWorkspaceIsTakenOnlyWhileReopeningIsOn) {
    // Off: the stored workspace is not taken, and shut-down stores the new, unnamed one.
    Store("Workspace/Group", "/home/u/Data/work.qmw");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(app.WorkspaceFile.isEmpty());
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Workspace/Group"), "");

    // On: the stored workspace is the open one and goes back at shut-down.
    Store("Options/Open", "-1");
    Store("Workspace/Group", "/home/u/Data/work.qmw");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(app.ReOpenWorkspace);
    EXPECT_EQ(app.WorkspaceFile, "/home/u/Data/work.qmw");
    EXPECT_TRUE(app.MainForm->tlbCodeGen->Tool("ID_SaveWorkSpaceAs")->Enabled());
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Workspace/Group"), "/home/u/Data/work.qmw");
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
}
