#include "Global.h"

#include "AppPaths.h"
#include "Err.h"
#include "General.h"
#include "LogError.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "clsRegSettings.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>

namespace Global {

namespace {

std::unique_ptr<QLockFile> g_instanceLock;
// Settings already reported during this start, so that each is reported once.
QSet<QString> g_reported;

const QString kOptions = QStringLiteral("Options");
const QString kPosition = QStringLiteral("Position");
const QString kToolbar = QStringLiteral("Toolbar");
const QString kCode = QStringLiteral("Code");

// Takes a setting as its step needs it. One that cannot be taken so is
// reported once, and the step goes on with the default.
template <typename T, typename Read>
T Reading(const QString& section, const QString& key, T fallback, Read read) {
    try {
        return read();
    } catch (...) {
        const QString id = section + u'/' + key;
        if (!g_reported.contains(id)) {
            g_reported.insert(id);
            LogError(QStringLiteral("SubMain"));
        }
        return fallback;
    }
}

bool Flag(const QString& section, const QString& key, const QString& def) {
    return Reading(section, key, CBool(def), [&] { return RegSettings->GetFlag(section, key, def); });
}

qint32 Number(const QString& section, const QString& key, const QString& def) {
    return Reading(section, key, CLng(def), [&] { return RegSettings->GetNumber(section, key, def); });
}

// A whole number in 1..last, or 380 naming the setting.
qint32 Choice(const QString& section, const QString& key, qint32 def, qint32 last, bool byValue) {
    return Reading(section, key, def, [&] {
        const QString d = QString::number(def);
        const qint32 n = byValue ? CLng(RegSettings->GetValue(section, key, d)) : RegSettings->GetNumber(section, key, d);
        if (n < 1 || n > last)
            Raise(380, QStringLiteral("Invalid property value in setting \"%1\"/\"%2\": %3").arg(section, key).arg(n));
        return n;
    });
}

QFont ReadFont(const QString& section) {
    QFont font(Reading(section, QStringLiteral("Name"), QStringLiteral("Courier New"),
                       [&] { return RegSettings->GetSetting(section, QStringLiteral("Name"), QStringLiteral("Courier New")); }));
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(Flag(section, QStringLiteral("Bold"), QStringLiteral("0")));
    font.setItalic(Flag(section, QStringLiteral("Italic"), QStringLiteral("0")));
    font.setStrikeOut(Flag(section, QStringLiteral("StrikeThrough"), QStringLiteral("0")));
    font.setUnderline(Flag(section, QStringLiteral("Underline"), QStringLiteral("0")));
    const double size = Reading(section, QStringLiteral("Size"), 10.0,
                                [&] { return RegSettings->GetDecimal(section, QStringLiteral("Size"), QStringLiteral("10")); });
    font.setPointSizeF(size > 0 ? size : 10.0);
    return font;
}

// Start-up steps whose windows come later.
// The welcome screen (shown while "TIPS"/"Welcome" is 1).
void ShowWelcome() {}
// First-use tip 1.
void ShowFirstTip() {}

// The File menu's bar before the recent files, which a loaded layout may lack.
void EnsureRecentFilesBar() {
    TRTool* mru1 = MainForm->tlbCodeGen->Tool(QStringLiteral("ID_MRU1"));
    TRMenu* file = MainForm->tlbCodeGen->Menu(QStringLiteral("ID_mnuFile"));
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

}  // namespace

void Abandon() {
    if (Explorer)
        delete Explorer.data();
    if (MainForm)
        delete MainForm.data();
    TmplLibs.reset();
    VexaLibs.reset();
    RegSettings.reset();
    WindowLock.reset();
    g_instanceLock.reset();
}

namespace {
// Makes sure the frame's layout has placed the documents area.
void LayOut(mdfMain* frame) {
    if (QLayout* l = frame->layout())
        l->activate();
}

} // namespace

int TwipsToPixelsX(double twips) { return CLng(twips / TwipsPerPixelX); }
int TwipsToPixelsY(double twips) { return CLng(twips / TwipsPerPixelY); }
qint32 PixelsToTwipsX(int pixels) { return pixels * TwipsPerPixelX; }
qint32 PixelsToTwipsY(int pixels) { return pixels * TwipsPerPixelY; }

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

QString InstanceLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Quillmaker.lock");
}

void LoadSettings() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    TwipsPerPixelX = std::max(1, CLng(1440.0 / dpiX));
    TwipsPerPixelY = std::max(1, CLng(1440.0 / dpiY));

    WindowLock = std::make_shared<clsLockWindow>();
    TmplLibs = std::make_shared<colTmplLibs>();
    VexaLibs = std::make_shared<colVexaLibs>();
    // The open databases, the code writer, the recent-files and window lists, the drag outline
    // and the tips join the shared objects here as they are built.

