#include "CommandTargets.h"

#include "CallByName.h"
#include "clsApp.h"
#include "ExplorerPane.h"
#include "mdfMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace CommandTargets {

namespace {
QPointer<QObject>& StandIn() {
    static QPointer<QObject> standIn;
    return standIn;
}
} // namespace

QObject* Explorer() {
    if (QObject* o = StandIn())
        return o;
    return App().Explorer.object();
}

void setExplorer(QObject* standIn) { StandIn() = standIn; }

void ShowWorkSpace() {
    // The explorer window is called directly, a stand-in by name.
    if (QObject* o = StandIn())
        CallByName(o, "ShowWorkSpace");
    else if (ExplorerPane* explorer = App().ExplorerWindow())
        explorer->ShowWorkSpace();
}

QList<QWidget*> Documents() {
    QList<QWidget*> docs;
    const mdfMain* frame = App().MainForm;
    if (!frame)
        return docs;
    for (QMdiSubWindow* sub : frame->mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (QWidget* w = sub->widget(); w && clsFocus::DocumentKind(w) != eFocusWindow::None)
            docs << w;
    return docs;
}

QWidget* ActiveDocument() {
    const mdfMain* frame = App().MainForm;
    const QMdiSubWindow* sub = frame ? frame->mdiArea->activeSubWindow() : nullptr;
    // A hidden window (the explorer's, while hidden or docked) is not active.
    return sub && !sub->isHidden() ? sub->widget() : nullptr;
}

QWidget* FindEditor(eFocusWindow kind, const QString& library, const QString& item, bool dirtyOnly) {
    for (QWidget* doc : Documents()) {
        if (clsFocus::DocumentKind(doc) != kind)
            continue;
        // The library counts as well as the item: two libraries may hold items of one name.
        if (ItemName(doc) == item && LibraryName(doc) == library && (!dirtyOnly || Dirty(doc)))
            return doc;
    }
    return nullptr;
}

QString LibraryName(QObject* document) { return CallByNameFor<QString>(document, "LibraryName"); }
QString ItemName(QObject* document) { return CallByNameFor<QString>(document, "ItemName"); }
bool Dirty(QObject* document) { return CallByNameFor<bool>(document, "Dirty"); }

} // namespace CommandTargets
