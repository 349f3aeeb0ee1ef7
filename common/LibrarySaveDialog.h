#pragma once
// What the libraries do around their file dialogs: set up the lent dialog,
// read the outcome of a save dialog and repaint the window that lent the
// dialog.

#include <QString>
#include <QtGlobal>

class clsCommonDialog;

// The fixed settings of one of the libraries' dialogs.
struct LibraryDialog {
    QString defaultExt; // without the dot: "qmd"
    QString title;      // a save dialog's title is followed by the name
    QString filter;     // "desc|pattern|..."
    qint32 flags;
};

// An open dialog: no file name offered, FilterIndex 1, a cancel raises nothing.
void SetUpLibraryOpenDialog(clsCommonDialog& C, const LibraryDialog& d, const QString& initDir);
// A save dialog for `name`: the title followed by the name, the default file
// name in initDir (DefaultSaveFileName), FilterIndex 1, a cancel raises 32755.
void SetUpLibrarySaveDialog(clsCommonDialog& C, const LibraryDialog& d, const QString& initDir,
                            const QString& name);

// Shows C's save dialog (the caller has set CancelError). True with the chosen
// path, or with "" after a cancel; an invalid-argument error (5) still gives
// the path in C.FileName. Any other failure is logged under procName and gives
// false.
bool ShowLibrarySaveDialog(clsCommonDialog& C, const QString& procName, QString& path);

// Repaints, at once, the window that holds the dialog, once the dialog has closed.
void RepaintDialogParent(const clsCommonDialog& C);
