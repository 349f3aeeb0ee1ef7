#include "Err.h"
#include "ScriptedMsgBox.h"
#include "clsCommonDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(CommonDialog, FilterBecomesQtNameFilters) {
    EXPECT_EQ(clsCommonDialog::QtNameFilters("Data Object (*.qmd)|*.qmd|All Files (*.*)|*.*"),
              QStringList({"Data Object (*.qmd)", "All Files (*)"}));
    EXPECT_EQ(clsCommonDialog::QtNameFilters("Text|*.txt;*.log"), QStringList({"Text (*.txt *.log)"}));
}

TEST(CommonDialog, CancelWithCancelErrorRaises32755) {
    clsScriptedCommonDialog d;
    d.FileName = "x";
    d.CancelError = true;
    try {
        d.ShowSave();
        FAIL();
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::CancelError);
    }
    d.CancelError = false;
    d.FileName = "x";
    d.ShowOpen();
    EXPECT_EQ(d.FileName, "");
}

TEST(CommonDialog, SaveAddsTheDefaultExtension) {
    clsScriptedCommonDialog d;
    d.DefaultExt = "qmd";
    d.Answers = {{"/tmp/a"}, {"/tmp/b.txt"}};
    d.ShowSave();
    EXPECT_EQ(d.FileName, "/tmp/a.qmd");
    d.ShowSave();
    EXPECT_EQ(d.FileName, "/tmp/b.txt");
    ASSERT_EQ(d.Calls.size(), 2);
    EXPECT_TRUE(d.Calls[0].save);
}

TEST(CommonDialog, SeveralFilesComeAsFolderAndNamesAfterNuls) {
    clsScriptedCommonDialog d;
    d.Flags = cdlOFNAllowMultiselect | cdlOFNFileMustExist;
    d.Answers = {{"/t/a.qmt", "/t/b.qmt"}, {"/t/c.qmt"}};
    d.ShowOpen();
    EXPECT_EQ(d.FileName, QString("/t") + QChar(0) + "a.qmt" + QChar(0) + "b.qmt");
    d.ShowOpen();
    EXPECT_EQ(d.FileName, "/t/c.qmt");
}

// A refused path is said while the real dialog is up (before the dialog's
// own question about replacing the file would come) and the dialog stays; a
// script's refused answer is said after it, and the next answer is taken.
TEST(CommonDialog, SaveRefusesAPathAndAsksAgain) {
    QTemporaryDir dir;
    const QString taken = dir.filePath("taken.qtl");
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto refuse = [&taken](const QString& path) { return path == taken ? QString("in use") : QString(); };
    ScriptedMsgBox box;

    clsCommonDialog real;
    real.DefaultExt = "qtl";
    real.InitDir = dir.path();
    real.Flags = cdlOFNPathMustExist;
    bool stayed = false, done = false;
    // A dialog shown again after the script has run is closed, so that a
    // dialog which took the refused path fails the test instead of waiting.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&done] {
        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); dlg && done)
            dlg->reject();
    });
    closer.start(50);
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(dir.filePath("taken"));   // the extension comes from DefaultExt
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        stayed = dlg->isVisible();
        dlg->selectFile(dir.filePath("free.qtl"));
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        done = true;
    });
    real.ShowSave(refuse);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(real.FileName, dir.filePath("free.qtl"));
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "in use");

    box.shown.clear();
    clsScriptedCommonDialog scripted;
    scripted.Answers = {{taken}, {dir.filePath("other.qtl")}};
    scripted.ShowSave(refuse);
    EXPECT_EQ(scripted.FileName, dir.filePath("other.qtl"));
    ASSERT_EQ(scripted.Calls.size(), 2);
    EXPECT_EQ(scripted.Calls[1].FileName, taken);   // shown again with the path refused
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "in use");

    // The reason holds for that showing only.
    box.shown.clear();
    scripted.Answers = {{taken}};
    scripted.ShowSave();
    EXPECT_EQ(scripted.FileName, taken);
    EXPECT_TRUE(box.shown.isEmpty());
}
