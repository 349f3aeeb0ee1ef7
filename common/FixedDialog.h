#pragma once
// A dialog with a fixed border: a title bar with a close box (and the window
// menu where asked), no minimise or maximise box, and a size the user cannot
// change. The flags say so to the window manager; a window manager that
// offers its buttons whatever the flags say still offers no maximise for a
// window whose smallest and largest sizes are the same, so the dialog's size
// is fixed as it shows, at the size it has been laid out to.

#include <Qt>

class QWidget;

namespace FixedDialog {

Qt::WindowFlags Flags(bool systemMenu = false);
// Gives `dialog` those flags and fixes its size each time it is about to show.
void Make(QWidget* dialog, bool systemMenu = false);

} // namespace FixedDialog
