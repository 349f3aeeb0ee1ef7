/*
 * Runs the program's start-up and shut-down inside the test process and compares what they leave
 * behind. A typical test puts settings or files in place with Store() or by hand, calls
 * Global::SubMain(), looks at the frame, the explorer and the message boxes recorded in box.shown,
 * then closes the frame and reads back the settings file, toolbar layout or error log. The order
 * matters: settings stored after SubMain() come too late for that start, and the shut-down values
 * exist on disk once Close() has run. Positions and sizes are stored in twips, 15 to the pixel, so
 * many expected numbers are pixels times 15. A repeated start in one test uses the same clsApp
 * object, so its fields carry over unless start-up or shut-down resets them.
 */
#include "FileSizeLimit.h"
#include "ExplorerPane.h"
#include "FindDialogs.h"
#include "LogError.h"
#include "Err.h"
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
#include "clsInterrupt.h"
#include "clsPulse.h"
#include "clsRegSettings.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "colDBs.h"
#include "mdcCodeGen.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <QTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Global::eStartUp;

namespace {

// Gives every test its own settings, data folder, scripted message boxes and program state.
// Members are built in the order they are declared and destroyed in reverse, so app goes first,
// while the surroundings and the scripted boxes it may still need are alive. Keep that order when
// adding a member.
class StartUp : public ::testing::Test {
protected:
    ~StartUp() override {
        // The destructor's body runs before any member is destroyed, so a program that a test left
        // running is abandoned here, and its pending deletions are carried out while env, box and
        // modal still exist.
        app.Abandon();
        Flush();
    }
    // Delivers the deletions queued by deleteLater() at once, for all objects, since the receiver
    // is null. processEvents() called from a test with no event loop of its own would leave them
    // pending, and the frame pointer would not yet read as null.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Closes the frame as the user would; true when it closed.
    static bool Close() {
        // The answer of close() is kept before Flush(), because the flush may delete the frame.
        // After a successful close app.MainForm is null, so a test that needs something from the
        // frame must fetch it earlier.
        const bool closed = App().MainForm->close();
        Flush();
        return closed;
    }

    // Writes text, as a settings file holds it, which lets a test store values that are no number
    // or flag at all. Call it before SubMain(); a later start in the same test sees it too, unless
    // a shut-down in between wrote the key again.
    void Store(const QString& key, const QString& value) { env.Ini()->setValue(key, value); }
    QString Stored(const QString& key) const { return env.Ini()->value(key).toString(); }
    QStringList Prompts() const { return box.Prompts(); }

    // Declared first, so destroyed last: the settings file and the data folder outlast the program
    // that writes to them.
    TempSurroundings env;
    ScriptedMsgBox box;
    ScriptedModal modal;   // the welcome screen and tip 1 close at once
    // Close() reaches this same object through App(). It outlives a shut-down, which is why tests
    // can still ask it afterwards whether the frame and the shared objects are gone.
    clsApp app;   // the program's state, fresh for every test
};

// The default placement, worked out from the full screen geometry. On the 800 x 600 test screen a
// 640 x 480 frame gets its corner at (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60.
QRect Centred(int w, int h) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    return QRect((s.width() - w) / 2, (s.height() - h) / 2, w, h);
}

} // namespace

TEST_F(StartUp, FirstStartWithoutSettings) {
    // Asserted, not just expected: without a running program the frame and explorer pointers below
    // would be null and the test would crash on them.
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
    // Docked, the explorer's content sits in the frame's pane and its own window stays hidden.
    // Floating, the same picHolder goes back under the explorer, as the floating test checks.
    EXPECT_TRUE(frame->picDock->isAncestorOf(explorer->picHolder));
    EXPECT_FALSE(explorer->Window()->isVisible());
    EXPECT_EQ(explorer->SelectedTab(), 2);
    EXPECT_EQ(explorer->tabMain->tabText(0), "Data &Objects");
    EXPECT_EQ(explorer->tvwDB->topLevelItem(0)->text(0), "Databases");
    EXPECT_EQ(explorer->tvwVexa->topLevelItem(0)->text(0), "Data Object Libraries");
    EXPECT_EQ(explorer->tvwTmpl->topLevelItem(0)->data(0, Qt::UserRole).toString(), "Root");
    EXPECT_TRUE(frame->statusBar()->isVisible());
    EXPECT_TRUE(frame->tlbCodeGen->ToolBar("Standard")->isVisible());
    EXPECT_EQ(frame->tlbCodeGen->Tool("ID_Dockable")->State(), 1);
    // With no recent files stored, the first recent entry exists as a tool but is hidden.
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
    // Pixels become twips on the way out: a left edge of 80 is stored as 80 * 15 = 1200, and the
    // width of 640 below as 9600.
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
    // The limit on code windows is not written by a first run, while the workspace key below is
    // written although no workspace has a name yet.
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
    // The dock width is set in twips: 300 pixels are 4500.
    app.MainForm->setDockWidth(300 * 15);
    app.Explorer->setSelectedTab(3);
    app.MainForm->tlbCodeGen->setLargeIcons(true);
    // Removing a toolbar from a QMainWindow also hides it, so after it is added to the bottom area
    // it needs the show() below. Otherwise the layout would be saved with the bar hidden.
    app.MainForm->removeToolBar(app.MainForm->tlbCodeGen->ToolBar("Edit"));
    app.MainForm->addToolBar(Qt::BottomToolBarArea, app.MainForm->tlbCodeGen->ToolBar("Edit"));
    app.MainForm->tlbCodeGen->ToolBar("Edit")->show();
    app.OutputFile = true;
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Position/DockSide"), "4");

    // The app object is the same for both starts. Without this reset the true left over from the
    // first run would satisfy the check below even if the setting was not read back.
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
    // Both sizes are stored, but side 1 uses the height alone: 2400 / 15 = 160 pixels. The width
    // would be 9000 / 15 = 600, and the last check makes sure it was not applied.
    Store("Position/DockWidth", "9000");
    Store("Position/DockHeight", "2400");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    // Lets the frame's layout take effect before the pane is measured.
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
    // A maximised frame leaves the stored normal placement alone: the corner is still the 1500 put
    // there at the top, and no width is added. Writing the maximised geometry here would lose the
    // place to return to.
    EXPECT_EQ(Stored("Position/MainLeft"), "1500");
    EXPECT_EQ(Stored("Position/MainTop"), "1500");
    EXPECT_FALSE(env.Ini()->contains("Position/MainWidth"));

    // A stored 1 (minimised) comes back as a normal window.
    Store("Position/MainWindowState", "1");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_FALSE(app.MainForm->isMaximized());
    EXPECT_FALSE(app.MainForm->isMinimized());
    // The corner that survived the maximised run is used now: 1500 / 15 = 100 on both axes.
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
    // Seven damaged values give six reports, because the unreadable left edge is passed over in
    // silence. The loop below then checks that each of the other six keys is named in exactly one
    // prompt.
    ASSERT_EQ(prompts.size(), 6) << prompts.join('|').toStdString();
    for (const char* key : {"\"Position\"/\"Docked\"", "\"Position\"/\"DockSide\"", "\"Options\"/\"Tab\"",
                            "\"Code\"/\"Max\"", "\"Toolbar\"/\"Icons\"", "\"NormalFont\"/\"Size\""})
        EXPECT_EQ(prompts.filter(key).size(), 1) << key;
    // Not all six have to be type mismatches: the stored tab "7" is a readable number that is
    // merely no tab of the explorer. The check therefore asks for four or more.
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
    // Each report shown is also recorded once in the error log under SubMain, so the two counts
    // must agree.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(" SubMain - "), 6);
    // Shut-down writes sound values over them.
    ASSERT_TRUE(Close());
    // The text "left" is gone from the file: shut-down stores the value in use, not the one it
    // read. The next start therefore has nothing to report for these keys.
    EXPECT_EQ(Stored("Position/DockSide"), "3");
    EXPECT_EQ(Stored("Options/Tab"), "2");
    EXPECT_EQ(Stored("Position/Docked"), "True");
}

