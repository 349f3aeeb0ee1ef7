#pragma once
// The editors' ties to the shell's window list and find engine, in one place.
// Without them (a window made outside the program's start-up) these routines
// do nothing and report "not the find target".

#include "DocumentWindow.h"
#include "ExplorerPane.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;
class clsTextBox;

namespace EditorServices {

// Lists the window in the Window menu under its caption; returns the name the
// window keeps as its WindowName ("" while there is no window list).
QString ListWindow(const QString& caption, QWidget* window);
// Moves the window to the front of the Window menu's list.
void UpdateWindowList(QWidget* window);
// Takes the window off the Window menu's list.
void UnlistWindow(QWidget* window);

// Makes the box the find engine's target (none clears it).
void SetFindControl(clsTextBox* box);
// Whether the box is the find engine's target.
bool IsFindControl(const clsTextBox* box);
// Whether there is a search text.
bool HasFindString();
// Starts a new search region at the next search.
void ResetFindAnchor();
// Closes the Find and Replace dialogs.
void CloseFindDialogs();

// Removes an editor's item from its library, for both editors: the window's
// save prompt first (cancelled: nothing more), then the library's own
// removal under the busy pointer (false, refused: nothing more), then the
// item's node leaves the explorer's tree of `tab`. True when the item is
// gone: the window then closes without asking.
bool RemoveItem(eExplorerTab tab, const QString& library, const QString& item,
                const std::function<eCheckDirty()>& checkDirty,
                const std::function<bool(const QString&)>& removeFromLibrary);

} // namespace EditorServices
