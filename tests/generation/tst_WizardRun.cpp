// The wizard's run over checked data objects and templates: the files and
// their names, the window limit, data objects without fields, a summary that
// leads with the pieces not saved, Esc and a close that end the run, and the
// keys where they were after it.

#include "CodeFixture.h"
#include "Err.h"
#include "MsgBox.h"
#include "WizardRun.h"
#include "clsGenCode.h"
#include "clsInterrupt.h"
#include "clsMousePointer.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "colVexaFlds.h"
#include "WindowSystemInput.h"
#include "clsPulse.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace CodeGen;

namespace {

class WizardRun : public CodeFixture {
protected:
    WizardRun() {
        app.CodeWriter = std::make_shared<clsGenCode>();
        lib = std::make_shared<clsTmplLib>();
        lib->setName("Forms");
        choice.Folder = dir.path();
    }
    std::shared_ptr<clsVexa> Vexa(const QString& name, int fields) {
        auto v = std::make_shared<clsVexa>();
        v->setName(name);
        for (int i = 1; i <= fields; ++i)
            v->VexaFlds()->Add(name + QStringLiteral(".F%1").arg(i));
        choice.Vexas.push_back(v);
        return v;
    }
    std::shared_ptr<clsTmpl> Tmpl(const QString& name, const QString& text) {
        auto t = std::make_shared<clsTmpl>();
        t->setName(name);
        t->setText(text);
        choice.Tmpls.push_back({lib, t});
        return t;
    }
    std::shared_ptr<clsTmplLib> lib;
    WizardChoice choice;
};

TEST(WizardFilePath, FolderAndCleanedName) {
    EXPECT_EQ(WizardFilePath("/out", "Orders", "Insert"), QStringLiteral("/out/Orders - Insert.txt"));
    EXPECT_EQ(WizardFilePath(" /out/ ", "Orders", "Insert"), QStringLiteral("/out/Orders - Insert.txt"));
    EXPECT_EQ(WizardFilePath("/out", "A/B", "Insert"), QStringLiteral("/out/A B - Insert.txt"));
}

TEST_F(WizardRun, TwoDataObjectsTwoTemplatesIntoAFolder) {
    auto orders = Vexa("Orders", 2);
    auto items = Vexa("Items", 1);
    auto cls = Tmpl("Class", "class %TABLE_NAME%");
    auto ins = Tmpl("Insert", "insert");
    choice.Clipboard = true;
    choice.File = true;
    const QString summary = RunWizard(choice);
    EXPECT_EQ(summary, "Generated Code has been placed on the clipboard.\r\n\r\nGenerated Code has been saved to '" +
                           dir.path() + "'");
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"Items - Class.txt", "Items - Insert.txt", "Orders - Class.txt",
                                  "Orders - Insert.txt"}));
    EXPECT_EQ(Bytes(Path("Orders - Class.txt")), app.CodeWriter->GenCode(*lib->SFs(), *orders, *cls).toUtf8());
    EXPECT_TRUE(CodeWindows().isEmpty());
    EXPECT_FALSE(app.Generating);
    EXPECT_TRUE(app.MainForm->isEnabled());
}

TEST_F(WizardRun, SomeFilesFailing) {
    Vexa("Orders", 1);
    Tmpl("Class", "c");
    Tmpl("Insert", "i");
    QDir(dir.path()).mkdir("Orders - Insert.txt");   // a folder where the file should go
    choice.File = true;
    msgs.answers = {vbNo, vbOK};                      // another name? No
    const QString summary = RunWizard(choice);
    EXPECT_EQ(summary, "Generated Code has not been saved to '" + dir.path() + "':\r\nOrders - Insert.txt\r\n\r\n"
                       "1 piece has been saved.")
        << summary.toStdString();
    ASSERT_EQ(CodeWindows().size(), 1);   // the unsaved piece kept in a window
}

