#include "clsFocus.h"

#include "DocumentWindow.h"
#include "ExplorerPane.h"
#include "clsApp.h"
#include "mdfMain.h"

#include <QApplication>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTreeWidget>

namespace {
bool IsMenu(const QWidget* w) { return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w); }

// The control the menus took the keyboard from, while they hold it.
QPointer<QWidget>& HeldControl() {
    static QPointer<QWidget> held;
    return held;
}

eFocusWindow WindowOf(QWidget* control, QWidget*& document) {
    const mdfMain* frame = App().MainForm;
    ExplorerPane* explorer = App().ExplorerWindow();
    if (frame && control == frame->picDock)
        return eFocusWindow::Explorer;
    // A minimised document window holds the focus itself: it is the window of its content.
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(control); sub && sub->widget())
        control = sub->widget();
    for (QWidget* w = control; w; w = w->parentWidget()) {
        if (explorer && (w == explorer->Widget() || w == explorer->Holder()))
            return eFocusWindow::Explorer;
        const eFocusWindow kind = clsFocus::DocumentKind(w);
        if (kind != eFocusWindow::None) {
            document = w;
            return kind;
        }
        if (w == frame)
            return eFocusWindow::Main;
    }
    return eFocusWindow::Other;
}

} // namespace

eFocusWindow clsFocus::DocumentKind(const QObject* w) {
    // A window of the documents area says which it is, so that this needs none of their classes.
    const auto* window = dynamic_cast<const ToolStateWindow*>(w);
    return window ? window->DocumentKind() : eFocusWindow::None;
}

namespace {
eExplorerNode KindOf(const QTreeWidgetItem* node) {
    if (!node)
        return eExplorerNode::None;
    if (!node->parent())
        return eExplorerNode::Root;
    return node->parent()->parent() ? eExplorerNode::Item : eExplorerNode::Library;
}
} // namespace

void clsFocus::FollowMenus() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The follower lives as the application's child: it goes with it, and the
    // next application the process makes is followed afresh.
    static QPointer<QObject> follower;
    if (!application || (follower && follower->parent() == application))
        return;
    follower = new QObject(application);
    // The keys went from the menus to no widget (their window lost the
    // activation): where they go next decides.
    static bool leftToNothing = false;
    leftToNothing = false;
    HeldControl() = nullptr;
    QObject::connect(application, &QApplication::focusChanged, follower, [](QWidget* old, QWidget* now) {
        if (IsMenu(now)) {
            // Only the step into the menus counts: from one menu to another the
            // control they took the keyboard from stays the same, and so it does
            // when their window gets the activation back.
            if (old && !IsMenu(old))
                HeldControl() = old;
            leftToNothing = false;
            return;
        }
        if (!IsMenu(old) && !leftToNothing)
            return;
        if (!now) {
            leftToNothing = true;
            return;
        }
        // Out of the menus into another window (a dialog a shortcut opened):
        // the menu bar would stay its window's focus, and get the keys back
        // when the window is active again, holding them for nothing. Its window
        // is not the active one now, so this only makes the control it took
        // them from the window's focus again.
        QWidget* held = HeldControl();
        if (held && held->window() != now->window() && !held->window()->isActiveWindow() && held->isVisible() &&
            held->isEnabled())
            held->setFocus(Qt::OtherFocusReason);
        HeldControl() = nullptr;
        leftToNothing = false;
    });
}

QWidget* clsFocus::Control() {
    QWidget* focus = QApplication::focusWidget();
    if (!IsMenu(focus))
        return focus;
    QWidget* held = HeldControl();
    return held && held->isVisible() ? held : nullptr;
}

clsFocus clsFocus::Current() {
    clsFocus f;
    f.MenuKeyboard = IsMenu(QApplication::focusWidget());
    f.ActiveControl = Control();
    if (f.ActiveControl)
        f.Window = WindowOf(f.ActiveControl, f.Document);
    if (ExplorerPane* explorer = App().ExplorerWindow()) {
        f.Tab = explorer->SelectedTab();
        if (f.Tab >= 1 && f.Tab <= 3) {
            f.Tree = explorer->SelectedTree();
            f.Node = f.Tree ? f.Tree->currentItem() : nullptr;
            f.NodeKind = KindOf(f.Node);
        }
    }
    return f;
}
