#include "ShellCommands.h"

#include "CommandTargets.h"
#include "Err.h"
#include "General.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsFocus.h"
#include "clsCommandRegistry.h"
#include "clsHelp.h"
#include "clsMRU.h"
#include "clsPrinter.h"
#include "clsWindowMenu.h"
#include "ExplorerPane.h"
#include "ShowModal.h"
#include "dlgAbout.h"
#include "dlgOptions.h"
#include "mdfMain.h"

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWhatsThis>
#include <algorithm>

namespace {

// The last character of a numbered tool's ID (ID_MRU3, ID_WIN7).
qint16 NumberOf(const CommandContext& c) { return static_cast<qint16>(c.Tool->ID().right(1).toInt()); }

mdfMain& Frame() {
    mdfMain* frame = App().MainForm;
    if (!frame)
        RaiseObjectNotSet(QStringLiteral("the main window is not open"));
    return *frame;
}

// The main frame closes through its close request, which the user may still cancel.
void Exit(const CommandContext&) { Frame().close(); }

// ID_Dockable: the tool has already taken its new state.
void Dockable(const CommandContext& c) {
    clsApp& app = App();
    if (!app.Explorer)
        return;
    if (c.Tool->State() != 0 && !app.WorkspaceDocked)
        General::DockWindow();
    else if (c.Tool->State() == 0 && app.WorkspaceDocked)
        General::UnDockWindow();
}

// ID_Hide: the explorer goes out of view and off the window list.
void Hide(const CommandContext&) {
    clsApp& app = App();
    mdfMain& frame = Frame();
    ExplorerPane* explorer = app.ExplorerWindow();
    if (!explorer)
        return;
    if (app.WorkspaceDocked) {
        frame.tlbCodeGen->Tool(QStringLiteral("ID_Properties"))->setEnabled(false);
        frame.picDock->hide();
    } else {
        explorer->Window()->hide();
    }
    if (app.WindowMenu)
        app.WindowMenu->RemoveWindow(explorer->Widget());
    // The window left takes over, as after the explorer's close box; with none,
    // no command stays with the hidden explorer's selection.
    if (!General::ActivateWindowLeft(explorer->Window()))
        frame.ToolBarStatus();
}

// ID_PrintSetup: the shared printer's set-up; Cancel is no error.
void PrintSetup(const CommandContext&) {
    if (clsApp& app = App(); app.Printer)
        app.Printer->PrintSetup();
}

// ID_Options: General.SetOptions.
void SetOptions(const CommandContext&) { General::SetOptions(); }

// ID_About: dlgAbout, then the focus back where it was.
void About(const CommandContext&) {
    QPointer<QWidget> focus = clsFocus::Control();
    mdfMain* frame = App().MainForm;
    {
        dlgAbout about(frame);
        ShowModal(about);
    }
    if (focus) {
        focus->activateWindow();
        focus->setFocus();
    } else if (frame && frame->mdiArea) {
        if (QMdiSubWindow* active = frame->mdiArea->activeSubWindow(); active && active->isVisible())
            active->setFocus();
    }
}

// The Help menu: the program's own help over the main frame.
void Contents(const CommandContext&) { clsHelp::ShowContents(&Frame()); }
void Index(const CommandContext&) { clsHelp::ShowIndex(&Frame()); }
void Tutorial(const CommandContext&) { clsHelp::ShowContext(&Frame(), 30000, QStringLiteral("newsmall")); }
void HowToHelp(const CommandContext&) { clsHelp::ShowContext(&Frame(), 20000, QStringLiteral("newsmall")); }

// ID_WhatsThis: the next click on a control shows its help text.
void WhatsThis(const CommandContext&) { QWhatsThis::enterWhatsThisMode(); }

// The windows an arrangement places: those shown and not minimised, bottom first.
QList<QMdiSubWindow*> ArrangedWindows(const QMdiArea& area) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    return windows;
}

// Tiles the windows that are not minimised one under another (rows) or side by side.
void Tile(QMdiArea& area, Qt::Orientation rows) {
    const QList<QMdiSubWindow*> windows = ArrangedWindows(area);
    if (windows.isEmpty())
        return;
    const QRect space = area.viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        if (w->isMaximized())
            w->showNormal();
        if (rows == Qt::Vertical) {
            const int h = space.height() / n;
            w->setGeometry(0, i * h, space.width(), i == n - 1 ? space.height() - i * h : h);
        } else {
            const int wd = space.width() / n;
            w->setGeometry(i * wd, 0, i == n - 1 ? space.width() - i * wd : wd, space.height());
        }
    }
}

