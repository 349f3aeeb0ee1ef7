/*
 * Puts up a real main window for each test and stands in for the user in front of it. The
 * constructor wires the application object, the frame and a scripted file dialog together and
 * waits until the window is up; the destructor abandons the application. In between, the helpers
 * look up tools and code windows, move file bytes, press Esc during a long write and check where
 * the help window stands.
 */
#include "CodeFixture.h"

#include "Err.h"
#include "TRDunmere.h"
#include "clsPulse.h"
#include "TRTool.h"
#include "clsWindowMenu.h"
#include "frmHelp.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <thread>

CodeFixture::CodeFixture() {
    app.WindowMenu = std::make_shared<clsWindowMenu>();
    app.MainForm = new mdfMain();
    auto dialog = std::make_unique<clsScriptedCommonDialog>(app.MainForm);
    // The plain pointer is taken before the move, which leaves the local one empty. The main form
    // owns the dialog from then on, so this pointer is good only while the form keeps it.
    dialogs = dialog.get();
    app.MainForm->cdlgMain = std::move(dialog);
    app.MainForm->resize(1000, 700);
    app.MainForm->show();
    QApplication::setActiveWindow(app.MainForm);
    // A bare X server (the screenshots' xvfb-run) has no window manager to activate windows.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainForm));
    else
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.MainForm));
    app.CodeDir = dir.path();
    // The clipboard is shared by the whole process, so text copied in an earlier test would still
    // be there.
    QGuiApplication::clipboard()->clear();
}

// Runs before the members are destroyed, so the folder, message boxes and the rest still exist
// while the application is abandoned.
CodeFixture::~CodeFixture() { app.Abandon(); }

TRTool* CodeFixture::Tool(const char* id) const { return app.MainForm->tlbCodeGen->Tool(QString::fromLatin1(id)); }

// The id must name an existing tool, as the result is used without a null check.
bool CodeFixture::Enabled(const char* id) const { return Tool(id)->Enabled(); }

QList<mdcCode*> CodeFixture::CodeWindows() const {
    QList<mdcCode*> out;
    // Creation order is asked for by name because it doesn't change when another window is
    // activated. Subwindows holding another kind of widget are left out.
    for (QMdiSubWindow* s : app.MainForm->mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* w = qobject_cast<mdcCode*>(s->widget()))
            out << w;
    return out;
}

QByteArray CodeFixture::Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool CodeFixture::EscStopsTheWriter(QWidget* window) {
    // The key press is posted, not sent, because this runs outside the window's thread; the event
    // queue takes ownership of the event.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
        try {
            clsPulse::Beat();
        } catch (const Err& e) {
            if (e.Number() == ErrNo::UserInterrupt)
                return true;
            // Only UserInterrupt counts as the stop; any other error goes on to the caller.
            throw;
        }
        // The short sleep leaves the window's thread time to handle the key between beats.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void CodeFixture::WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void CodeFixture::ExpectHelpInFrontOf(QWidget* dialog) {
    frmHelp* help = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<frmHelp*>(t); h && h->isVisible())
            help = h;
    // These two stop the check before a null pointer is used: no help window on view, or one
    // without a native window yet.
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->windowHandle(), nullptr);
    EXPECT_EQ(help->windowHandle()->transientParent(), dialog->windowHandle());
    help->close();
}
