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
// A save dialog for `name`: the title followed by the name, the file offered
// (OfferedSaveFileName), FilterIndex 1, a cancel raises 32755.
void SetUpLibrarySaveDialog(clsCommonDialog& C, const LibraryDialog& d, const QString& initDir,
                            const QString& name);
// The file a save dialog offers for `name`: the default file name in initDir
// (DefaultSaveFileName), unless an open library or item uses that file; then
// the name followed by " (2)", " (3)" ..., the first file neither in use nor
// on disk; none when no such file is free.
QString OfferedSaveFileName(const QString& initDir, const QString& name, const QString& ext);

// Shows C's save dialog (the caller has set CancelError); a file that an open
// library or item uses is refused (FileInUse) and the dialog asks again. True
// with the chosen path, or with "" after a cancel; an invalid-argument error
// (5) still gives the path in C.FileName. Any other failure is logged under
// procName and gives false.
bool ShowLibrarySaveDialog(clsCommonDialog& C, const QString& procName, QString& path);

// Repaints, at once, the window that holds the dialog, once the dialog has closed.
void RepaintDialogParent(const clsCommonDialog& C);