// A font size no font is drawn at is a damaged value too: reported, and the
// default size used.
TEST_F(StartUp, AFontSizeOutOfRangeIsReportedAndTheDefaultUsed) {
    // One size too large and one too small, to cover both ends of the range. Both are proper
    // numbers, so it is the range check and not the number parsing that must refuse them.
    Store("SFFont/Size", "99999");
    Store("NormalFont/Size", "0");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 2) << prompts.join('|').toStdString();
    EXPECT_EQ(prompts.filter("\"SFFont\"/\"Size\"").size(), 1);
    EXPECT_EQ(prompts.filter("\"NormalFont\"/\"Size\"").size(), 1);
    EXPECT_EQ(app.SFTextFont.pointSizeF(), 10.0);
    EXPECT_EQ(app.NormalTextFont.pointSizeF(), 10.0);
}

// A setting that cannot be taken (a NUL in it) names the settings file that
// holds it, so that it can be mended there.
TEST_F(StartUp, ASettingThatCannotBeTakenNamesTheSettingsFile) {
    // A text of one NUL character, which is not the same as an empty text.
    Store("Options/Tab", QString(QChar(0)));
    // Cut off at the NUL, this would read as the valid flag "-1". The report expected below shows
    // that the whole text is judged, not the part before the NUL.
    Store("Position/Docked", QString("-1") + QChar(0));
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 2) << prompts.join('|').toStdString();
    EXPECT_EQ(prompts.filter("380-Invalid property value in setting \"Options\"/\"Tab\"").size(), 1);
    // The path stands in both prompts, although just the one for the tab is checked for its full
    // wording.
    EXPECT_EQ(prompts.filter("(settings file \"" + env.SettingsFile() + "\")").size(), 2)
        << prompts.join('|').toStdString();
    EXPECT_EQ(app.Explorer->SelectedTab(), 2);
}

TEST_F(StartUp, NumbersAndFlagsWrittenByEitherWriterReadBack) {
    // Flags come in two spellings, as numbers (0 and -1) and as words (True and False), and
    // start-up must take either. Shut-down writes the words, as the first-start test shows.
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
    // The stored colour number has red in its lowest byte, so 255 is pure red and not blue. The
    // normal text colour was not stored, so it follows the palette's window text.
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
    // 900000 twips are 60000 pixels, far beyond the 800 x 600 screen. Such a corner is not pulled
    // to the nearest edge: the frame goes back to its centred default place.
    EXPECT_EQ(QRect(app.MainForm->pos(), app.MainForm->size()), Centred(640, 480));
    QMdiSubWindow* w = app.Explorer->Window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(app.MainForm->picDock->isVisible());
    // The floating explorer has a fallback of its own: the corner of the documents area and the
    // width of 291 pixels that the docked pane also starts with.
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
    // Stored twips over 15: 1500, 300, 3000 and 4500 give left 100, top 20, width 200 and height
    // 300, measured inside the documents area and not on the screen.
    EXPECT_EQ(QRect(w->pos(), w->size()), QRect(100, 20, 200, 300));
    EXPECT_EQ(w->widget(), app.Explorer);
    // Floating, the explorer's content is back under the explorer itself instead of in the frame's
    // pane.
    EXPECT_EQ(app.Explorer->picHolder->parentWidget(), app.Explorer);
    // The close box only hides it.
    w->close();
    EXPECT_FALSE(w->isVisible());
    // The explorer must survive its window's close box, because shut-down needs it: a close
    // request without an explorer fails, as a test further down shows.
    EXPECT_FALSE(app.Explorer.isNull());
    w->show();
    w->move(150, 30);
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Position/Docked"), "False");
    // The moved corner is stored: 150 * 15 = 2250 and 30 * 15 = 450. The width was not touched and
    // comes back as the 3000 it was read from.
    EXPECT_EQ(Stored("Position/Left"), "2250");
    EXPECT_EQ(Stored("Position/Top"), "450");
    EXPECT_EQ(Stored("Position/Width"), "3000");
}

