/*
 * Passes the editors' calls on to the application object's window list, find engine and explorer
 * pane, fetching each at the moment of the call and keeping no state here. A null lookup ends the
 * call quietly. RemoveItem alone has a fixed sequence: ask, remove from the library, then prune
 * the tree.
 */
#include "EditorServices.h"

#include "ExplorerPane.h"
#include "FindDialogs.h"
#include "clsApp.h"
#include "clsFind.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsWindowMenu.h"

// The shell's window list and find engine may be missing (a window made
// outside the program's start-up, in tests): then a window is not listed and
// no box is the find target.

namespace EditorServices {

namespace {
clsWindowMenu* WindowList() { return App().WindowMenu.get(); }
clsFind* Finder() { return App().Finder.get(); }
} // namespace

QString ListWindow(const QString& caption, QWidget* window) {
    clsWindowMenu* list = WindowList();
    return list ? list->AddWindow(caption, window, clsWindowMenu::eWindowKind::Editor) : QString();
}

void UpdateWindowList(QWidget* window) {
    if (clsWindowMenu* list = WindowList())
        list->UpdateList(window);
}

void UnlistWindow(QWidget* window) {
    if (clsWindowMenu* list = WindowList())
        list->RemoveWindow(window);
}

void SetFindControl(clsTextBox* box) {
    if (clsFind* finder = Finder())
        finder->setFindControl(box);
}

bool IsFindControl(const clsTextBox* box) {
    clsFind* finder = Finder();
    // Without the test on box, a null box would equal an empty target and count as the find
    // target.
    return finder && box && finder->FindControl() == box;
}

bool HasFindString() {
    clsFind* finder = Finder();
    return finder && !finder->FindStr().isEmpty();
}

void ResetFindAnchor() {
    if (clsFind* finder = Finder())
        finder->setAnchorPos(0);
}

void CloseFindDialogs() { FindDialogs::CloseAll(); }

bool RemoveItem(eExplorerTab tab, const QString& library, const QString& item,
                const std::function<eCheckDirty()>& checkDirty,
                const std::function<bool(const QString&)>& removeFromLibrary) {
    if (checkDirty() == eCheckDirty::Cancelled)
        return false;
    {
        // The block limits the pointer object's life to the library call, also when the removal is
        // refused.
        clsMousePointer pointer;
        pointer.SetMouse(vbHourglass);
        if (!removeFromLibrary(item))
            return false;
    }
    // The item has already left the library, so a missing explorer, another kind of tree or an
    // absent key still gives true.
    if (ExplorerPane* explorer = App().ExplorerWindow())
        if (auto* tree = dynamic_cast<clsKeyedTree*>(explorer->Tree(tab))) {
            // Library Main and item Row give the key Main|Row.
            const QString key = library + u'|' + item;
            if (tree->Find(key))
                tree->Remove(key);
        }
    return true;
}

} // namespace EditorServices
