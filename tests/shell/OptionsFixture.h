#pragma once
// The program's state with what the options, the tips, the welcome screen and
// the About box need: settings in a temporary folder, the main frame with a
// scripted common dialog, the tips and the window lock. Modal dialogs run
// their own loop; OnModal acts on the next one as soon as it shows.

#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsLockWindow.h"
#include "clsRegSettings.h"
#include "clsTip.h"
#include "mdfMain.h"
#include "TRDunmere.h"
#include "TRTool.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// The family the glyphs of a text in the font come from, as it is drawn.
inline QString Drawn(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

class OptionsFixture : public ::testing::Test {
protected:
    OptionsFixture() {
        app.RegSettings = std::make_shared<clsRegSettings>();
        app.RegSettings->setAppName(QStringLiteral("Trevonic.Quillmaker\\Version1"));
        app.WindowLock = std::make_shared<clsLockWindow>();
        app.TipList = std::make_shared<clsTip>();
        app.MainForm = new mdfMain();
        auto scripted = std::make_unique<clsScriptedCommonDialog>(app.MainForm);
        dialogs = scripted.get();
        app.MainForm->cdlgMain = std::move(scripted);
    }
    ~OptionsFixture() override { app.Abandon(); }

    // Runs `act` on the modal dialog of type D as soon as it shows.
    template <typename D>
    static void OnModal(std::function<void(D*)> act) {
        QTimer::singleShot(0, [act] {
            auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no " << D::staticMetaObject.className() << " showing";
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            // The offscreen platform activates no window by itself.
            QApplication::setActiveWindow(dlg);
            act(dlg);
        });
    }
    // Dispatches a command as the menus do.
    void Command(const char* id) { app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id)); }

    void Store(const QString& key, const QString& value) { env.Ini()->setValue(key, value); }
    QString Stored(const QString& key) const { return env.Ini()->value(key).toString(); }
    bool IsStored(const QString& key) const { return env.Ini()->contains(key); }
    // The records of the error log.
    QString Log() const {
        QFile f(env.DataFolder() + QStringLiteral("/error.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TempSurroundings env;
    ScriptedMsgBox box;
    clsApp app;
    clsScriptedCommonDialog* dialogs = nullptr;
};