TEST_F(StartUp, TheSecondCopyOnlySaysSoAndEnds) {
    QLockFile running(Global::InstanceLockPath());
    // The test itself plays the running copy by holding the lock file. The zero timeout makes
    // tryLock() answer at once instead of waiting for the lock.
    ASSERT_TRUE(running.tryLock(0));
    EXPECT_EQ(Global::SubMain(), eStartUp::AlreadyRunning);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "Quillmaker is already running on this computer.\r\nThe running copy holds the lock file \""
                                        + Global::InstanceLockPath() + "\".");
    EXPECT_EQ(box.shown[0].buttons, vbInformation | vbOKOnly);
    EXPECT_EQ(box.shown[0].title, "Quillmaker");
    EXPECT_TRUE(app.MainForm.isNull());
    // The second copy ends before it creates a settings file, so it cannot overwrite what the
    // running copy will save.
    EXPECT_FALSE(QFileInfo::exists(env.SettingsFile()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(StartUp, AFailingCloseRequestKeepsTheProgramOpen) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    // Takes away an object the close request needs. The request must fail with a message and
    // refuse the close, instead of going on with a shut-down that has only half its objects.
    delete app.Explorer.data();
    EXPECT_FALSE(Close());
    ASSERT_FALSE(app.MainForm.isNull());
    EXPECT_TRUE(app.MainForm->isVisible());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].buttons, vbCritical | vbOKOnly);
    // The message says what was missing, not only that something was.
    EXPECT_TRUE(box.shown[0].prompt.contains(
        "Object variable or With block variable not set: the workspace explorer is not open"))
        << box.shown[0].prompt.toStdString();
    QFile log(env.DataFolder() + "/error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" MDIForm_QueryUnload - 91-"));
    // The failure comes before anything is saved, so no window state has reached the settings.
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
    // The count is that of the built-in Standard bar, which shows that the broken file changed
    // nothing in it.
    EXPECT_EQ(app.MainForm->tlbCodeGen->Band("Standard")->Count(), 13);
    ASSERT_TRUE(Close());
    // Shut-down wrote a sound layout over it.
    box.shown.clear();
    // The silent second start is the proof that the file written at shut-down can be loaded.
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(box.shown.isEmpty());
}

// The toolbar layout is replaced whole at shut-down: a write cut short by a
// file-size limit leaves the layout of the last shut-down and is said with
// the file's name and the reason.
TEST_F(StartUp, ALayoutThatCannotBeWrittenLeavesTheOldOne) {
    const QString tbc = env.DataFolder() + "/Quillmkr.tbc";
    // This first run exists to produce a complete layout file, which the limited write of the
    // second run must then leave untouched.
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    ASSERT_TRUE(Close());
    QFile file(tbc);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The limit used below is 4096 bytes. A layout no larger than that would be written in full,
    // and the test would pass without trying anything.
    ASSERT_GT(before.size(), 4096);

    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    bool closed = false;
    // Just the shut-down runs under the limit, so start-up is not disturbed. The result goes out
    // through a variable and is asserted after the limit's scope has ended.
    WithFileSizeLimit(4096, [&] { closed = Close(); });
    ASSERT_TRUE(closed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Looks for leftovers as well: a partly written file whose name begins with the layout's would
    // show up in this list.
    EXPECT_EQ(QDir(env.DataFolder()).entryList({"Quillmkr.tbc*"}, QDir::Files), QStringList{"Quillmkr.tbc"});
    ASSERT_EQ(box.shown.size(), 1) << Prompts().join('|').toStdString();
    EXPECT_TRUE(box.shown[0].prompt.contains(tbc + " cannot be written: File too large"))
        << box.shown[0].prompt.toStdString();
}

TEST_F(StartUp, ExitIsTheCloseRequest) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    app.MainForm->tlbCodeGen->Tool("ID_Exit")->Action()->trigger();
    // The tool was triggered directly and not through Close(), so the deferred deletion of the
    // frame has to be delivered here.
    Flush();
    EXPECT_TRUE(app.MainForm.isNull());
    EXPECT_EQ(Stored("Position/MainWindowState"), "0");
}

TEST_F(StartUp, TheFirstPaneHasItsDesignWidth) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.MainForm->picDock->width(), 291);
    ASSERT_TRUE(Close());
    // 291 pixels * 15 = 4365 twips, the same width the test with the maximised frame stores for
    // its floating explorer.
    EXPECT_EQ(Stored("Position/DockWidth"), "4365");
}

TEST_F(StartUp, ALockLeftByACrashedCopyDoesNotKeepTheProgramOut) {
    QFile stale(Global::InstanceLockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The three lines have the form QLockFile writes: a process id, a program name and a host
    // name. The host has to be this machine's, because a process id can be checked for life only
    // where it was given out. The test relies on no process with that id running.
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
    // The dialog goes 10 pixels below whatever the frame has above its inner area, taken as the
    // frame's full height less the inner height.
    const int y = f.top() + (f.height() - frame->InnerHeight()) + 10;

    General::PositionForm(&dialog);
    EXPECT_EQ(dialog.pos(), QPoint(f.left() + 10, y));
    frame->setDockSide(4);
    General::PositionForm(&dialog);
    // With the pane on side 4 the dialog is lined up with the right edge instead: frame width less
    // dialog width less 10. For a borderless frame 640 wide and a dialog 200 wide that is 430
    // pixels from the frame's left edge.
    EXPECT_EQ(dialog.pos(), QPoint(f.left() + f.width() - dialog.frameGeometry().width() - 10, y));
    // PositionForm() moves the dialog and must not resize it.
    EXPECT_EQ(dialog.size(), QSize(200, 100));
}

// Find and Replace open beside the template editor they search, off the
// explorer's tree, whichever side the tree is docked on.
TEST_F(StartUp, TheFindDialogsOpenBesideTheEditorAndOffTheExplorer) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    mdfMain* frame = app.MainForm;
    // Wide enough for an editor beside the tree, with room below it on the screen.
    frame->setGeometry(0, 0, 800, 500);
    auto lib = std::make_shared<clsTmplLib>();
    lib->setName("Forms");
    lib->NewTmpl("Orders");
    mdcTmpl* w = mdcTmpl::OpenNew(lib, lib->Tmpls()->Item("Orders"));
    QApplication::setActiveWindow(frame);
    QCoreApplication::processEvents();
    const QRect screen = frame->screen()->availableGeometry();
    // Gives a widget's rectangle in screen coordinates. A top-level window includes its border
    // through frameGeometry(); a pane or sub-window lies inside the frame, so its own position is
    // relative to its parent and has to be mapped before it can be compared with a dialog.
    auto onScreen = [](const QWidget* x) {
        return x->isWindow() ? x->frameGeometry() : QRect(x->mapToGlobal(QPoint(0, 0)), x->size());
    };
    // Pairs each tool with the function that returns its dialog, so one loop body serves both.
    // With two sides and two editor sizes that makes eight openings.
    const std::pair<const char*, QWidget* (*)()> dialogs[] = {{"ID_Find", FindDialogs::FindDialog},
                                                              {"ID_Replace", FindDialogs::ReplaceDialog}};
    for (const int side : {3, 4}) {
        frame->setDockSide(side);
        for (const bool maximised : {false, true}) {
            if (maximised) {
                w->Window()->showMaximized();
            } else {
                w->Window()->showNormal();
                w->Window()->setGeometry(0, 0, 220, 200);
            }
            QCoreApplication::processEvents();
            for (const auto& [id, dialog] : dialogs) {
                SCOPED_TRACE(QString("side %1 %2 %3").arg(side).arg(maximised ? "maximised" : "small").arg(id)
                                 .toStdString());
                // The dialog of the round before took the focus, so it is given back to the
                // editor's text before the tool is clicked again.
                w->txtTmpl->setFocus();
                frame->tlbCodeGen_ToolClick(frame->tlbCodeGen->Tool(id));
                QWidget* d = dialog();
                ASSERT_TRUE(d);
                QCoreApplication::processEvents();
                const QRect at = d->frameGeometry();
                EXPECT_TRUE(screen.contains(at));
                EXPECT_FALSE(at.intersects(onScreen(app.ExplorerWindow()->Holder())));
                // This holds for the maximised editor as well, so the dialog may not simply fall
                // back to lying over the text it searches.
                EXPECT_FALSE(at.intersects(onScreen(w->Window())));
                d->close();
                QCoreApplication::processEvents();
            }
        }
    }
    // The editor is still open on a library that was not saved. Its changed mark is cleared before
    // the fixture takes the program down.
    w->setDirty(false);
}

