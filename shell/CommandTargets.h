#pragma once
// Where the commands go. The explorer's members are called by name on the
// explorer window, a document window's on that window; the document windows
// are found here in the order they were loaded. A document window answers
// three members by name for the commands that look for it:
//   Q_INVOKABLE QString LibraryName() const   its library's name
//   Q_INVOKABLE QString ItemName() const      its data object's or template's name
//   Q_INVOKABLE bool Dirty() const            whether it has unsaved changes
// A generated-code window's text box is the child named "txtCode".

#include "clsFocus.h"

#include <QList>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

namespace CommandTargets {

// The object that takes the explorer's commands by name: the explorer
// window, or the stand-in a test put there.
QObject* Explorer();
void setExplorer(QObject* standIn);   // none: the explorer window again
// The explorer guard's call: shows the explorer where it belongs.
void ShowWorkSpace();

// Every document window of the main frame (not the explorer), in load order.
QList<QWidget*> Documents();
// The main frame's active document window (the explorer's own window included).
QWidget* ActiveDocument();
// The first document window of the kind (Vexa or Tmpl) that edits `item` of
// `library` (both exact) and, with `dirtyOnly`, has unsaved changes.
QWidget* FindEditor(eFocusWindow kind, const QString& library, const QString& item, bool dirtyOnly);

QString LibraryName(QObject* document);
QString ItemName(QObject* document);
bool Dirty(QObject* document);

} // namespace CommandTargets