// Many pieces, some not saved (folders stand where their files should go, and
// one file is there already and is not to be replaced): the summary leads with
// what went wrong, names ten of the pieces not saved and counts the rest,
// says how many were saved, and its box stays within the screen.
TEST_F(WizardRun, APartlyFailedRunLeadsWithWhatWasNotSaved) {
    Vexa("Fruit", 1);
    for (int i = 1; i <= 60; ++i)
        Tmpl(QStringLiteral("d%1").arg(i, 2, 10, QChar(u'0')), "x");
    QDir(dir.path()).mkdir("Fruit - d04.txt");
    for (int i = 6; i <= 18; ++i)
        QDir(dir.path()).mkdir(QStringLiteral("Fruit - d%1.txt").arg(i, 2, 10, QChar(u'0')));
    WriteBytes(Path("Fruit - d05.txt"), "kept");
    choice.File = true;
    msgs.answers = std::deque<int>(15, vbNo);   // no other name, do not overwrite; the Save As is cancelled
    const QString summary = RunWizard(choice);
    QString names;
    for (int i = 4; i <= 13; ++i)
        names += QStringLiteral("\r\nFruit - d%1.txt").arg(i, 2, 10, QChar(u'0'));
    EXPECT_EQ(summary, "Generated Code has not been saved to '" + dir.path() + "':" + names +
                           "\r\nand 5 more\r\n\r\n45 pieces have been saved.")
        << summary.toStdString();
    EXPECT_EQ(Bytes(Path("Fruit - d05.txt")), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 46);

    QMessageBox box(QMessageBox::Information, "Quillmaker", summary, QMessageBox::Ok, app.MainForm);
    box.show();
    QApplication::processEvents();
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_LE(box.frameGeometry().height(), screen.height());
    EXPECT_LE(box.frameGeometry().width(), screen.width());
}

// A piece the code writer cannot make ends the run there: the failure is
// logged, what went out before it stays, no further piece is made and no
// summary follows.
TEST_F(WizardRun, AFailingCodeWriterEndsTheRun) {
    lib->SFs()->Add("%DATE%");
    Vexa("A", 1);
    Vexa("B", 1);
    Tmpl("T1", "x %DATE%");
    Tmpl("T2", "y %DATE%");
    choice.Clipboard = true;
    choice.File = true;
    int pieces = 0;
    app.CodeWriter->setClock([&pieces] {
        if (++pieces == 3)
            Raise(ErrNo::InvalidArgument, QStringLiteral("the writer failed on B"));
        return QDate(2026, 3, 4);
    });
    EXPECT_EQ(RunWizard(choice), QString());
    EXPECT_EQ(pieces, 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"A - T1.txt", "A - T2.txt"}));
    const QString date = QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\r\n\r\nx " + date + "\r\n\r\ny " + date);
    ASSERT_EQ(msgs.shown.size(), 1) << msgs.Prompts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.shown[0].prompt.contains("the writer failed on B")) << msgs.shown[0].prompt.toStdString();
    EXPECT_EQ(msgs.shown[0].buttons, vbCritical);
    EXPECT_FALSE(app.Generating);
    EXPECT_TRUE(app.MainForm->isEnabled());
    EXPECT_TRUE(app.MainForm->staPanel1->text().isEmpty());
}