TEST_F(StartUp, TheStoredWorkspaceIsTakenOnlyWhileReopeningIsOn) {
    // Off: the stored workspace is not taken, and shut-down stores the new, unnamed one.
    Store("Workspace/Group", "/home/u/Data/work.qmw");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(app.WorkspaceFile.isEmpty());
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Workspace/Group"), "");

    // On: the stored workspace is the open one and goes back at shut-down.
    const QString work = env.DataFolder() + "/Data/work.qmw";
    QDir().mkpath(env.DataFolder() + "/Data");
    {
        QFile f(work);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The block around the file closes it, so the whole text is on disk before SubMain() reads
        // it.
        f.write("#Quillmaker store 1\n[VERSION]\nTYPE=Workspace\n#end\n");
    }
    Store("Options/Open", "-1");
    Store("Workspace/Group", work);
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_TRUE(app.ReOpenWorkspace);
    EXPECT_EQ(app.WorkspaceFile, work);
    EXPECT_TRUE(app.MainForm->tlbCodeGen->Tool("ID_SaveWorkSpaceAs")->Enabled());
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Workspace/Group"), work);
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
}

// A remembered workspace that is gone, or is no plain file, is said as the
// recent files say it; start-up then goes on with a new workspace.
TEST_F(StartUp, AMissingRememberedWorkspaceIsSaidByName) {
    // Creates a folder whose name ends like a workspace file, for the second case: the name exists
    // but cannot be opened as a file.
    QDir().mkpath(env.DataFolder() + "/Data/folder.qmw");
    const QString gone = env.DataFolder() + "/Data/gone.qmw", folder = env.DataFolder() + "/Data/folder.qmw";
    for (const auto& [work, said] : {std::pair{gone, "Workspace '" + gone + "' was not found."},
                                     std::pair{folder, "The file " + folder + " is not a regular file."}}) {
        SCOPED_TRACE(work.toStdString());
        box.shown.clear();
        Store("Options/Open", "-1");
        Store("Workspace/Group", work);
        // The Open dialog that follows the message is cancelled.
        QTimer cancel;
        bool offered = false;
        // SubMain() does not return while the Open dialog is up, so the dialog must be cancelled
        // from inside its own event loop. The timer looks every 10 ms for a modal file dialog,
        // notes whether its title is the expected one and rejects it.
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                offered = open->windowTitle() == "Open Workspace";
                open->reject();
            }
        });
        cancel.start(10);
        ASSERT_EQ(Global::SubMain(), eStartUp::Running);
        cancel.stop();
        // Without this check a start-up that skipped the dialog altogether would go unnoticed.
        EXPECT_TRUE(offered);
        EXPECT_EQ(Prompts(), QStringList{said});
        EXPECT_TRUE(app.WorkspaceFile.isEmpty());
        EXPECT_EQ(app.ExplorerWindow()->Window()->windowTitle(), "Workspace - New");
        ASSERT_TRUE(Close());
        // The unusable name is not kept, so the next start does not report it again. It is also
        // why the loop stores the workspace anew for each case.
        EXPECT_EQ(Stored("Workspace/Group"), "");
    }
}

TEST_F(StartUp, RecentFilesShowAtStartAndAreSavedAtShutDown) {
    Store("MRU/File1", "/d/broken.qol");
    Store("MRU/Type1", "library");   // no number: dropped with one report, start-up goes on
    Store("MRU/File2", "/d/orders.qol");
    Store("MRU/Type2", "1");
    Store("MRU/File3", "Server - Sales");
    Store("MRU/Type3", "2");
    Store("MRU/Connect3", "DSN=Server;PWD={a;b};UID=me");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    EXPECT_EQ(box.shown.size(), 1);
    TRDunmere* bars = app.MainForm->tlbCodeGen;
    const TRMenu* file = bars->Menu("ID_mnuFile");
    EXPECT_TRUE(bars->Tool("ID_MRU1")->Visible());
    // Dropping the damaged first entry moves the others up: the stored File2 shows as number 1,
    // File3 as number 2, and the third tool stays hidden.
    EXPECT_EQ(file->Item("ID_MRU1")->Caption(), "&1 /d/orders.qol");
    EXPECT_EQ(file->Item("ID_MRU2")->Caption(), "&2 Server - Sales");
    EXPECT_FALSE(bars->Tool("ID_MRU3")->Visible());
    EXPECT_EQ(file->Item(file->Index("ID_MRU1") - 1)->ID(), "separator");
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("MRU/File1"), "/d/orders.qol");
    // The password is left out when the connection is saved. Its value is in braces and holds a
    // semicolon, so cutting at the first semicolon would leave "b}" behind; the expected text
    // shows that the braces are respected. The entry is saved under 2, the place it moved up to.
    EXPECT_EQ(Stored("MRU/Connect2"), "DSN=Server;UID=me");
}

