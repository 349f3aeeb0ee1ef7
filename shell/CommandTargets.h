#pragma once
// Where the commands go. The explorer's commands go to the explorer window
// as ExplorerActions, an editor's to that window as DocumentWindow; the
// document windows are found here in the order they were loaded. A
// generated-code window's text box is the child named "txtCode".

#include "clsFocus.h"
#include "DocumentWindow.h"
#include "ExplorerPane.h"

#include <QList>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

namespace CommandTargets {

// What takes the explorer's commands: the explorer window, or the stand-in
// a test put there; none before the explorer is made.
ExplorerActions* Explorer();
void setExplorer(ExplorerActions* standIn);   // none: the explorer window again
// The same, raising 91 when there is none.
ExplorerActions& RequireExplorer();
// The explorer guard's call: shows the explorer where it belongs.
void ShowWorkSpace();

// Every document window of the main frame (not the explorer), in load order.
QList<QWidget*> Documents();
// The main frame's active document window (the explorer's own window included).
QWidget* ActiveDocument();
// The first document window of the kind (Vexa or Tmpl) that edits `item` of
// `library` (both exact) and, with `dirtyOnly`, has unsaved changes.
QWidget* FindEditor(eFocusWindow kind, const QString& library, const QString& item, bool dirtyOnly);

// A data-object or template editor as the commands see it; raises 91 for
// none and 438 for a window that is not one.
DocumentWindow& RequireDocument(QObject* document);
QString LibraryName(QObject* document);
QString ItemName(QObject* document);
bool Dirty(QObject* document);
// A window that sets the frame's tools for itself (the explorer, an editor,
// a code window) does so; any other is left alone.
void RefreshTools(QObject* window);
// Whether the document window's tools are the ones that apply now: it is the
// frame's active document window, and the keys are not with the explorer.
bool HoldsTheTools(const QWidget* document);

} // namespace CommandTargets
