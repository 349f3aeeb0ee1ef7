#include "ExplorerServices.h"

#include "clsApp.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"

namespace ExplorerServices {

// The recent-files list (App().MRUList, clsMRU::UpdateList) joins the program
// state with the commands' work; until then nothing is recorded.
void RecordRecentFile(const QString&, qint32, const QString&) {}

// The window list (App().WindowMenu: AddWindow with eWindowKind::Explorer,
// RemoveWindow, UpdateList) joins with the commands' work; until then nothing is listed.
void ListWindow(const QString&, QWidget*) {}
void UnlistWindow(QWidget*) {}
void ActivateWindow(QWidget*) {}

// The tips (App().TipList->ShowTip) join with the options' work.
void ShowTip(qint32) {}

bool HasVexas() {
    if (!App().VexaLibs)
        return false;
    for (const auto& lib : *App().VexaLibs)
        for (const auto& vexa : *lib->Vexas())
            if (vexa->VexaFlds()->Count() > 0)
                return true;
    return false;
}

bool HasTemplates() {
    if (!App().TmplLibs)
        return false;
    for (const auto& lib : *App().TmplLibs)
        if (lib->Tmpls()->Count() > 0)
            return true;
    return false;
}

} // namespace ExplorerServices