// The toolbar layout saved by the first run is loaded by the second: the recent
// entries still carry their names, and the explorer its Window menu entry.
TEST_F(StartUp, RecentFilesKeepTheirNamesAfterTheSavedLayoutIsLoaded) {
    Store("MRU/File1", "/d/orders.qol");
    Store("MRU/Type1", "1");
    Store("MRU/File2", "/d/forms.qtl");
    Store("MRU/Type2", "3");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(Global::SubMain(), eStartUp::Running);
        // Checked after start-up: the first run has not written a layout yet, so the file appears
        // at its close and the second run is the one that loads it.
        EXPECT_EQ(QFileInfo::exists(app.ToolbarLayoutFile), run == 2);
        TRDunmere* bars = app.MainForm->tlbCodeGen;
        const TRMenu* file = bars->Menu("ID_mnuFile");
        EXPECT_EQ(file->Item("ID_MRU1")->Caption(), "&1 /d/orders.qol");
        EXPECT_EQ(file->Item("ID_MRU2")->Caption(), "&2 /d/forms.qtl");
        EXPECT_TRUE(bars->Tool("ID_MRU2")->Visible());
        EXPECT_FALSE(bars->Tool("ID_MRU3")->Visible());
        // The separator must still stand directly before the first recent entry after the load,
        // not merely somewhere in the menu.
        EXPECT_EQ(file->Item(file->Index("ID_MRU1") - 1)->ID(), "separator");
        const TRMenu* windows = bars->Menu("ID_mnuWindow");
        EXPECT_EQ(windows->Item("ID_WIN1")->Caption(), "&1 Workspace - New");
        EXPECT_TRUE(bars->Tool("ID_WIN1")->Visible());
        ASSERT_TRUE(Close());
    }
}

TEST_F(StartUp, OnlyALockHeldByARunningCopyKeepsTheProgramOut) {
    // A plain file at the lock's place, whatever it holds, never keeps the
    // user out; once this copy runs, the same place keeps a second one out.
    const std::function<void(const QString&)> leftovers[] = {
        [](const QString& path) { QFile(path).open(QIODevice::WriteOnly); },   // empty
        [](const QString& path) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            // The length of 16 is given because the text contains a NUL, where a QByteArray made
            // from the bare literal would end. The line "-7" stands as a number that cannot be the
            // id of a process.
            f.write(QByteArray("\xff\xfe garbage\0\n\n-7\n", 16));
        },
    };
    for (size_t i = 0; i < std::size(leftovers); ++i) {
        SCOPED_TRACE(i);
        const QString path = Global::InstanceLockPath();
        QFile::remove(path);
        leftovers[i](path);
        box.shown.clear();
        ASSERT_EQ(Global::SubMain(), eStartUp::Running);
        EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
        ASSERT_TRUE(app.InstanceLock);
        // The first run is still up, so this start in the same process plays the second copy. It
        // must be refused at the very place where the leftover file was ignored a moment ago.
        EXPECT_EQ(Global::SubMain(), eStartUp::AlreadyRunning);
        ASSERT_EQ(box.shown.size(), 1);
        EXPECT_TRUE(box.shown[0].prompt.contains(path));
        // Closing gives up the lock, so the next round can put its own leftover there.
        ASSERT_TRUE(Close());
    }
}

TEST_F(StartUp, TheLockIsNeverReachedThroughALinkAndWhatIsNoFileIsRefusedByName) {
    // Another file of the user's, which a link at the lock's place names.
    QTemporaryDir elsewhere;
    const QString notes = elsewhere.filePath("notes.txt");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("my notes\n");
    }
    // Reads the file afresh on every call. An unreadable file gives empty bytes, which the
    // comparison below then reports as a difference.
    auto notesText = [&] {
        QFile f(notes);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString path = Global::InstanceLockPath();
    const std::function<void()> places[] = {
        [&] { QFile::link(notes, path); },                                      // a link to a file
        [&] { QFile::link(elsewhere.filePath("none/Quillmaker.lock"), path); }, // a dangling link
        [&] { QDir().mkpath(path + "/inside"); },                               // a folder, not even empty
        [&] { ::mkfifo(QFile::encodeName(path).constData(), 0600); },           // a FIFO
        [&] { ::link(QFile::encodeName(notes).constData(), QFile::encodeName(path).constData()); }, // a hard link
    };
    for (size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(i);
        // Files, links and the FIFO go with remove(), the folder with the call below. The order
        // matters: a link is removed itself before anything could follow it to what it names.
        QFile::remove(path);
        QDir(path).removeRecursively();
        places[i]();
        const QFileInfo before(path);
        box.shown.clear();
        ASSERT_EQ(Global::SubMain(), eStartUp::Running);
        ASSERT_TRUE(Close());
        // Compares all the prompts joined, so a second message would fail the test as surely as a
        // wrong wording.
        EXPECT_EQ(Prompts().join('|').toStdString(),
                  ("The lock file \"" + path + "\" is a link or not a regular file; it is left as it is, and this copy of "
                   "Quillmaker runs without the check for another running copy.").toStdString());
        EXPECT_EQ(box.shown.value(0).buttons, vbInformation);
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("none")));
        // The check that counts for the hard link: it is neither a symbolic link nor a folder, so
        // the two flags above say nothing about it, and a write to the lock's place would change
        // the notes.
        EXPECT_EQ(notesText().toStdString(), "my notes\n");
    }
}

// The toolbar layout and the error log are the program's own files: a link in
// their place, to another file or as a second name of one, is named at
// start-up and never written through; the files it names stay as they were.
TEST_F(StartUp, TheDataFolderFilesAreNeverWrittenThroughALink) {
    QTemporaryDir elsewhere;
    const QString data = env.DataFolder();
    ASSERT_TRUE(QDir().mkpath(data));
    const QString tbc = data + "/Quillmkr.tbc", log = data + "/error.log";
    // The notes lie in another folder and are reached by a symbolic link. The diary lies in the
    // data folder itself, because a hard link has to be on the same file system as its file.
    const QString notes = elsewhere.filePath("notes.txt"), diary = data + "/diary.txt";
    for (const QString& f : {notes, diary}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine\n");
    }
    auto text = [](const QString& f) {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
    };
    const std::function<void(const QString&)> links[] = {
        [&](const QString& at) { ASSERT_TRUE(QFile::link(notes, at)); },
        [&](const QString& at) {
            ASSERT_EQ(::link(QFile::encodeName(diary).constData(), QFile::encodeName(at).constData()), 0);
        },
    };
    for (size_t i = 0; i < std::size(links); ++i) {
        SCOPED_TRACE(i);
        QFile::remove(tbc);
        QFile::remove(log);
        links[i](tbc);
        links[i](log);
        box.shown.clear();
        // With the error log refused, records go to standard error. The capture starts before
        // start-up and ends after shut-down, so it covers the whole run.
        testing::internal::CaptureStderr();
        ASSERT_EQ(Global::SubMain(), eStartUp::Running);
        try {
            // Causes a failure with a known number and text while the program runs. LogError() is
            // given just a place name, so it is called inside the handler, where the exception is
            // still current.
            Raise(5, "Invalid procedure call or argument");
        } catch (...) {
            LogError("Probe");
        }
        ASSERT_TRUE(Close());
        const std::string err = testing::internal::GetCapturedStderr();
        // The exact text fixes the order too: the log is reported first, then the layout, both at
        // start-up, and the probe's own message last. Shut-down adds nothing, although it has a
        // layout it cannot save.
        EXPECT_EQ(Prompts().join('|').toStdString(),
                  ("The file " + log + " is a link or not a regular file. It is left as it is, and failures are not "
                   "recorded in it.|The file " + tbc + " is a link or not a regular file. It is left as it is, and "
                   "the toolbar layout is neither read from it nor saved in it.|5-Invalid procedure call or "
                   "argument\r\n").toStdString());
        EXPECT_NE(err.find(" Probe - 5-"), std::string::npos) << err;   // the record is not lost
        EXPECT_EQ(text(notes), "mine\n");
        EXPECT_EQ(text(diary), "mine\n");
        // The first round uses symbolic links and the second hard links, which do not count as
        // links here. In both, what stood in the file's place must still be of the same kind.
        EXPECT_EQ(QFileInfo(tbc).isSymLink(), i == 0);
        EXPECT_EQ(QFileInfo(log).isSymLink(), i == 0);
        EXPECT_EQ(Stored("Position/MainWindowState"), "0");   // the settings were written
    }
}

