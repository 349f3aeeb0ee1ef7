// Docking and undocking the explorer: its content (picHolder) moves between
// the main frame's dock pane and the explorer's own document window, which
// stays loaded and is hidden while docked.

#include "General.h"

#include "DockGeometry.h"
#include "Err.h"
#include "LogError.h"
#include "clsApp.h"
#include "clsFocus.h"
#include "clsKeyedTree.h"
#include "clsLockWindow.h"
#include "clsWindowMenu.h"
#include "ExplorerPane.h"
#include "mdfMain.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace General {

std::function<void(const QString& step)> DockingStep;

namespace {

void Step(const char* name) {
    if (DockingStep)
        DockingStep(QString::fromLatin1(name));
}

struct Windows {
    mdfMain* frame;
    ExplorerPane* explorer;
};

Windows Both() {
    clsApp& app = App();
    if (!app.MainForm)
        RaiseObjectNotSet(QStringLiteral("the main window is not open"));
    if (!app.ExplorerWindow())
        RaiseObjectNotSet(QStringLiteral("the workspace explorer is not open"));
    return {app.MainForm, app.ExplorerWindow()};
}

// The explorer is in the window list whenever it is on view.
void ListExplorer(ExplorerPane* explorer) {
    QWidget* window = explorer->Widget();
    if (clsWindowMenu* list = App().WindowMenu.get(); list && !list->Holds(window))
        list->AddWindow(window->windowTitle(), window, clsWindowMenu::eWindowKind::Explorer);
}

void FocusSelectedTree(ExplorerPane* explorer) {
    if (QTreeWidget* tree = explorer->SelectedTree())
        tree->setFocus();
}

// Document windows whose corner the narrowed documents area left behind come
// back 10 pixels inside it; their size stays.
void PullIntoView(mdfMain* frame) {
    const QSize area = frame->InnerSize();
    for (QMdiSubWindow* sub : frame->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (clsFocus::DocumentKind(sub->widget()) == eFocusWindow::None || sub->isMinimized() || sub->isMaximized())
            continue;
        const QPoint to = DockGeometry::PullIntoView(sub->geometry(), area, QSize(10, 10));
        if (to != sub->pos())
            sub->move(to);
    }
}

// After a failure: the explorer docked and on view, whatever step the failure
// came at, so that the flag and the screen agree and the explorer can be reached.
void SettleDocked() {
    auto step = [](auto&& statement) {
        try {
            statement();
        } catch (...) {
        }
    };
    clsApp& app = App();
    mdfMain* frame = app.MainForm;
    ExplorerPane* explorer = app.ExplorerWindow();
    if (!frame || !explorer)
        return;
    step([&] { frame->HoldExplorer(explorer->Holder()); });
    step([&] { frame->picDock->show(); });
    step([&] { explorer->Window()->hide(); });
    app.WorkspaceDocked = true;
    step([&] { ListExplorer(explorer); });
    step([&] {
        frame->LayOut();
        frame->picDock_Resize();
    });
}

} // namespace

void DockWindow() {
    clsApp& app = App();
    const std::shared_ptr<clsLockWindow> lock = app.WindowLock;
    bool holderInPane = false;
    try {
        const auto [frame, explorer] = Both();
        QMdiSubWindow* window = explorer->Window();
        if (window->isMinimized() || window->isMaximized()) {
            if (lock)
                lock->LockWindow(frame);
            window->showNormal();
        }
        if (!window->isMinimized() && !window->isMaximized()) {
            // The content goes into the pane before the pane shows and the
            // window goes, so that no failure leaves an empty pane on view.
            frame->HoldExplorer(explorer->Holder());
            holderInPane = true;
            Step("HolderMoved");
            frame->picDock->show();
            app.WorkspaceDocked = true;
            window->hide();
            Step("PaneShown");
            ListExplorer(explorer);
            frame->LayOut();
            frame->picDock_Resize();
            ArrangeIcons(*frame->mdiArea);
            PullIntoView(frame);
            FocusSelectedTree(explorer);
        }
    } catch (...) {
        LogError(QStringLiteral("DockWindow"));
        // What was done stays done; once the content is in the pane, the explorer is docked and on view.
        if (holderInPane)
            SettleDocked();
    }
    if (lock)
        lock->UnLockWindow();
}

void UnDockWindow() {
    clsApp& app = App();
    try {
        const auto [frame, explorer] = Both();
        QMdiSubWindow* window = explorer->Window();
        frame->picDock->hide();
        Step("PaneHidden");
        explorer->TakeBackHolder();
        Step("HolderBack");
        ListExplorer(explorer);
        window->show();
        frame->mdiArea->setActiveSubWindow(window);
        Step("WindowShown");
        frame->LayOut();
        ArrangeIcons(*frame->mdiArea);
        FocusSelectedTree(explorer);
        app.WorkspaceDocked = false;
    } catch (...) {
        LogError(QStringLiteral("UnDockWindow"));
        SettleDocked();
    }
}

void ArrangeIcons(QMdiArea& area) {
    const QRect space = area.viewport()->rect();
    int x = 0, y = space.bottom();
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isVisible() || !w->isMinimized())
            continue;
        const QSize s = w->size();
        if (x > 0 && x + s.width() > space.width()) {
            x = 0;
            y -= s.height();
        }
        w->move(x, y - s.height() + 1);
        x += s.width();
    }
}

} // namespace General