TEST_F(WizardRun, WindowOnlyStopsAtTheLimit) {
    app.MaxCodeWindows = 3;
    Vexa("A", 1);
    Vexa("B", 1);
    Tmpl("T1", "x");
    Tmpl("T2", "y");
    choice.Window = true;
    EXPECT_EQ(RunWizard(choice), QString());
    EXPECT_EQ(CodeWindows().size(), 3);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// Esc stops the run wherever it comes. Pressed while the writer writes a
// piece, that piece goes nowhere; pressed while a piece goes out (a key the
// window system holds until the window is served after the piece), the run
// stops after it. The files saved are whole, nothing is left beside them, and
// the summary says that the run was stopped and names the pieces not saved.
TEST_F(WizardRun, EscStopsTheRunAndTheSummarySaysWhatWasNotSaved) {
    lib->SFs()->Add("%DATE%");
    auto a = Vexa("A", 1);
    Vexa("B", 1);
    auto t1 = Tmpl("T1", "x %DATE%");
    Tmpl("T2", "y %DATE%");
    choice.Clipboard = true;
    choice.File = true;
    const QString date = QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat);
    const QString stopped = "Generating Code was stopped.\r\n\r\n";
    const QString clipboard = "Generated Code has been placed on the clipboard.\r\n\r\n";
    const QString notSaved = "Generated Code has not been saved to '" + dir.path() + "':";
    const QString rest = "\r\nA - T2.txt\r\nB - T1.txt\r\nB - T2.txt";
    std::atomic<int> dates{0};
    std::atomic<bool> taken{false};
    struct Case {
        const char* name;
        bool inTheWriter;
        int dates;   // pieces begun
        QString clipboard;
        QString summary;
    } cases[] = {
        {"Esc while the second piece is written", true, 2, "\r\n\r\nx " + date,
         stopped + clipboard + notSaved + rest + "\r\n\r\n1 piece has been saved."},
        {"Esc while the first piece goes out", false, 1, "\r\n\r\nx " + date,
         stopped + clipboard + notSaved + rest + "\r\n\r\n1 piece has been saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        msgs.shown.clear();
        dates = 0;
        taken = false;
        // In the middle of the writer's work the user presses Esc in the program's
        // window; the writer goes on once the window has taken the key.
        app.CodeWriter->setClock([&] {
            if (++dates == 2 && c.inTheWriter) {
                taken = EscStopsTheWriter(app.MainForm);
            }
            return QDate(2026, 3, 4);
        });
        // The first piece reaches the clipboard before its file is written.
        const QMetaObject::Connection pressed =
            QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] {
                if (!c.inTheWriter && QGuiApplication::clipboard()->text() == "\r\n\r\nx " + date)
                    PressKey(app.MainForm->windowHandle(), Qt::Key_Escape);
            });
        const QString summary = RunWizard(choice);
        QObject::disconnect(pressed);
        EXPECT_EQ(taken, c.inTheWriter);
        EXPECT_EQ(dates, c.dates);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"A - T1.txt"});
        EXPECT_EQ(Bytes(Path("A - T1.txt")), app.CodeWriter->GenCode(*lib->SFs(), *a, *t1).toUtf8());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(summary, c.summary) << summary.toStdString();
        ASSERT_EQ(msgs.shown.size(), 1) << msgs.Prompts().join(" | ").toStdString();
        EXPECT_EQ(msgs.shown[0].prompt, summary);
        EXPECT_EQ(msgs.shown[0].buttons, vbInformation);
        EXPECT_FALSE(clsInterrupt::Asked());
        EXPECT_FALSE(app.Generating);
        EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
    }

    // The next run starts afresh and is not stopped by the earlier key.
    app.CodeWriter->setClock([] { return QDate(2026, 3, 4); });
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    EXPECT_EQ(RunWizard(choice), clipboard + "Generated Code has been saved to '" + dir.path() + "'");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

// A stop that leaves nothing saved says so too; with the window alone as the
// output there is nothing to say.
TEST_F(WizardRun, EscInTheFirstPieceLeavesNothingSaved) {
    Vexa("A", 1);
    Tmpl("T1", "x %DATE%");
    Tmpl("T2", "y");
    lib->SFs()->Add("%DATE%");
    for (const bool file : {true, false}) {
        SCOPED_TRACE(file ? "into files" : "into windows");
        choice.File = file;
        choice.Window = !file;
        msgs.shown.clear();
        std::atomic<bool> taken{false};
        app.CodeWriter->setClock([&] {
            taken = EscStopsTheWriter(app.MainForm);
            return QDate(2026, 3, 4);
        });
        const QString summary = RunWizard(choice);
        EXPECT_TRUE(taken);
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(CodeWindows().isEmpty());
        const QString expected = QStringLiteral("Generating Code was stopped.\r\n\r\n") +
                                 "Generated Code has not been saved to '" + dir.path() +
                                 "':\r\nA - T1.txt\r\nA - T2.txt";
        EXPECT_EQ(summary, file ? expected : QString())
            << summary.toStdString();
        EXPECT_EQ(msgs.shown.size(), file ? 1 : 0);
    }
}

