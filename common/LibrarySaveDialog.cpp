/*
 * Fills in a lent common dialog from a library's fixed settings, then shows it and turns its
 * outcome into a path. For a save, SetUpLibrarySaveDialog comes first and turns cancel errors on;
 * ShowLibrarySaveDialog relies on them to tell a cancel from a choice.
 */
#include "LibrarySaveDialog.h"

#include "Err.h"
#include "FileOwners.h"
#include "LibraryFileNames.h"
#include "LogError.h"
#include "clsCommonDialog.h"

#include <QFileInfo>
#include <QWidget>

namespace {
void SetUp(clsCommonDialog& C, const LibraryDialog& d, const QString& title, const QString& fileName,
           const QString& initDir, bool cancelError) {
    C.DefaultExt = d.defaultExt;
    C.DialogTitle = title;
    C.FileName = fileName;
    C.Filter = d.filter;
    C.FilterIndex = 1;
    C.InitDir = initDir;
    C.Flags = d.flags;
    C.CancelError = cancelError;
}
} // namespace

void SetUpLibraryOpenDialog(clsCommonDialog& C, const LibraryDialog& d, const QString& initDir) {
    SetUp(C, d, d.title, QString(), initDir, false);
}

void SetUpLibrarySaveDialog(clsCommonDialog& C, const LibraryDialog& d, const QString& initDir,
                            const QString& name) {
    // defaultExt has no dot, but the file name functions expect one: "qmd" becomes ".qmd".
    const QString ext = u'.' + d.defaultExt;
    SetUp(C, d, d.title + name, OfferedSaveFileName(initDir, name, ext), initDir, true);
}

QString OfferedSaveFileName(const QString& initDir, const QString& name, const QString& ext) {
    const QString file = DefaultSaveFileName(initDir, name, ext);
    // Only ownership counts here: an unowned default name is offered even when such a file is
    // already on disk.
    if (FileOwner(file).isEmpty())
        return file;
    // Another's file: the name numbered, the first that is neither in use nor on disk.
    for (int n = 2; n <= 999; ++n) {
        // The suffix is passed on, not added to the name, so that cutting a long name never cuts
        // off its number.
        const QString numbered = DefaultSaveFileName(initDir, name, ext, QStringLiteral(" (%1)").arg(n));
        if (FileOwner(numbered).isEmpty() && !QFileInfo::exists(numbered))
            return numbered;
    }
    return {};
}

bool ShowLibrarySaveDialog(clsCommonDialog& C, const QString& procName, QString& path) {
    try {
        C.ShowSave(FileInUse);
        path = C.FileName;
        return true;
    } catch (...) {
        const CurrentErr e = CurrentError();
        if (e.Number == ErrNo::InvalidArgument) {
            path = C.FileName;
            return true;
        }
        if (e.Number == ErrNo::CancelError) {
            path.clear();
            return true;
        }
        LogError(procName);
        return false;
    }
}

void RepaintDialogParent(const clsCommonDialog& C) {
    if (QWidget* w = C.Parent())
        w->repaint();
}