TEST_F(StartUp, HostilePlacementsAreFittedToTheScreenAndSavedSo) {
    struct Case {
        const char *left, *top, *width, *height;
    };
    // In twips, 15 to the pixel on the 800 x 600 test screen.
    const Case cases[] = {
        {"0", "0", "900000", "900000"},         // far larger than the screen
        {"1500", "1500", "2000000000", "7200"}, // near the largest number
        {"-3000", "-3000", "9600", "7200"},     // caption above and left of the screen
        {"9000", "6000", "9600", "7200"},       // running off the right and the bottom
        {"1500", "1500", "-9600", "-7200"},     // negative sizes
        {"1500", "1500", "0", "7200"},          // a zero size keeps the frame as it is
        {"99999999999", "0", "9600", "7200"},   // no 32-bit number
    };
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.top + " " + c.width + " " + c.height);
        // All four values are stored again for each case, because the shut-down of the case before
        // replaced them with its fitted placement.
        Store("Position/MainLeft", c.left);
        Store("Position/MainTop", c.top);
        Store("Position/MainWidth", c.width);
        Store("Position/MainHeight", c.height);
        ASSERT_EQ(Global::SubMain(), eStartUp::Running);
        const QRect placed(app.MainForm->pos(), app.MainForm->size());
        // The whole frame must lie in the free area, not just its corner. In the fourth case, 9000
        // and 6000 twips are 600 and 400 pixels, so a 640 x 480 frame would reach 1240 and 880 on
        // an 800 x 600 screen.
        EXPECT_TRUE(free.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                           << placed.height();
        ASSERT_TRUE(Close());
        const QRect saved(Stored("Position/MainLeft").toInt() / 15, Stored("Position/MainTop").toInt() / 15,
                          Stored("Position/MainWidth").toInt() / 15, Stored("Position/MainHeight").toInt() / 15);
        // What is saved is the fitted placement, so the hostile numbers are gone after one run.
        // Dividing by 15 loses nothing, as the stored values are whole pixels times 15.
        EXPECT_EQ(saved, placed);
    }
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
}

TEST_F(StartUp, TheDefaultFrameFitsAScreenSmallerThanIt) {
    // At 4 twips to the pixel the default 9600 x 7200 twips is 2400 x 1800 pixels.
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    // The scale is changed on the running program and SetSize() is called again, because the frame
    // was already placed at the usual 15 twips.
    app.TwipsPerPixelX = app.TwipsPerPixelY = 4;
    app.MainForm->SetSize();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The default is larger than the screen both ways, so the frame fills the free area exactly
    // instead of being centred with its edges outside.
    EXPECT_EQ(QRect(app.MainForm->pos(), app.MainForm->size()), free);
    ASSERT_TRUE(Close());
    EXPECT_EQ(Stored("Position/MainTop").toInt(), free.top() * 4);
    EXPECT_EQ(Stored("Position/MainHeight").toInt(), free.height() * 4);
}

TEST_F(StartUp, AFloatingExplorerStoredLargerThanTheDocumentsAreaIsFittedToIt) {
    Store("Position/Docked", "False");
    Store("Position/Left", "-4500");
    Store("Position/Top", "1500");
    Store("Position/Width", "900000");
    Store("Position/Height", "900000");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    const QMdiSubWindow* w = app.Explorer->Window();
    // The documents area in its own coordinates, from 0, 0, which is how a sub-window's position
    // is measured.
    const QRect area(QPoint(0, 0), app.MainForm->InnerSize());
    EXPECT_TRUE(area.contains(QRect(w->pos(), w->size()))) << w->x() << "," << w->y() << " " << w->width() << "x"
                                                           << w->height();
    // 900000 twips are 60000 pixels, so both sides are cut down to the area. A window of that size
    // has just one place where it fits, and the stored left of -300 pixels is dropped with it.
    EXPECT_EQ(w->size(), area.size());
}

// The frame comes back maximised: the floating explorer takes its stored
// place in the documents area the maximised frame has, not in the smaller one
// of the frame's normal size that it had before it showed.
TEST_F(StartUp, AFloatingExplorerKeepsItsPlaceInAFrameThatStartsMaximised) {
    // In pixels the stored place is left 400, top 200, width 291 and height 100. Its right edge at
    // 691 lies beyond a frame 640 wide, so fitting it before the frame is maximised would push it
    // to the left.
    Store("Position/Docked", "False");
    Store("Position/Left", "6000");
    Store("Position/Top", "3000");
    Store("Position/Width", "4365");
    Store("Position/Height", "1500");
    Store("Position/MainWindowState", "2");
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    ASSERT_TRUE(app.MainForm->isMaximized());
    const QMdiSubWindow* w = app.Explorer->Window();
    const QSize normal(640, 480);
    // The window state can read as maximised before the new size arrives, so the test first waits
    // for the size to change and then for the explorer to take its place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm->size() != normal; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->geometry() == QRect(400, 200, 291, 100); }, 5000))
        << w->x() << "," << w->y() << " " << w->width() << "x" << w->height();
    ASSERT_TRUE(Close());
    // The place must also come back from shut-down unchanged; a place fitted to the smaller area
    // would be stored here and stay lost.
    EXPECT_EQ(Stored("Position/Left"), "6000");
    EXPECT_EQ(Stored("Position/Top"), "3000");
}

