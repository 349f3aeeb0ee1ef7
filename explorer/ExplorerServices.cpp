/*
 * Passes the explorer's reports on to the shell's lists and answers questions about what the
 * workspace has open. The reporting functions look up their list in App() on each call and do
 * nothing when it is absent. The two Has tests stop at the first item that qualifies.
 * OpenFileOwner compares a path with the workspace, library, item and Access database files in
 * turn, and the first match supplies the wording for a message.
 */
#include "ExplorerServices.h"

#include "FileOwners.h"
#include "General.h"
#include "clsApp.h"
#include "clsDB.h"
#include "clsWorkspaceFile.h"
#include "colDBs.h"
#include "clsMRU.h"
#include "clsTip.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaFld.h"
#include "clsVexaLib.h"
#include "clsWindowMenu.h"
#include "colTmplLibs.h"
#include "colVexaFlds.h"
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

bool HasTemplates() {
    const clsApp& app = App();
    // The collection may not exist yet, which counts as no templates.
    if (!app.TmplLibs)
        return false;
    for (const auto& lib : *app.TmplLibs)
        for (const auto& t : *lib->Tmpls())
            if (!t->Text().isEmpty())
                return true;
    return false;
}

// A data object without a field collection is treated like one with an empty collection, so
// neither makes the result true.
bool HasVexas() {
    const clsApp& app = App();
    if (!app.VexaLibs)
        return false;
    for (const auto& lib : *app.VexaLibs)
        for (const auto& v : *lib->Vexas())
            if (v->VexaFlds() && v->VexaFlds()->Count() > 0)
                return true;
    return false;
}

namespace {
// The library of that kind whose file, or one of whose items' files, the path names.
template <class Libs, class Items>
QString OwnerIn(const Libs* libs, const QString& path, const char* libWord, const char* itemWord, Items items) {
    // Returns the owner's description, or an empty string when nothing matches or the collection
    // does not exist. The items argument fetches a library's item collection, which lets one
    // search serve both kinds of library.
    if (!libs)
        return {};
    for (const auto& lib : *libs) {
        const QString library = QStringLiteral("%1 '%2'").arg(QLatin1String(libWord), lib->Name());
        if (SameFile(lib->FileName(), path))
            return library;
        // The library's own file is tested before its items, so a path that both share is reported
        // as the library's. An item match names both, as in "Data Object 'A' of Data Object
        // Library 'B'".
        for (const auto& item : *items(*lib))
            if (SameFile(item->FileName(), path))
                return QStringLiteral("%1 '%2' of %3").arg(QLatin1String(itemWord), item->Name(), library);
    }
    return {};
}
} // namespace

QString InvalidCharactersMessage() {
    return QStringLiteral("Names cannot contain any of the characters < > ? | * \" \\ /. "
                          "Please remove them from the entered name.");
}

QString OpenFileOwner(const QString& path) {
    const clsApp& app = App();
    // The open workspace's file, also while Save Workspace As asks for a new one.
    for (const QString& workspace : {app.WorkspaceFile, app.WorkspaceFileSavingAs})
        if (SameFile(workspace, path))
            return QStringLiteral("Workspace '%1'").arg(General::TrimDir(workspace));
    // An empty owner means no match so far, and only then does the next kind get searched.
    QString owner = OwnerIn(app.VexaLibs.get(), path, "Data Object Library", "Data Object",
                            [](const clsVexaLib& lib) { return lib.Vexas(); });
    if (owner.isEmpty())
        owner = OwnerIn(app.TmplLibs.get(), path, "Template Library", "Template",
                        [](const clsTmplLib& lib) { return lib.Tmpls(); });
    // Only an Access database has its name compared as a file path; databases of other types are
    // passed over.
    if (owner.isEmpty() && app.DBs)
        for (const auto& db : *app.DBs)
            if (db->FileType() == ftAccessDB && SameFile(db->Name(), path))
                return QStringLiteral("Access Database '%1'").arg(db->Name());
    return owner;
}

} // namespace ExplorerServices
