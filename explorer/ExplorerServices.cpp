#include "ExplorerServices.h"

#include "CodeGen.h"
#include "clsApp.h"
#include "clsMRU.h"
#include "clsTip.h"
#include "clsWindowMenu.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"

namespace ExplorerServices {

// Without the shell's lists (an explorer made outside the program's start-up,
// in tests) nothing is recorded or listed.
void RecordRecentFile(const QString& name, qint32 fileType, const QString& connect) {
    if (clsMRU* list = App().MRUList.get())
        list->UpdateList(name, fileType, connect);
}

void ListWindow(const QString& caption, QWidget* window) {
    if (clsWindowMenu* list = App().WindowMenu.get())
        list->AddWindow(caption, window, clsWindowMenu::eWindowKind::Explorer);
}

void UnlistWindow(QWidget* window) {
    if (clsWindowMenu* list = App().WindowMenu.get())
        list->RemoveWindow(window);
}

void ActivateWindow(QWidget* window) {
    if (clsWindowMenu* list = App().WindowMenu.get())
        list->UpdateList(window);
}

void ShowTip(qint32 n) {
    if (clsTip* tips = App().TipList.get())
        tips->ShowTip(n);
}

bool HasVexas() { return CodeGen::HasVexas(); }

bool HasTemplates() { return CodeGen::HasTemplates(); }

} // namespace ExplorerServices
