#pragma once
// Where the keyboard focus stands when a command arrives: the active control,
// the kind of window it belongs to and, for the explorer, the selected tab and
// the kind of its tree's selected node. The dispatcher and the commands decide
// their target from it.

#include <QtGlobal>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The window of the active control. The dock pane itself counts as the
// explorer, its title and close button as the main frame.
enum class eFocusWindow { None, Main, Explorer, Vexa, Tmpl, Code, Other };

// The selected node of the explorer tab's tree.
enum class eExplorerNode { None, Root, Library, Item };

class clsFocus {
public:
    // The focus as the application has it now. A menu bar or menu that holds
    // the keyboard (after a lone Alt, or while a menu is open) is never the
    // active control: the control that had the focus before it is.
    static clsFocus Current();
    // Current's active control alone: what a dialog gives the keys back to
    // when it closes.
    static QWidget* Control();
    // Starts following the focus into the menus, so that the control they took
    // it from is known; once for each application, later calls change nothing.
    static void FollowMenus();
    // The kind of a document window, as it says it (ToolStateWindow); anything
    // else is None.
    static eFocusWindow DocumentKind(const QObject* window);

    QWidget* ActiveControl = nullptr;
    eFocusWindow Window = eFocusWindow::None;
    // The keyboard is with a menu bar or menu: ActiveControl is the control
    // that had it before (none when nothing had it).
    bool MenuKeyboard = false;
    // The document window (mdcVexa, mdcTmpl, mdcCode) for those kinds.
    QWidget* Document = nullptr;

    // The explorer's selected tab (1 data objects, 2 databases, 3 templates;
    // 0 without an explorer), that tab's tree and its selected node.
    qint32 Tab = 0;
    QTreeWidget* Tree = nullptr;
    QTreeWidgetItem* Node = nullptr;
    eExplorerNode NodeKind = eExplorerNode::None;

    bool ExplorerFocus() const { return Window == eFocusWindow::Explorer; }
    // A data-object, template or generated-code window.
    bool EditorFocus() const {
        return Window == eFocusWindow::Vexa || Window == eFocusWindow::Tmpl || Window == eFocusWindow::Code;
    }
};
