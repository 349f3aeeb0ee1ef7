/*
 * Closes the frame's document windows one after another, then settles focus and tool states for
 * whatever remains. The loop passes over the explorer's window and ends at the first one that
 * refuses. Closing and settling have separate catches, so an error while closing is logged and the
 * tool states are still brought up to date.
 */
#include "General.h"

#include "LogError.h"
#include "clsApp.h"
#include "clsMousePointer.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace General {

void CloseAllWindows() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    clsApp& app = App();
    mdfMain* frame = app.MainForm;
    mdcCodeGen* explorer = app.Explorer;
    try {
        // A cancel left from an earlier close would otherwise end the loop after its first window.
        app.CancelClose = false;
        if (frame) {
            const QList<QMdiSubWindow*> windows = frame->mdiArea->subWindowList(QMdiArea::CreationOrder);
            for (QMdiSubWindow* w : windows) {
                if (explorer && w == explorer->Window())
                    continue;
                // Closing may delete the window; the guarded pointer tells a refusal (not closed,
                // still there) from a window already gone.
                QPointer<QMdiSubWindow> alive(w);
                const bool closed = w->close();
                // An editor whose save prompt was cancelled stays, and so do the windows after it.
                if (app.CancelClose || (!closed && alive))
                    break;
            }
        }
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_CloseAllWindows"));
    }
    try {
        const bool explorerShown =
            explorer && frame && (explorer->Window()->isVisible() || (app.WorkspaceDocked && frame->picDock->isVisible()));
        // With no document window left, the explorer on view takes the keyboard:
        // the commands that follow act on what it shows.
        const auto left = [&] {
            // Hidden windows do not count, so they cannot keep the keyboard from the explorer.
            for (QMdiSubWindow* w : frame->mdiArea->subWindowList())
                if (w != explorer->Window() && w->isVisible())
                    return true;
            return false;
        };
        if (explorerShown && !left()) {
            if (!app.WorkspaceDocked)
                frame->mdiArea->setActiveSubWindow(explorer->Window());
            if (QWidget* tree = explorer->SelectedTree())
                tree->setFocus();
        }
        if (explorerShown)
            explorer->ToolBarStatus();
        else if (frame)
            frame->ToolBarStatus();
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_CloseAllWindows"));
    }
}

} // namespace General