// The keys stay with the control that held them when the run began: after
// the run, a key the user types goes to it.
TEST_F(WizardRun, TheKeysStayWithTheControlThatHeldThem) {
    auto* held = new QLineEdit(app.MainForm->statusBar());
    app.MainForm->statusBar()->addPermanentWidget(held);
    held->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == held; }));
    Vexa("A", 1);
    Tmpl("T1", "x");
    Tmpl("T2", "y");
    choice.File = true;
    EXPECT_FALSE(RunWizard(choice).isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), held);
    ASSERT_TRUE(PressKey(app.MainForm->windowHandle(), Qt::Key_K, QStringLiteral("k")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return held->text() == QLatin1String("k"); }))
        << held->text().toStdString();
}

// A close asked for while a piece is written (the main window closed, a
// signal) ends the run at the writer's next beat: the pieces saved before
// stay, nothing of the piece in hand is written, no further piece is made and
// no summary follows; the request stays for the close.
TEST_F(WizardRun, ACloseEndsTheRunInThePieceInHand) {
    lib->SFs()->Add("%DATE%");
    lib->SFs()->Add("%FLD_NAME%");
    auto a = Vexa("A", 200);
    QString body;
    for (int i = 0; i < 50; ++i)
        body += QStringLiteral("line %1 of %FLD_NAME%\r\n").arg(i);
    Tmpl("T1", "%DATE%\r\n%FOR_EACH_FLD%\r\n" + body + "%END_FOR%\r\n");
    Tmpl("T2", "%DATE%\r\n%FOR_EACH_FLD%\r\n" + body + "%END_FOR%\r\n");
    Tmpl("T3", "%DATE%");
    choice.File = true;
    int pieces = 0;
    app.CodeWriter->setClock([&pieces] {
        if (++pieces == 2)
            clsInterrupt::Ask();
        return QDate(2026, 3, 4);
    });
    EXPECT_EQ(RunWizard(choice), QString());
    const bool stillAsked = clsInterrupt::Asked();
    clsInterrupt::Clear();
    EXPECT_TRUE(stillAsked);
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"A - T1.txt"});
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.Prompts().join(" | ").toStdString();
    EXPECT_TRUE(CodeWindows().isEmpty());
    EXPECT_FALSE(app.Generating);
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
}

TEST_F(WizardRun, DataObjectsWithoutFields) {
    Vexa("A", 1);
    Vexa("Empty", 0);
    Vexa("C", 1);
    Tmpl("T", "x");
    choice.Clipboard = true;
    msgs.answers = {vbNo};
    EXPECT_EQ(RunWizard(choice), QString());
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].prompt.endsWith("Do you wish to continue with generating code on other data objects?"));
    EXPECT_EQ(msgs.shown[0].buttons, vbYesNo | vbQuestion);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\r\n\r\nx"));   // A's piece only
    EXPECT_TRUE(app.MainForm->staPanel1->text().isEmpty());   // the run's end, also after No

    msgs.shown.clear();
    msgs.answers = {vbYes, vbOK};
    EXPECT_EQ(RunWizard(choice), QStringLiteral("Generated Code has been placed on the clipboard."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\r\n\r\nx\r\n\r\nx"));

    // The last one without fields: a notice, not a question.
    choice.Vexas = {choice.Vexas[1]};
    msgs.shown.clear();
    EXPECT_EQ(RunWizard(choice), QString());
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].buttons, vbInformation);
}

} // namespace
