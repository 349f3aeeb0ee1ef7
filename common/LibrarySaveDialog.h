#pragma once
// What the libraries do around their file dialogs: read the outcome of a save
// dialog and repaint the window that lent the dialog.

#include <QString>

class clsCommonDialog;

// Shows C's save dialog (the caller has set CancelError). True with the chosen
// path, or with "" after a cancel; an invalid-argument error (5) still gives
// the path in C.FileName. Any other failure is logged under procName and gives
// false.
bool ShowLibrarySaveDialog(clsCommonDialog& C, const QString& procName, QString& path);

// Repaints, at once, the window that holds the dialog, once the dialog has closed.
void RepaintDialogParent(const clsCommonDialog& C);
