#include "EditorServices.h"

// The window list (clsWindowMenu) and the find engine (clsFind) become members
// of the program state, App().WindowMenu and App().Finder, with their own
// issues; the bodies below are then filled in from them. Until then a window
// is not listed and no box is the find target.

namespace EditorServices {

QString ListWindow(const QString& caption, QWidget* window) {
    Q_UNUSED(caption);
    Q_UNUSED(window);
    return QString();
}

void UpdateWindowList(QWidget* window) { Q_UNUSED(window); }

void UnlistWindow(QWidget* window) { Q_UNUSED(window); }

void SetFindControl(clsTextBox* box) { Q_UNUSED(box); }

bool IsFindControl(const clsTextBox* box) {
    Q_UNUSED(box);
    return false;
}

bool HasFindString() { return false; }

void ResetFindAnchor() {}

void CloseFindDialogs() {}

} // namespace EditorServices
