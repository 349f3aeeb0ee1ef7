#include "LibrarySaveDialog.h"

#include "Err.h"
#include "LogError.h"
#include "clsCommonDialog.h"

#include <QWidget>

bool ShowLibrarySaveDialog(clsCommonDialog& C, const QString& procName, QString& path) {
    try {
        C.ShowSave();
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