TEST_F(StartUp, ShutDownWritesALargeSettingsFileOnce) {
    {
        auto ini = env.Ini();
        for (int i = 0; i < 20000; ++i)
            ini->setValue(QStringLiteral("Bulk/Key%1").arg(i), QStringLiteral("value %1").arg(i));
    }
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    // Shut-down releases the program's own pointer, so this copy keeps the store alive to be asked
    // for its write count after the close.
    const std::shared_ptr<clsRegSettings> store = app.RegSettings;
    EXPECT_EQ(store->FileWrites(), 0);   // start-up only reads
    app.MainForm->move(45, 30);
    ASSERT_TRUE(Close());
    // One write for the whole shut-down, however many settings it stores. With more than 20000
    // keys in the file, a write for each setting would rewrite all of them every time.
    EXPECT_EQ(store->FileWrites(), 1);
    EXPECT_EQ(Stored("Position/MainLeft"), "675");
    EXPECT_EQ(Stored("Position/DockSide"), "3");
    // Keys the program knows nothing of must survive the rewrite, down to the last of them.
    EXPECT_EQ(Stored("Bulk/Key19999"), "value 19999");
}

TEST_F(StartUp, AnUnwritableSettingsFileIsSaidOnceWithItsPath) {
    // A file where the settings folder belongs: nothing can be written below it.
    const QString folder = QFileInfo(env.SettingsFile()).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // Leaves an empty file under the folder's name. This stops writing whatever rights the user
    // running the test has, which taking away permissions would not do for root.
    QFile(folder).open(QIODevice::WriteOnly);
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    // Start-up just reads the settings, and a file that is not there is no failure. The one
    // message belongs to the shut-down.
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
    ASSERT_TRUE(Close());
    ASSERT_EQ(box.shown.size(), 1) << Prompts().join('|').toStdString();
    EXPECT_TRUE(box.shown[0].prompt.startsWith("75-")) << box.shown[0].prompt.toStdString();
    EXPECT_TRUE(box.shown[0].prompt.contains(env.SettingsFile()));
}

TEST_F(StartUp, AnUnwritableDataFolderIsSaidOnceAndTheRecordReachesStandardError) {
    QFile(env.DataFolder()).open(QIODevice::WriteOnly);   // a file where the folder belongs
    testing::internal::CaptureStderr();
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    ASSERT_TRUE(Close());
    const std::string err = testing::internal::GetCapturedStderr();
    // One message covers the whole run, although the toolbar layout that shut-down saves belongs
    // in the same folder.
    ASSERT_EQ(box.shown.size(), 1) << Prompts().join('|').toStdString();
    EXPECT_TRUE(box.shown[0].prompt.contains("\"" + env.DataFolder() + "\" cannot be written"));
    EXPECT_NE(err.find(" SubMain - 75-"), std::string::npos) << err;
    EXPECT_EQ(Stored("Position/MainWindowState"), "0");   // the settings were kept all the same
}

TEST_F(StartUp, AnOversizedToolbarLayoutIsRefusedAndTheBuiltInOneUsed) {
    QDir().mkpath(env.DataFolder());
    QFile tbc(env.DataFolder() + "/Quillmkr.tbc");
    ASSERT_TRUE(tbc.open(QIODevice::WriteOnly));
    // The text is well formed from end to end, so its size is the reason to refuse it: 200000
    // entries of 14 bytes come to about 2.8 MB.
    tbc.write("{\"version\": 1, \"menuBar\": [");
    for (int i = 0; i < 200000; ++i)
        tbc.write("\"ID_mnuFile\", ");
    tbc.write("\"ID_mnuFile\"]}");
    tbc.close();
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].prompt.contains("not a valid toolbar layout file"));
    EXPECT_TRUE(box.shown[0].prompt.contains("larger than"));
    QMainWindow plain;
    // A toolbar set made afresh, without any file, supplies the built-in menu order to compare
    // with.
    const TRDunmere builtIn(&plain);
    EXPECT_EQ(app.MainForm->tlbCodeGen->Band("MenuBar")->IDs(), builtIn.Band("MenuBar")->IDs());
    ASSERT_TRUE(Close());
    // The oversized file has been replaced by a layout of ordinary size.
    EXPECT_LT(QFileInfo(env.DataFolder() + "/Quillmkr.tbc").size(), 64 * 1024);
}

TEST_F(StartUp, AnOversizedSettingsFileIsNamedLeftAsItIsAndTheDefaultsUsed) {
    // Larger than a settings file of the program ever grows, with settings
    // that would show if it were read.
    QDir().mkpath(QFileInfo(env.SettingsFile()).absolutePath());
    {
        QFile ini(env.SettingsFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Neither value is a default: the defaults are side 3 and tab 2, so reading even the first
        // lines of this file would show in the checks below.
        ini.write("[Position]\nDockSide=4\n[Options]\nTab=3\n[Bulk]\n");
        const QByteArray filler(1000, 'x');
        // The size is asked before each line, so the loop stops with the first line that takes the
        // file past 4 MB, that is 4194304 bytes.
        for (int i = 0; ini.size() <= 4 * 1024 * 1024; ++i)
            ini.write("Key" + QByteArray::number(i) + "=" + filler + "\n");
    }
    // Reads the file from disk on every call, so the two results can differ if anything was
    // written in between.
    auto digest = [&] {
        QFile ini(env.SettingsFile());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        return ini.open(QIODevice::ReadOnly) && hash.addData(&ini) ? hash.result() : QByteArray();
    };
    const QByteArray before = digest();
    const QDateTime modified = QFileInfo(env.SettingsFile()).lastModified();
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    const QStringList said = Prompts();
    EXPECT_EQ(said.join('|').toStdString(),
              ("7-The settings file \"" + env.SettingsFile() + "\" is larger than 4 MB and is not read; the program "
               "runs on its default settings and leaves the file as it is.\r\n").toStdString());
    EXPECT_EQ(app.MainForm->DockSide(), 3);
    EXPECT_EQ(app.Explorer->SelectedTab(), 2);
    // Termination closes as closing the window does, and writes nothing back.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 30000));
    EXPECT_EQ(Prompts(), said);
    // The time and the digest complete each other: a rewrite with the same content would show in
    // the time, and a change that kept the time would show in the digest.
    EXPECT_EQ(QFileInfo(env.SettingsFile()).lastModified().toMSecsSinceEpoch(), modified.toMSecsSinceEpoch());
    EXPECT_EQ(digest().toHex().toStdString(), before.toHex().toStdString());
}

TEST_F(StartUp, TerminationHangUpAndInterruptCloseAsClosingTheWindowDoes) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        ASSERT_EQ(Global::SubMain(), eStartUp::Running);
        app.MainForm->move(60, 45);
        ASSERT_EQ(std::raise(sig), 0);
        // qWaitFor() keeps events running until the frame is deleted. The positions below, 60 * 15
        // = 900 and 45 * 15 = 675, then show that the settings were written on this way out too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 60000));
        EXPECT_EQ(Stored("Position/MainLeft"), "900");
        EXPECT_EQ(Stored("Position/MainTop"), "675");
        // With the frame gone the signal does what it did before.
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        // The handler goes with the frame, and the next round's start has to install it again for
        // the close to work.
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

// A signal the program was started ignoring (nohup, trap '' HUP) stays
// ignored, while the frame lives and after; termination still closes it.
TEST_F(StartUp, ASignalIgnoredAtTheStartStaysIgnored) {
    for (const int sig : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        // The previous handling is kept and put back at the end of the round, so the other tests
        // in this process do not inherit an ignored signal.
        const auto before = std::signal(sig, SIG_IGN);
        ASSERT_EQ(Global::SubMain(), eStartUp::Running);
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        ASSERT_EQ(std::raise(sig), 0);
        EXPECT_FALSE(clsInterrupt::Asked());   // no handler asked long work to end
        // Gives a close that had been queued by mistake the chance to run before the frame is
        // looked at.
        QCoreApplication::processEvents();
        EXPECT_FALSE(app.MainForm.isNull());
        // Termination is not in the list of ignored signals, so it serves to close the program in
        // each round.
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 60000));
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        std::signal(sig, before);
    }
}