// Cascades the windows that are not minimised from the area's top left
// corner, each a caption's height lower and further right than the one before,
// the active one on top. Every window keeps a usable size: together they fill
// the area less the steps taken, and no less than two thirds of it, so that
// many windows start a new cascade from the corner.
void Cascade(QMdiArea& area) {
    const QList<QMdiSubWindow*> windows = ArrangedWindows(area);
    if (windows.isEmpty())
        return;
    const QRect space = area.viewport()->rect();
    QStyleOptionTitleBar option;
    option.initFrom(windows.constFirst());
    const int step = std::max(
        windows.constFirst()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, windows.constFirst()), 8);
    const int n = static_cast<int>(windows.size());
    const int room = std::min(space.width(), space.height()) / 3;   // what the steps may take
    const int perCascade = std::max(1, std::min(n, room / step + 1));
    const int steps = perCascade - 1;
    const QSize size(std::max(space.width() - steps * step, 1), std::max(space.height() - steps * step, 1));
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        if (w->isMaximized())
            w->showNormal();
        const int k = i % perCascade;
        w->setGeometry(QRect(QPoint(space.left() + k * step, space.top() + k * step), size));
        w->raise();
    }
    if (QMdiSubWindow* active = area.activeSubWindow(); active && windows.contains(active))
        active->raise();
}

// ID_Arrange, ID_Cascade, ID_TileH, ID_TileV; then the active document
// window's command state.
void ArrangeWindows(const CommandContext& c) {
    QMdiArea& area = *Frame().mdiArea;
    const QString id = c.Tool->ID();
    if (id == u"ID_Cascade")
        Cascade(area);
    else if (id == u"ID_TileH")
        Tile(area, Qt::Vertical);
    else if (id == u"ID_TileV")
        Tile(area, Qt::Horizontal);
    else
        General::ArrangeIcons(area);
    if (QWidget* active = CommandTargets::ActiveDocument()) {
        if (active == App().Explorer.object())
            CommandTargets::RequireExplorer().ToolBarStatus();
        else
            CommandTargets::RefreshTools(active);
    }
}

// ID_WIN1 to ID_WIN8: the window the entry was made for.
void ShowListedWindow(const CommandContext& c) {
    if (clsApp& app = App(); app.WindowMenu)
        app.WindowMenu->ShowEntry(NumberOf(c));
}

void MoreWindows(const CommandContext&) {
    if (clsApp& app = App(); app.WindowMenu)
        app.WindowMenu->MoreWindows();
}

// ID_MRU1 to ID_MRU4: reopens the entry through its opener by file type.
void RecentFile(const CommandContext& c) {
    if (clsApp& app = App(); app.MRUList)
        app.MRUList->Reopen(NumberOf(c));
}

} // namespace

void RegisterShellCommands(clsCommandRegistry& r) {
    constexpr eFocusRule asItIs = eFocusRule::AsItIs;
    r.Add("ID_Exit", asItIs, Exit);
    r.Add("ID_Dockable", asItIs, Dockable);
    r.Add("ID_Hide", asItIs, Hide);
    r.Add("ID_PrintSetup", asItIs, PrintSetup);
    r.Add("ID_Options", asItIs, SetOptions);
    r.Add("ID_About", asItIs, About);
    r.Add("ID_Contents", asItIs, Contents);
    r.Add("ID_Index", asItIs, Index);
    r.Add("ID_Tutorial", asItIs, Tutorial);
    r.Add("ID_HowToHelp", asItIs, HowToHelp);
    r.Add("ID_WhatsThis", asItIs, WhatsThis);
    for (const char* id : {"ID_Arrange", "ID_Cascade", "ID_TileH", "ID_TileV"})
        r.Add(id, asItIs, ArrangeWindows);
    for (const char* id : {"ID_WIN1", "ID_WIN2", "ID_WIN3", "ID_WIN4", "ID_WIN5", "ID_WIN6", "ID_WIN7", "ID_WIN8"})
        r.Add(id, asItIs, ShowListedWindow);
    r.Add("ID_MoreWindows", asItIs, MoreWindows);
    for (const char* id : {"ID_MRU1", "ID_MRU2", "ID_MRU3", "ID_MRU4"})
        r.Add(id, asItIs, RecentFile);

    // The menu bar's headers keep their description while their menu is open.
    for (const char* id : {"ID_mnuFile", "ID_mnuEdit", "ID_mnuLibrary", "ID_mnuView", "ID_mnuTools", "ID_mnuWindow",
                           "ID_mnuHelp"})
        r.AddMenuHeader(id, true);
    for (const char* id : {"ID_mnuAdd", "ID_mnuNew", "ID_mnuOpen", "ID_mnuRemove", "ID_mnuVexa", "ID_mnuDB", "ID_mnuTmpl",
                           "ID_mnuVexaItem"})
        r.AddMenuHeader(id, false);
}
