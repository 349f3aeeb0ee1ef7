// The floating explorer's caption drag. A left press on the caption and a
// move with the button held start it; the outline then follows the pointer,
// as a thin frame around the dock zone under it while ID_Dockable is on, or as
// the window's outline; the release docks the explorer into that zone or moves
// the window to where the outline was, kept inside the documents area.

#include "mdcCodeGen.h"

#include "DockGeometry.h"
#include "Err.h"
#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "RuntimeText.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsDrawRect.h"
#include "mdfMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabWidget>

using namespace DockGeometry;

namespace {
// Whether ID_Dockable is on: only then does a drop dock.
bool Dockable(const mdfMain* frame) {
    const TRTool* tool = frame->tlbCodeGen->Tool(QStringLiteral("ID_Dockable"));
    return tool && tool->State() != 0;
}
} // namespace

bool mdcCodeGen::OnCaption(const QPoint& pos) const {
    // The caption's text part; the window's buttons and its menu icon keep their own work.
    QStyleOptionTitleBar option;
    option.initFrom(m_window);
    option.titleBarFlags = m_window->windowFlags();
    option.titleBarState = m_window->windowState();
    option.subControls = QStyle::SC_All;
    option.text = m_window->windowTitle();
    option.icon = m_window->windowIcon();
    const int height = m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, m_window);
    option.rect = QRect(0, 0, m_window->width(), height);
    return option.rect.contains(pos) &&
           m_window->style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, pos, m_window) ==
               QStyle::SC_TitleBarLabel;
}

bool mdcCodeGen::CaptionEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const QPoint pointer = mouse.globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse.button() != Qt::LeftButton || m_window->isMinimized() || m_window->isMaximized() ||
            !OnCaption(mouse.position().toPoint()))
            return false;
        CaptionPressed = true;
        m_captionGrab = mouse.position().toPoint();
        m_frame->mdiArea->setActiveSubWindow(m_window);
        return true;
    case QEvent::MouseMove:
        if (WindowDragging) {
            Form_MouseMove(pointer, mouse.buttons());
            return true;
        }
        if (!CaptionPressed)
            return false;
        if (!(mouse.buttons() & Qt::LeftButton)) {
            CaptionPressed = false;
            return false;
        }
        m_oHook_WindowProc();
        Form_MouseMove(pointer, mouse.buttons());
        return true;
    default:   // release
        if (WindowDragging) {
            Form_MouseUp(pointer);
            return true;
        }
        if (!CaptionPressed)
            return false;
        CaptionPressed = false;
        return true;
    }
}

void mdcCodeGen::m_oHook_WindowProc() {
    try {
        if (m_window->isMinimized() || m_window->isMaximized())
            return;
        clsDrawRect* outline = App().DragOutline.get();
        if (!outline)
            RaiseObjectNotSet(QStringLiteral("the outline that shows where the explorer docks is not made"));
        WindowDragging = true;
        // The grab point: where the caption was pressed, from the window's outer corner.
        outline->setDragLeft(m_captionGrab.x());
        outline->setDragTop(m_captionGrab.y());
        outline->setRectWidth(m_window->width());
        outline->setRectHeight(m_window->height());
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_m_oHook_WindowProc"));
    }
}

void mdcCodeGen::Form_MouseMove(const QPoint& pointer, Qt::MouseButtons buttons) {
    try {
        if (!WindowDragging)
            return;
        clsDrawRect& outline = *App().DragOutline;
        if (buttons != Qt::LeftButton) {
            // Another button joined, or the left one went without a release here: the drag ends with nothing done.
            outline.DrawDragRect(0, 0);
            CaptionPressed = false;
            WindowDragging = false;
            return;
        }
        // The pane is hidden while the explorer floats: the zones take no room off for it.
        const Drop drop = Dockable(m_frame) ? DropAt(m_frame->DropMetrics(false), pointer) : Drop{};
        outline.ShowDrop(drop, pointer);
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_MouseMove"));
    }
}

void mdcCodeGen::Form_MouseUp(const QPoint& pointer) {
    try {
        clsDrawRect& outline = *App().DragOutline;
        outline.DrawDragRect(0, 0);
        const Drop drop = Dockable(m_frame) ? DropAt(m_frame->DropMetrics(false), pointer) : Drop{};
        if (SizedByWidth(drop.side)) {
            m_frame->setDockSide(drop.side);
            m_frame->setDockWidth(Global::PixelsToTwipsX(4 * tabMain->x() + tabMain->width()));
            General::DockWindow();
        } else if (drop.side != SideNone) {
            // One rule for a top or bottom pane, whichever drag docks it: a third of the frame's height.
            m_frame->setDockSide(drop.side);
            m_frame->setDockHeight(CLng(Global::PixelsToTwipsY(m_frame->frameGeometry().height()) / 3.0));
            General::DockWindow();
        } else if (!m_window->isMinimized() && !m_window->isMaximized()) {
            const QPoint corner = pointer - QPoint(outline.DragLeft(), outline.DragTop());
            const QPoint at = m_frame->mdiArea->viewport()->mapFromGlobal(corner);
            m_window->move(KeepInArea(at, m_window->size(), m_frame->InnerSize()));
        }
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_MouseUp"));
    }
    CaptionPressed = false;
    WindowDragging = false;
}
