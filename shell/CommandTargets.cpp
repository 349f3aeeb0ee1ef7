/*
 * Finds what a command acts on: the explorer, the open documents or the active one. Documents are
 * read from the frame's documents area at each call, so no list of them is kept here. The name and
 * dirty queries go through RequireDocument, which raises an error for a wrong target, while the
 * Find and Active lookups answer null when there is nothing.
 */
#include "CommandTargets.h"

#include "Err.h"
#include "clsApp.h"
#include "mdfMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace CommandTargets {

namespace {
// One pointer shared by Explorer and setExplorer; while it is set it hides the explorer of App().
ExplorerActions*& StandIn() {
    static ExplorerActions* standIn = nullptr;
    return standIn;
}
} // namespace

ExplorerActions* Explorer() {
    if (ExplorerActions* o = StandIn())
        return o;
    return App().ExplorerWindow();
}

void setExplorer(ExplorerActions* standIn) { StandIn() = standIn; }

ExplorerActions& RequireExplorer() {
    ExplorerActions* explorer = Explorer();
    if (!explorer)
        RaiseObjectNotSet(QStringLiteral("the workspace explorer is not open"));
    return *explorer;
}

void ShowWorkSpace() {
    if (ExplorerActions* explorer = Explorer())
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

// The first match in creation order wins; with dirtyOnly a clean editor of the same item is passed
// over.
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

// Null raises 91 and an object of another class 438, so callers need not test the result.
DocumentWindow& RequireDocument(QObject* document) {
    if (!document)
        RaiseObjectNotSet(QStringLiteral("no window is there to act on"));
    auto* editor = dynamic_cast<DocumentWindow*>(document);
    if (!editor)
        Raise(ErrNo::NotSupported, Err::StandardDescription(ErrNo::NotSupported) + QStringLiteral(": ") +
                                       QString::fromLatin1(document->metaObject()->className()));
    return *editor;
}

QString LibraryName(QObject* document) { return RequireDocument(document).LibraryName(); }
QString ItemName(QObject* document) { return RequireDocument(document).ItemName(); }
bool Dirty(QObject* document) { return RequireDocument(document).Dirty(); }

// The cast gives null both for no window and for one without tool states, and nothing happens.
void RefreshTools(QObject* window) {
    if (auto* w = dynamic_cast<ToolStateWindow*>(window))
        w->ToolBarStatus();
}

bool HoldsTheTools(const QWidget* document) {
    // Null is ruled out first: ActiveDocument also returns null when no window is active, and the
    // two would compare equal.
    return document && ActiveDocument() == document && !clsFocus::Current().ExplorerFocus();
}

} // namespace CommandTargets
