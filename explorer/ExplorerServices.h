#pragma once
// The shell's lists that the explorer reports to (recent files, window list,
// first-use tips) and the workspace tests that the explorer's tool states and
// the generation front end share, reached in this one place through the
// program state (App()).

#include <QString>
#include <QtGlobal>

class QWidget;

namespace ExplorerServices {
// Puts a workspace, library or database first in the recent-files list.
void RecordRecentFile(const QString& name, qint32 fileType, const QString& connect);
// Lists the window under its caption in the Window menu; removes it.
void ListWindow(const QString& caption, QWidget* window);
void UnlistWindow(QWidget* window);
// Moves the window's entry to the front of the Window menu.
void ActivateWindow(QWidget* window);
// Shows first-use tip n.
void ShowTip(qint32 n);
// Some open data-object library holds a data object with fields.
bool HasVexas();
// Some open template library holds a template with text.
bool HasTemplates();
// Why a name holding a character that names cannot hold is refused.
QString InvalidCharactersMessage();
// The open library or item whose file the path names, as messages name it
// ("Template 'Orders' of Template Library 'Main'"); empty for none.
QString OpenFileOwner(const QString& path);
} // namespace ExplorerServices
