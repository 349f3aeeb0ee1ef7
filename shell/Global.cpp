#include "Global.h"

#include "AppPaths.h"
#include "Err.h"
#include "General.h"
#include "LogError.h"
#include "MsgBox.h"
#include "RegularFile.h"
#include "RuntimeText.h"
#include "SettingKeys.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsCloseSignals.h"
#include "clsDrawRect.h"
#include "clsExamplesCopy.h"
#include "clsGenCode.h"
#include "clsInstanceLock.h"
#include "clsLockWindow.h"
#include "clsMRU.h"
#include "clsPrinter.h"
#include "clsInterrupt.h"
#include "clsMousePointer.h"
#include "clsRegSettings.h"
#include "clsSettings.h"
#include "clsWindowMenu.h"
#include "clsTip.h"
#include "colDBs.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "frmWelcome.h"
#include "ExplorerPane.h"
#include "mdfMain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryFile>
#include <QTimer>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace Global {

namespace {

constexpr double kLeastFontSize = 1.0;
constexpr double kGreatestFontSize = 2160.0;

QFont ReadFont(clsSettings& settings, const FontKeys& keys) {
    QFont font(settings.Text(keys.Name));
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(settings.Flag(keys.Bold));
    font.setItalic(settings.Flag(keys.Italic));
    font.setStrikeOut(settings.Flag(keys.StrikeThrough));
    font.setUnderline(settings.Flag(keys.Underline));
    // The sizes a font takes, in points; one outside them draws nothing readable.
    font.setPointSizeF(settings.Decimal(keys.Size, kLeastFontSize, kGreatestFontSize));
    return font;
}

// The user's login name, for the code writer's "%USER_NAME%".
QString UserName() {
    for (const char* var : {"USER", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(var);
        if (!name.isEmpty())
            return name;
    }
    if (const passwd* pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

// The welcome screen (shown while "TIPS"/"Welcome" is 1); it reports nothing.
void ShowWelcome() { frmWelcome::ShowOver(App().MainForm); }
// First-use tip 1.
void ShowFirstTip() { App().TipList->ShowTip(1); }

// The File menu's bar before the recent files, which a loaded layout may lack.
void EnsureRecentFilesBar() {
    TRDunmere* bars = App().MainForm->tlbCodeGen;
    TRTool* mru1 = bars->Tool(QStringLiteral("ID_MRU1"));
    TRMenu* file = bars->Menu(QStringLiteral("ID_mnuFile"));
    const qint32 at = file->Index(QStringLiteral("ID_MRU1"));
    if (mru1->Visible() && at > 0) {
        const TREntry* before = file->Item(at - 1);
        if (!before || before->ID() != u"separator")
            file->Add(QStringLiteral("separator"), at);
    }
}

void DefaultPointers() {
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

// The data folder takes the error log, the toolbar layout and the user's
// files: one that cannot be written is said once, with its path.
void CheckDataFolder() {
    const QString folder = AppPaths::DataFolder();
    QTemporaryFile probe(folder + QStringLiteral("/.writable-XXXXXX"));
    if (probe.open())
        return;
    App().DataFolderReported = true;
    try {
        Raise(ErrNo::PathFileAccess,
              QStringLiteral("The data folder \"%1\" cannot be written: the error log, the toolbar layout and new "
                             "files cannot be kept there.")
                  .arg(folder));
    } catch (...) {
        LogError(QStringLiteral("SubMain"));
    }
}

// The files the program writes in its data folder are its own: one that is
// a link (symbolic or hard) or no regular file is named and left as it is.
bool OwnFileRefused(const QString& path, const QString& consequence) {
    if (RegularFile::IsOwnFileOrAbsent(path))
        return false;
    MsgBox(RegularFile::NotOwnFileMessage(path) + QStringLiteral(" It is left as it is, and ") + consequence + u'.',
           vbInformation);
    return true;
}

// The data, template and code folders the settings offer by default are
// there from the first start, so that the first save can go where it is sent.
void MakeDefaultFolders() {
    for (const SettingKey* key : {&Settings::Options::Data, &Settings::Options::Template, &Settings::Options::Code})
        QDir().mkpath(key->Default());
}

// The user's own copy of the examples, made at the first start that finds
// none. Why none can be made is said once, and the program runs on without it.
void CopyExamples() {
    clsExamplesCopy::AtStart(AppPaths::ExamplesFolder(), AppPaths::UserExamplesFolder(), App().RegSettings);
}

// Any drag in progress, found by its object under the windows.
bool Dragging() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!top->findChildren<QDrag*>().isEmpty())
            return true;
    return false;
}

// Held from a close signal during start-up to start-up's end: what start-up
// still has to report is logged, not shown, since nobody is there to read it
// and each message would hold the program for another signal.
std::unique_ptr<MsgBoxUnattended> g_startUpUnattended;

void UnattendedWhileStartingUp() {
    if (App().StartingUp && !g_startUpUnattended)
        g_startUpUnattended = std::make_unique<MsgBoxUnattended>();
}

// Set once a signal's close of the frame has begun.
bool g_signalClose = false;
// True while that close runs: its prompts come up in event loops of their own.
bool g_inSignalClose = false;

// Ends what holds the user as its Cancel or close box ends it. Once the
// signal's close has begun, a question that offers No is answered No: nobody
// is there to answer it (a log-out, a hung-up terminal), and a Cancel would
// keep the program running.
void EndModal(QWidget* modal) {
    if (g_signalClose) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* no = box->button(QMessageBox::No)) {
                no->click();
                return;
            }
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// A close asked by a signal. Whatever holds the user first is ended as its
// Cancel or close box ends it: an open menu, a drag, a message box, a modal
// dialog, the welcome screen, and then what their callers show next in turn.
// Once nothing is left, the frame is closed as closing its window does, in the
// event loop the program runs on; its save prompts are answered No, so that
// the program ends after the shut-down.
void CloseWhenFree(QPointer<mdfMain> frame) {
    if (!frame) {
        g_signalClose = false;
        clsInterrupt::Clear();
        return;
    }
    UnattendedWhileStartingUp();
    // Long work under way ends after the step in hand (the signal asked for
    // that already); the close's own work (its prompts, the shut-down) runs
    // to its end.
    if (g_inSignalClose)
        clsInterrupt::Clear();
    else
        clsInterrupt::Ask();
    bool held = false;
    for (int i = 0; i < 16; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
        held = true;
    }
    if (Dragging()) {
        QDrag::cancel();
        held = true;
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        EndModal(modal);
        held = true;
    }
    // Work under the busy pointer (opening a workspace, generating, printing)
    // serves its events as it goes; the close waits until it has ended, after
    // the step in hand, so that nothing is taken away from under it.
    if (held || App().StartingUp || g_inSignalClose || clsMousePointer::ActiveCount() > 0) {
        // The loop of what was ended returns first; its caller may show more.
        QTimer::singleShot(10, frame, [frame] { CloseWhenFree(frame); });
        return;
    }
    clsInterrupt::Clear();
    if (g_signalClose && !frame->isVisible()) {
        g_signalClose = false;   // the close went through
        return;
    }
    g_signalClose = true;
    // Watches on while the close runs, for the prompts it shows.
    QTimer::singleShot(10, frame, [frame] { CloseWhenFree(frame); });
    g_inSignalClose = true;
    frame->close();
    g_inSignalClose = false;
}

// A frame shown maximised takes its maximised size only after it shows (the
// window manager gives it). The explorer's stored place is taken again in
// the documents area of that size: at each resize of the area until the frame
// has left the size it showed at. A move or resize of the explorer's window
// meanwhile (the user's) keeps it where it is, as does the frame's leaving the
// maximised state.
class PlaceWhenMaximised : public QObject {
public:
    explicit PlaceWhenMaximised(mdfMain* frame)
        : QObject(frame), m_frame(frame), m_area(frame->mdiArea), m_shownAt(frame->size()),
          m_window(App().ExplorerWindow()->Window()) {
        m_frame->installEventFilter(this);
        m_area->installEventFilter(this);
        m_window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_done || !m_frame)
            return false;
        const QEvent::Type type = event->type();
        if (watched == m_area && type == QEvent::Resize) {
            if (ExplorerPane* explorer = App().ExplorerWindow()) {
                m_placing = true;
                explorer->SetSize();
                m_placing = false;
            }
            if (m_frame->size() != m_shownAt)
                Done();
        } else if (watched == m_window && (type == QEvent::Move || type == QEvent::Resize) && !m_placing) {
            Done();
        } else if (watched == m_frame &&
                   (type == QEvent::Hide || (type == QEvent::WindowStateChange && !m_frame->isMaximized()))) {
            Done();   // the frame closes, or the user restored it
        }
        return false;
    }

private:
    void Done() {
        m_done = true;
        deleteLater();
    }

    // Watched as plain widgets: the frame may be on its way out when the last events come.
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_area;
    QSize m_shownAt;
    QPointer<QMdiSubWindow> m_window;
    bool m_placing = false;
    bool m_done = false;
};

// A close after long work is on its way: a second request adds nothing.
bool g_closeAfterWork = false;

void WaitToClose(QPointer<mdfMain> frame) {
    if (!frame) {
        g_closeAfterWork = false;
        clsInterrupt::Clear();
        return;
    }
    // The work may end with a message of its own: the close waits for it too.
    if (clsMousePointer::ActiveCount() > 0 || QApplication::activeModalWidget()) {
        if (clsMousePointer::ActiveCount() > 0)
            clsInterrupt::Ask();
        QTimer::singleShot(10, frame, [frame] { WaitToClose(frame); });
        return;
    }
    g_closeAfterWork = false;
    clsInterrupt::Clear();
    frame->close();
    // The user cancelled the close (at a save question): a print it stopped
    // is not left to vanish without a word.
    if (frame && frame->isVisible() && App().Printer) {
        const QString stopped = App().Printer->TakeStoppedNote();
        if (!stopped.isEmpty())
            MsgBox(stopped, vbInformation);
    }
}

// Makes sure the frame's layout has placed the documents area.
void LayOut(mdfMain* frame) {
    if (QLayout* l = frame->layout())
        l->activate();
}

} // namespace

int TwipsToPixelsX(double twips) { return CLng(twips / App().TwipsPerPixelX); }
int TwipsToPixelsY(double twips) { return CLng(twips / App().TwipsPerPixelY); }
qint32 PixelsToTwipsX(int pixels) { return pixels * App().TwipsPerPixelX; }
qint32 PixelsToTwipsY(int pixels) { return pixels * App().TwipsPerPixelY; }

QColor ColorOf(qint32 stored) {
    const quint32 v = static_cast<quint32>(stored);
    if (v & 0x80000000u) {
        const QPalette p = QApplication::palette();
        switch (v & 0xFF) {
        case 5: return p.color(QPalette::Base);
        case 12: return p.color(QPalette::Dark);
        case 13: return p.color(QPalette::Highlight);
        case 14: return p.color(QPalette::HighlightedText);
        default: return p.color(QPalette::WindowText);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString AlreadyRunningMessage(const QString& lockFile) {
    return kProductName + QStringLiteral(" is already running on this computer.\r\nThe running copy holds the lock file \"%1\".").arg(lockFile);
}

QString LockRefusedMessage(const QString& lockFile) {
    return QStringLiteral("The lock file \"%1\" is a link or not a regular file; it is left as it is, and this "
                          "copy of %2 runs without the check for another running copy.")
        .arg(lockFile, kProductName);
}

QString InstanceLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Quillmaker.lock");
}

void LoadSettings(clsSettings& settings) {
    clsApp& app = App();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    app.TwipsPerPixelX = std::max(1, CLng(1440.0 / dpiX));
    app.TwipsPerPixelY = std::max(1, CLng(1440.0 / dpiY));

    app.WindowLock = std::make_shared<clsLockWindow>();
    app.DBs = std::make_shared<colDBs>();
    app.TmplLibs = std::make_shared<colTmplLibs>();
    app.VexaLibs = std::make_shared<colVexaLibs>();
    app.CodeWriter = std::make_shared<clsGenCode>();
    app.CodeWriter->setUserName(UserName());
    // The recent files load as the list is made; a bad entry is reported and dropped.
    app.MRUList = std::make_shared<clsMRU>(app.RegSettings);
    app.WindowMenu = std::make_shared<clsWindowMenu>();
    app.DragOutline = std::make_shared<clsDrawRect>();
    app.TipList = std::make_shared<clsTip>();

    app.ReOpenWorkspace = settings.Flag(Settings::Options::Open);
    app.SFTextFont = ReadFont(settings, Settings::SFFont);
    app.SFTextColor = settings.Number(Settings::SFFont.Color);
    app.NormalTextFont = ReadFont(settings, Settings::NormalFont);
    app.NormalTextColor = settings.Number(Settings::NormalFont.Color);

    app.WorkspaceDir = settings.Text(Settings::Options::Data);
    app.VexaDir = settings.Text(Settings::Options::Data);
    app.TmplDir = settings.Text(Settings::Options::Template);
    app.AccessDir = AppPaths::DataFolder();
    app.CodeDir = settings.Text(Settings::Options::Code);

    app.OutputWindow = settings.Flag(Settings::Code::Window);
    app.OutputClipboard = settings.Flag(Settings::Code::Clipboard);
    app.OutputFile = settings.Flag(Settings::Code::File);
    app.MaxCodeWindows = settings.Number(Settings::Code::Max);

    app.HelpFile = AppPaths::DataFolder() + QStringLiteral("/Help/Quillmkr.hlp");
    app.MakeFinder();

    const QStyle* style = QApplication::style();
    app.ScrollBarAllowance = (style->pixelMetric(QStyle::PM_ScrollBarExtent) + 6) * app.TwipsPerPixelX;
    app.CaptionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
}

eStartUp SubMain() {
    clsApp& app = App();
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    // A file-size limit makes a write too long fail, as a full disk does,
    // instead of ending the program with the user's work unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    struct StartingUp {
        clsApp& app;
        explicit StartingUp(clsApp& a) : app(a) { app.StartingUp = true; }
        ~StartingUp() {
            app.StartingUp = false;
            g_startUpUnattended.reset();
        }
    } startingUp(app);
    // A close signal before the frame is there (while a message of the
    // start-up is up) ends that message; the frame, once made, then closes as
    // closing its window does, so that the settings are written.
    bool signalledEarly = false;
    auto earlySignals = std::make_unique<clsCloseSignals>(
        [&signalledEarly] {
            signalledEarly = true;
            clsInterrupt::Clear();   // the start-up itself runs on to the frame
            UnattendedWhileStartingUp();
            if (QWidget* modal = QApplication::activeModalWidget())
                EndModal(modal);
        },
        nullptr);

    auto lock = std::make_unique<clsInstanceLock>(InstanceLockPath());
    switch (lock->TryLock()) {
    case clsInstanceLock::eResult::Held:
        MsgBox(AlreadyRunningMessage(lock->Path()), vbInformation | vbOKOnly);
        return eStartUp::AlreadyRunning;
    case clsInstanceLock::eResult::Taken:
        app.InstanceLock = std::move(lock);
        break;
    case clsInstanceLock::eResult::Unusable:
        break;   // no running copy can hold what cannot be locked: this one runs unguarded
    case clsInstanceLock::eResult::NotRegular:
        MsgBox(LockRefusedMessage(lock->Path()), vbInformation);
        break;
    }
    app.WorkspaceFile.clear();
    app.WorkspaceDirty = false;
    app.DataFolderReported = false;
    app.ToolbarLayoutRefused = false;

    try {
        app.RegSettings = std::make_shared<clsRegSettings>();
        app.RegSettings->setAppName(QStringLiteral("Trevonic.") + kProductName + QStringLiteral("\\Version1"));
        // Start-up reads the settings file once, however large it is.
        clsRegSettings::Batch reading(app.RegSettings);
        CheckDataFolder();
        if (!app.DataFolderReported) {
            MakeDefaultFolders();
            OwnFileRefused(AppPaths::ErrorLogPath(), QStringLiteral("failures are not recorded in it"));
            CopyExamples();
        }
        // A setting that cannot be taken is reported once, and its default used.
        clsSettings settings(app.RegSettings, QStringLiteral("SubMain"));
        LoadSettings(settings);

        app.MainForm = new mdfMain();
        mdfMain* frame = app.MainForm;
        app.Printer = std::make_shared<clsPrinter>(frame);
        // Logging out or a terminal's hang-up closes as closing the window
        // does, from the first message box of the start-up on.
        new clsCloseSignals([frame = QPointer<mdfMain>(frame)] { CloseWhenFree(frame); }, frame);
        earlySignals.reset();
        if (signalledEarly)
            QTimer::singleShot(0, frame, [frame = QPointer<mdfMain>(frame)] { CloseWhenFree(frame); });
        frame->Form_Load();
        clsMousePointer framePointer;
        framePointer.SetMouse(vbHourglass);

        app.WorkspaceDocked = settings.Flag(Settings::Position::Docked);
        app.IgnoreToolClick = true;
        frame->tlbCodeGen->Tool(QStringLiteral("ID_Dockable"))
            ->setState(settings.Number(Settings::Position::Dockable) != 0 ? 1 : 0);
        app.IgnoreToolClick = false;
        const qint32 dockSide = settings.Choice(Settings::Position::DockSide, 4);
        const qint32 dockWidth = settings.Number(Settings::Position::DockWidth);
        const qint32 dockHeight = settings.Number(Settings::Position::DockHeight);

        app.MakeExplorer(frame);
        ExplorerPane* explorer = app.ExplorerWindow();
        explorer->Form_Load();

        frame->setDockSide(dockSide);
        if (dockWidth != 0 && (dockSide == 3 || dockSide == 4))
            frame->setDockWidth(dockWidth);
        if (dockHeight != 0 && (dockSide == 1 || dockSide == 2))
            frame->setDockHeight(dockHeight);

        frame->SetSize();

        app.ToolbarLayoutFile = AppPaths::DataFolder() + QStringLiteral("/Quillmkr.tbc");
        app.ToolbarLayoutRefused =
            !app.DataFolderReported &&
            OwnFileRefused(app.ToolbarLayoutFile,
                           QStringLiteral("the toolbar layout is neither read from it nor saved in it"));
        if (!app.ToolbarLayoutRefused && QFileInfo::exists(app.ToolbarLayoutFile)) {
            try {
                frame->tlbCodeGen->LoadLayout(app.ToolbarLayoutFile);
            } catch (...) {
                // A damaged layout file keeps the built-in layout; shut-down writes a sound one.
                LogError(QStringLiteral("SubMain"));
            }
            // The loaded menus carry the command table's captions: the recent
            // files and the window list are shown in them again.
            if (app.MRUList)
                app.MRUList->ShowList();
            if (app.WindowMenu)
                app.WindowMenu->ShowList();
        }

        TRDunmere* bars = frame->tlbCodeGen;
        bars->setMenuAnimation(settings.Number(Settings::Toolbar::Animations));
        bars->setLargeIcons(settings.Flag(Settings::Toolbar::Icons));
        bars->setShowShortcuts(settings.Flag(Settings::Toolbar::Shortcuts));
        bars->setShowToolTips(settings.Flag(Settings::Toolbar::ToolTips));

        LayOut(frame);
        explorer->SetSize();
        explorer->setSelectedTab(settings.Choice(Settings::Options::Tab, 3));

        if (app.WorkspaceDocked) {
            General::DockWindow();
            frame->show();
        } else {
            frame->show();
            explorer->Window()->show();
        }
        if (frame->isMaximized())
            new PlaceWhenMaximised(frame);
        if (app.ReOpenWorkspace) {
            app.WorkspaceFile = settings.Text(Settings::Workspace::Group);
            if (!IsBlank(app.WorkspaceFile)) {
                explorer->OpenWorkSpace(app.WorkspaceFile);
                bars->Tool(QStringLiteral("ID_SaveWorkSpaceAs"))->setEnabled(true);
            } else {
                explorer->ClearWorkspace();
            }
        } else {
            explorer->ClearWorkspace();
        }

        EnsureRecentFilesBar();

        framePointer.RestoreMouse();
        pointer.RestoreMouse();
        DefaultPointers();

        if (settings.Decimal(Settings::Tips::Welcome) == 1.0) {
            ShowWelcome();
            bars->setRedraw(false);
            bars->setRedraw(true);
        }
        if (!(app.ReOpenWorkspace && !IsBlank(app.WorkspaceFile)))
            ShowFirstTip();

        DefaultPointers();
        return eStartUp::Running;
    } catch (...) {
        app.IgnoreToolClick = false;
        LogError(QStringLiteral("SubMain"));
        app.Abandon();
        DefaultPointers();
        return eStartUp::Failed;
    }
}

void CloseAfterWork(mdfMain* frame) {
    clsInterrupt::Ask();
    if (g_closeAfterWork)
        return;
    g_closeAfterWork = true;
    QTimer::singleShot(10, frame, [frame = QPointer<mdfMain>(frame)] { WaitToClose(frame); });
}

void CloseUp() {
    // One failing statement is reported and the next one runs.
    auto step = [](auto&& statement) {
        try {
            statement();
        } catch (...) {
            LogError(QStringLiteral("CloseUp"));
        }
    };
    clsApp& app = App();
    mdfMain* frame = app.MainForm;
    ExplorerPane* explorer = app.ExplorerWindow();
    clsSettings settings(app.RegSettings, QString());
    namespace Position = Settings::Position;
    // Every setting of the shut-down, the recent files' among them, goes to the
    // file in one write, when this ends.
    clsRegSettings::Batch writing(app.RegSettings);

    // The help system needs no goodbye: it keeps no window of its own.
    step([&] {
        // Generated-code windows close without a prompt; editors were closed by the close request.
        for (QMdiSubWindow* w : frame->mdiArea->subWindowList())
            if (w != explorer->Window())
                w->close();
    });
    step([&] { settings.SaveNumber(Position::MainWindowState, frame->WindowState()); });
    step([&] {
        // An unwritable data folder, or a layout file that is a link, was said at start-up.
        if (app.DataFolderReported || app.ToolbarLayoutRefused)
            return;
        if (!RegularFile::IsOwnFileOrAbsent(app.ToolbarLayoutFile))
            Raise(ErrNo::PathFileAccess, RegularFile::NotOwnFileMessage(app.ToolbarLayoutFile));
        frame->tlbCodeGen->SaveLayout(app.ToolbarLayoutFile);
    });
    step([&] {
        const TRDunmere* bars = frame->tlbCodeGen;
        settings.SaveNumber(Settings::Toolbar::Animations, bars->MenuAnimation());
        settings.SaveFlag(Settings::Toolbar::Icons, bars->LargeIcons());
        settings.SaveFlag(Settings::Toolbar::Shortcuts, bars->ShowShortcuts());
        settings.SaveFlag(Settings::Toolbar::ToolTips, bars->ShowToolTips());
    });
    step([&] {
        if (frame->WindowState() == 0) {
            settings.SaveNumber(Position::MainLeft, PixelsToTwipsX(frame->x()));
            settings.SaveNumber(Position::MainTop, PixelsToTwipsY(frame->y()));
            settings.SaveNumber(Position::MainWidth, PixelsToTwipsX(frame->width()));
            settings.SaveNumber(Position::MainHeight, PixelsToTwipsY(frame->height()));
        }
    });
    step([&] { settings.SaveText(Settings::Workspace::Group, app.WorkspaceFile); });
    step([&] {
        settings.SaveFlag(Position::Docked, app.WorkspaceDocked);
        settings.SaveNumber(Position::Dockable, frame->tlbCodeGen->Tool(QStringLiteral("ID_Dockable"))->State());
        settings.SaveNumber(Position::DockSide, frame->DockSide());
        settings.SaveNumber(Position::DockWidth, frame->DockWidth());
        settings.SaveNumber(Position::DockHeight, frame->DockHeight());
    });
    step([&] {
        const QMdiSubWindow* w = explorer->Window();
        if (!w->isMinimized() && !w->isMaximized()) {
            settings.SaveNumber(Position::Left, PixelsToTwipsX(w->x()));
            settings.SaveNumber(Position::Top, PixelsToTwipsY(w->y()));
            settings.SaveNumber(Position::Width, PixelsToTwipsX(w->width()));
            settings.SaveNumber(Position::Height, PixelsToTwipsY(w->height()));
        }
    });
    step([&] { settings.SaveNumber(Settings::Options::Tab, explorer->SelectedTab()); });
    step([&] {
        settings.SaveFlag(Settings::Code::Window, app.OutputWindow);
        settings.SaveFlag(Settings::Code::Clipboard, app.OutputClipboard);
        settings.SaveFlag(Settings::Code::File, app.OutputFile);
    });
    step([&] {
        explorer->Unload();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != frame && w->isVisible())
                w->close();
    });
    step([&] { app.ReleaseShared(); });
    step([&] {
        if (explorer)
            explorer->Widget()->deleteLater();
        frame->deleteLater();
        app.InstanceLock.reset();
    });
}

} // namespace Global