    ReOpenWorkspace = Flag(kOptions, QStringLiteral("Open"), QStringLiteral("0"));
    SFTextFont = ReadFont(QStringLiteral("SFFont"));
    SFTextColor = Number(QStringLiteral("SFFont"), QStringLiteral("Color"), QString::number(0x800000));
    NormalTextFont = ReadFont(QStringLiteral("NormalFont"));
    NormalTextColor = Number(QStringLiteral("NormalFont"), QStringLiteral("Color"),
                             QString::number(static_cast<qint32>(0x80000008u)));

    const QString folder = AppPaths::DataFolder();
    WorkspaceDir = RegSettings->GetSetting(kOptions, QStringLiteral("Data"), folder + QStringLiteral("/Data"));
    VexaDir = RegSettings->GetSetting(kOptions, QStringLiteral("Data"), folder + QStringLiteral("/Data"));
    TmplDir = RegSettings->GetSetting(kOptions, QStringLiteral("Template"), folder + QStringLiteral("/Templates"));
    AccessDir = folder;
    CodeDir = RegSettings->GetSetting(kOptions, QStringLiteral("Code"), folder + QStringLiteral("/Code"));

    OutputWindow = Flag(kCode, QStringLiteral("Window"), QStringLiteral("-1"));
    OutputClipboard = Flag(kCode, QStringLiteral("Clipboard"), QStringLiteral("0"));
    OutputFile = Flag(kCode, QStringLiteral("File"), QStringLiteral("0"));
    MaxCodeWindows = Number(kCode, QStringLiteral("Max"), QStringLiteral("50"));

    HelpFile = folder + QStringLiteral("/Help/Quillmkr.hlp");
    // The find engine joins here with the editors.

    const QStyle* style = QApplication::style();
    ScrollBarAllowance = (style->pixelMetric(QStyle::PM_ScrollBarExtent) + 6) * TwipsPerPixelX;
    CaptionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
}