TEST_F(StartUp, AFifoInPlaceOfTheSettingsFileIsRefusedByNameBeforeAnyWindow) {
    QDir().mkpath(QFileInfo(env.SettingsFile()).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(env.SettingsFile()).constData(), 0600), 0);
    // Reading a FIFO waits for a writer; this one comes late and writes
    // nothing, so a start-up that waited would go on and be seen running.
    std::atomic<bool> writerCame{false};
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        writerCame = true;
        // Opened without blocking, so with no reader at the other end the call fails at once
        // instead of waiting. The thread therefore ends in either case and join() cannot hang.
        const int fd = ::open(QFile::encodeName(env.SettingsFile()).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    const eStartUp result = Global::SubMain();
    // Read before join(): once the thread has ended the flag is true in any case. False here means
    // that start-up came back within the three seconds before the writer arrived.
    const bool waited = writerCame;
    writer.join();
    EXPECT_FALSE(waited);
    EXPECT_EQ(result, eStartUp::Failed);
    EXPECT_TRUE(app.MainForm.isNull());
    ASSERT_EQ(box.shown.size(), 1) << Prompts().join('|').toStdString();
    EXPECT_TRUE(box.shown[0].prompt.contains(env.SettingsFile() + " is not a regular file"))
        << box.shown[0].prompt.toStdString();
}

TEST_F(StartUp, AFileSizeLimitMakesAWriteFailInsteadOfEndingTheProgram) {
    // Set to the default first, so that the ignoring found below is the work of start-up and not
    // something the test process began with. By default this signal ends the process; ignored, it
    // lets the write return an error that can be reported.
    const auto before = std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ASSERT_TRUE(Close());
    std::signal(SIGXFSZ, before);
}

// A signal while the workspace is being read: the open ends, the program
// closes, and the workspace stays the one to reopen at the next start.
TEST_F(StartUp, ASignalDuringTheWorkspaceOpenKeepsItForTheNextStart) {
    // Started without a stored workspace, so the large one can be opened by hand below, with the
    // signal already waiting.
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    const QString file = env.DataFolder() + "/Big.qmw";
    {
        QFile qmw(file);
        ASSERT_TRUE(qmw.open(QIODevice::WriteOnly));
        qmw.write("#Quillmaker store 1\n[VERSION]\nTYPE=Workspace\n");
        for (int n = 1; n <= 2000; ++n)
            qmw.write(QString("[FILES]\nFILE%1=lib%1.qol\n[lib%1.qol]\nTYPE=1\n").arg(n).toUtf8());
        qmw.write("#end\n");
    }
    // As start-up reopens the stored workspace.
    app.WorkspaceFile = file;
    // Raised before the open begins, so there is no race: the request is pending when the first
    // file is read. It must not close the frame from here, as the next lines still use the
    // explorer.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    clsPulse::Restart();   // the first beat of the open serves the signal
    app.ExplorerWindow()->OpenWorkSpace(file);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 10000));
    // The interrupted open must not be taken for a workspace the user closed, which would store an
    // empty name here.
    EXPECT_EQ(Stored("Workspace/Group"), file);
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();
}

// A signal while a menu is open: the menu closes, then the frame as closing
// its window does, with the settings written.
TEST_F(StartUp, ASignalWhileAMenuIsOpenClosesItAndThenTheProgram) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    app.MainForm->move(60, 45);
    auto* file = qobject_cast<QMenu*>(app.MainForm->tlbCodeGen->Menu("ID_mnuFile")->Widget());
    ASSERT_NE(file, nullptr);
    // popup() returns at once, where exec() would hold the test until the menu closed and the
    // signal could not be raised from here.
    file->popup(app.MainForm->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 60000));
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 60000));
    // A menu that stayed open would hold the mouse and keyboard of a program whose frame is gone.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Stored("Position/MainLeft"), "900");
}

// A signal while a save question is up: nobody is there to answer it, so the
// close answers No and the program ends.
TEST_F(StartUp, ASignalWhileASaveQuestionIsUpEndsTheProgram) {
    ASSERT_EQ(Global::SubMain(), eStartUp::Running);
    // Makes the close ask whether to save; a clean workspace would close without the question.
    app.WorkspaceDirty = true;
    SetMsgBoxResponder({});   // the question as the program shows it
    bool asked = false;
    // Queued before close(), because close() does not return while the question is up. The
    // function runs inside the question's event loop, waits there until the box is the active
    // modal window, and then raises the signal.
    QTimer::singleShot(0, [&] {
        asked = QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 60000);
        std::raise(SIGTERM);
    });
    app.MainForm->close();
    EXPECT_TRUE(asked);
    // The frame may go away only after close() has returned, so events are kept running until its
    // pointer is null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 60000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
