#pragma once
// The program started as the user starts it, in temporary surroundings, with
// scripted message boxes and file dialogs, and helpers that answer the name
// prompt and read what the explorer shows.

#include "AppPaths.h"
#include "Global.h"
#include "ScriptedModal.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsKeyedTree.h"
#include "colDBs.h"
#include "dlgNew.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

class ExplorerFixture : public ::testing::Test {
protected:
    ExplorerFixture() { QDir().mkpath(Dir()); }
    ~ExplorerFixture() override {
        app.Abandon();
        Flush();
    }
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Starts the program and lends it a scripted file dialog.
    void Start() {
        ASSERT_EQ(Global::SubMain(), Global::eStartUp::Running);
        auto scripted = std::make_unique<clsScriptedCommonDialog>(app.MainForm);
        dlg = scripted.get();
        app.MainForm->cdlgMain = std::move(scripted);
    }
    // Closes the frame as the user would; true when it closed.
    bool Close() {
        const bool closed = app.MainForm->close();
        Flush();
        return closed;
    }
    mdcCodeGen* Explorer() const { return app.Explorer; }
#ifdef POLLARK_FIXTURES
    // File > Open Access Database on a copy of the fruit database in the test's folder.
    void OpenFruitCopy() {
        const QString mdb = P("fruit.mdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(POLLARK_FIXTURES "/fruit.mdb"), mdb));
        dlg->Answers.push_back({mdb});
        app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool("ID_OpenAccessDatabase"));
        ASSERT_EQ(app.DBs->Count(), 1);
    }
#endif

    // A file in the test's own folder.
    QString Dir() const { return env.DataFolder() + "/files"; }
    QString P(const QString& name) const { return Dir() + "/" + name; }

    // Types the name into the next name prompt and presses Enter, or Esc when empty.
    static void AnswerPrompt(const QString& name) {
        QTimer::singleShot(0, [name] {
            dlgNew* d = App().Explorer->NamePrompt();
            if (name.isEmpty()) {
                QTest::keyClick(d->txtName, Qt::Key_Escape);
                return;
            }
            d->txtName->selectAll();
            QTest::keyClicks(d->txtName, name);
            QTest::keyClick(d->txtName, Qt::Key_Return);
        });
    }

    // The texts of a node's children, in the order shown.
    static QStringList Children(const QTreeWidgetItem* node) {
        QStringList out;
        for (int i = 0; node && i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    static QStringList Libraries(const clsKeyedTree* tree) { return Children(tree->Find("Root")); }

    QStringList Prompts() const { return box.Prompts(); }
    static QString Log() {
        QFile f(AppPaths::ErrorLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TempSurroundings env;
    ScriptedMsgBox box;
    ScriptedModal modal;   // start-up's welcome screen and first tip close at once
    clsApp app;
    clsScriptedCommonDialog* dlg = nullptr;
};