eStartUp SubMain() {
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);

    auto lock = std::make_unique<QLockFile>(InstanceLockPath());
    lock->setStaleLockTime(0);   // a lock lives as long as the copy that holds it
    if (!lock->tryLock(0)) {
        MsgBox(kProductName + QStringLiteral(" is already running on this computer."), vbInformation | vbOKOnly);
        return eStartUp::AlreadyRunning;
    }
    g_instanceLock = std::move(lock);
    g_reported.clear();
    WorkspaceFile.clear();
    WorkspaceDirty = false;

    try {
        RegSettings = std::make_shared<clsRegSettings>();
        RegSettings->setAppName(QStringLiteral("Trevonic.") + kProductName + QStringLiteral("\\Version1"));
        LoadSettings();

        MainForm = new mdfMain();
        MainForm->Form_Load();
        clsMousePointer framePointer;
        framePointer.SetMouse(vbHourglass);

        WorkspaceDocked = Flag(kPosition, QStringLiteral("Docked"), QStringLiteral("-1"));
        IgnoreToolClick = true;
        MainForm->tlbCodeGen->Tool(QStringLiteral("ID_Dockable"))
            ->setState(Number(kPosition, QStringLiteral("Dockable"), QStringLiteral("1")) != 0 ? 1 : 0);
        IgnoreToolClick = false;
        const qint32 dockSide = Choice(kPosition, QStringLiteral("DockSide"), 3, 4, false);
        const qint32 dockWidth = Number(kPosition, QStringLiteral("DockWidth"), QStringLiteral("0"));
        const qint32 dockHeight = Number(kPosition, QStringLiteral("DockHeight"), QStringLiteral("0"));

        Explorer = new mdcCodeGen(MainForm);
        Explorer->Form_Load();

        MainForm->setDockSide(dockSide);
        if (dockWidth != 0 && (dockSide == 3 || dockSide == 4))
            MainForm->setDockWidth(dockWidth);
        if (dockHeight != 0 && (dockSide == 1 || dockSide == 2))
            MainForm->setDockHeight(dockHeight);

        MainForm->SetSize();

        ToolbarLayoutFile = AppPaths::DataFolder() + QStringLiteral("/Quillmkr.tbc");
        if (QFileInfo::exists(ToolbarLayoutFile)) {
            try {
                MainForm->tlbCodeGen->LoadLayout(ToolbarLayoutFile);
            } catch (...) {
                // A damaged layout file keeps the built-in layout; shut-down writes a sound one.
                LogError(QStringLiteral("SubMain"));
            }
        }

        TRDunmere* bars = MainForm->tlbCodeGen;
        bars->setMenuAnimation(Number(kToolbar, QStringLiteral("Animations"), QStringLiteral("2")));
        bars->setLargeIcons(Flag(kToolbar, QStringLiteral("Icons"), QStringLiteral("0")));
        bars->setShowShortcuts(Flag(kToolbar, QStringLiteral("Shortcuts"), QStringLiteral("0")));
        bars->setShowToolTips(Flag(kToolbar, QStringLiteral("ToolTips"), QStringLiteral("-1")));

        LayOut(MainForm);
        Explorer->SetSize();
        Explorer->setSelectedTab(Choice(kOptions, QStringLiteral("Tab"), 2, 3, true));

        if (WorkspaceDocked) {
            General::DockWindow();
            MainForm->show();
        } else {
            MainForm->show();
            Explorer->Window()->show();
        }

        if (ReOpenWorkspace) {
            WorkspaceFile = RegSettings->GetSetting(QStringLiteral("Workspace"), QStringLiteral("Group"), QString());
            if (!IsBlank(WorkspaceFile)) {
                Explorer->OpenWorkSpace(WorkspaceFile);
                bars->Tool(QStringLiteral("ID_SaveWorkSpaceAs"))->setEnabled(true);
            } else {
                Explorer->ClearWorkspace();
            }
        } else {
            Explorer->ClearWorkspace();
        }

        EnsureRecentFilesBar();

        framePointer.RestoreMouse();
        pointer.RestoreMouse();
        DefaultPointers();

        const double welcome = Reading(QStringLiteral("TIPS"), QStringLiteral("Welcome"), 1.0, [] {
            return RegSettings->GetDecimal(QStringLiteral("TIPS"), QStringLiteral("Welcome"), QStringLiteral("1"));
        });
        if (welcome == 1.0) {
            ShowWelcome();
            bars->setRedraw(false);
            bars->setRedraw(true);
        }
        if (!(ReOpenWorkspace && !IsBlank(WorkspaceFile)))
            ShowFirstTip();

        DefaultPointers();
        return eStartUp::Running;
    } catch (...) {
        IgnoreToolClick = false;
        LogError(QStringLiteral("SubMain"));
        Abandon();
        DefaultPointers();
        return eStartUp::Failed;
    }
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
    mdfMain* frame = MainForm;
    mdcCodeGen* explorer = Explorer;
    auto save = [](const QString& section, const char* key, const QString& value) {
        if (!RegSettings)
            Raise(91, QStringLiteral("Object variable or With block variable not set"));
        RegSettings->SaveSetting(section, QString::fromLatin1(key), value);
    };
    auto flag = [](bool b) { return clsRegSettings::FlagText(b); };
    auto num = [](qint64 n) { return QString::number(n); };

    // The help system needs no goodbye: it keeps no window of its own.
    step([&] {
        // Generated-code windows close without a prompt; editors were closed by the close request.
        for (QMdiSubWindow* w : frame->mdiArea->subWindowList())
            if (w != explorer->Window())
                w->close();
    });
    step([&] { save(kPosition, "MainWindowState", num(frame->WindowState())); });
    step([&] { frame->tlbCodeGen->SaveLayout(ToolbarLayoutFile); });
    step([&] {
        TRDunmere* bars = frame->tlbCodeGen;
        save(kToolbar, "Animations", num(bars->MenuAnimation()));
        save(kToolbar, "Icons", flag(bars->LargeIcons()));
        save(kToolbar, "Shortcuts", flag(bars->ShowShortcuts()));
        save(kToolbar, "ToolTips", flag(bars->ShowToolTips()));
    });
    step([&] {
        if (frame->WindowState() == 0) {
            save(kPosition, "MainLeft", num(PixelsToTwipsX(frame->x())));
            save(kPosition, "MainTop", num(PixelsToTwipsY(frame->y())));
            save(kPosition, "MainWidth", num(PixelsToTwipsX(frame->width())));
            save(kPosition, "MainHeight", num(PixelsToTwipsY(frame->height())));
        }
    });
    step([&] { save(QStringLiteral("Workspace"), "Group", WorkspaceFile); });
    step([&] {
        save(kPosition, "Docked", flag(WorkspaceDocked));
        save(kPosition, "Dockable", num(frame->tlbCodeGen->Tool(QStringLiteral("ID_Dockable"))->State()));
        save(kPosition, "DockSide", num(frame->DockSide()));
        save(kPosition, "DockWidth", num(frame->DockWidth()));
        save(kPosition, "DockHeight", num(frame->DockHeight()));
    });
    step([&] {
        const QMdiSubWindow* w = explorer->Window();
        if (!w->isMinimized() && !w->isMaximized()) {
            save(kPosition, "Left", num(PixelsToTwipsX(w->x())));
            save(kPosition, "Top", num(PixelsToTwipsY(w->y())));
            save(kPosition, "Width", num(PixelsToTwipsX(w->width())));
            save(kPosition, "Height", num(PixelsToTwipsY(w->height())));
        }
    });
    step([&] { save(kOptions, "Tab", num(explorer->SelectedTab())); });
    step([&] {
        save(kCode, "Window", flag(OutputWindow));
        save(kCode, "Clipboard", flag(OutputClipboard));
        save(kCode, "File", flag(OutputFile));
    });
    step([&] {
        explorer->Unload();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != frame && w->isVisible())
                w->close();
    });
    step([&] {
        TmplLibs.reset();
        VexaLibs.reset();
        RegSettings.reset();
        WindowLock.reset();
    });
    step([&] {
        if (explorer)
            explorer->deleteLater();
        frame->deleteLater();
        g_instanceLock.reset();
    });
}

} // namespace Global
