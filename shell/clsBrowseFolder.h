#pragma once
// The folder browser: a dialog that picks a folder, opening at the start
// folder. The Options dialog and the Generate Code wizard use it. Tests
// install a responder that answers in place of the dialog.

#include <QString>
#include <functional>

class QWidget;

class clsBrowseFolder {
public:
    // The chosen folder, or "" when the user cancelled.
    static QString BrowseForFolder(QWidget* owner, const QString& startFolder, const QString& title);

    using Responder = std::function<QString(QWidget* owner, const QString& startFolder, const QString& title)>;
    // An empty responder puts the dialog back.
    static void SetResponder(Responder responder);
};
