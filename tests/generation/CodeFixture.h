#pragma once
// The main frame with its documents area, tools and window list, a scripted
// Save As dialog and message boxes, and a temporary folder for files.

#include "ScriptedMsgBox.h"
#include "clsApp.h"
#include "clsCommonDialog.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class mdcCode;
class TRTool;

class CodeFixture : public ::testing::Test {
protected:
    CodeFixture();
    ~CodeFixture() override;

    TRTool* Tool(const char* id) const;
    bool Enabled(const char* id) const;
    // The code windows in the documents area, oldest first.
    QList<mdcCode*> CodeWindows() const;
    QString Path(const QString& name) const { return dir.path() + u'/' + name; }
    static QByteArray Bytes(const QString& path);
    static void WriteBytes(const QString& path, const QByteArray& bytes);
    // Called from the writer's thread in the middle of its work: the user
    // presses Esc in the window, and the writer beats until its beat is
    // stopped by it (true) or ten seconds have gone by (false).
    static bool EscStopsTheWriter(QWidget* window);
    // The help window on view stands over the dialog that asked for it (in
    // front of it, not behind the main window); it is closed after the check.
    static void ExpectHelpInFrontOf(QWidget* dialog);

    clsApp app;
    QTemporaryDir dir;
    ScriptedMsgBox msgs;
    clsScriptedCommonDialog* dialogs = nullptr;
};
