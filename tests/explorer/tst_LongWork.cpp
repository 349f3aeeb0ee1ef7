// Long work on the GUI thread, the open of a workspace of many libraries and
// the wizard's run: the window is served as it goes (timers run, the window
// system is answered) under the busy pointer, the user's input typed meanwhile
// is dropped, and a signal ends the work after the step in hand and then
// closes the program, never in the middle of a step.

#include "ExplorerFixture.h"
#include "HandClock.h"
#include "WindowSystemInput.h"
#include "WizardRun.h"
#include "clsInterrupt.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsStore.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "colSFs.h"
#include "clsGenCode.h"
#include "clsVexa.h"
#include "colVexaFlds.h"
#include "colVexaLibs.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <climits>
#include <csignal>

namespace {

constexpr int kLibraries = 200;

// What happened while the open ran, seen from a zero-time timer (it runs
// whenever events are served) and from an application event filter.
class Watcher : public QObject {
public:
    explicit Watcher(HandClock* clock = nullptr) : m_clock(clock) {
        connect(&m_timer, &QTimer::timeout, this, [this] { Served(); });
        m_timer.start(0);
        qApp->installEventFilter(this);
    }
    ~Watcher() override { qApp->removeEventFilter(this); }

    void WorkEnded() {
        m_timer.stop();
        workEnded = true;
    }

    int beats = 0;                 // times served inside a beat
    int fewestBusy = INT_MAX;      // busy pointers held then, at the least
    int libsAtFirstBeat = -1;
    bool keySent = false;
    bool keyDuringWork = false, keyAfterWork = false;
    bool markAfterWork = false;   // a key pressed once the work was done
    bool closeDuringWork = false;
    bool workEnded = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == App().MainForm && !workEnded)
            closeDuringWork = true;
        // A key that reaches a widget: the window system's window hands it on
        // unless it is dropped there.
        const bool key = event->type() == QEvent::KeyPress && watched->isWidgetType();
        if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F24) {
            (workEnded ? keyAfterWork : keyDuringWork) = true;
            return true;
        }
        if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F23) {
            markAfterWork = true;
            return true;
        }
        return false;
    }

private:
    void Served() {
        if (!clsPulse::Beating())
            return;
        ++beats;
        fewestBusy = qMin(fewestBusy, clsMousePointer::ActiveCount());
        if (keySent || !App().MainForm || !App().MainForm->windowHandle())
            return;
        libsAtFirstBeat = App().VexaLibs ? App().VexaLibs->Count() : 0;
        // The user presses a key in the middle of the work, which goes on
        // for a while after it.
        keySent = PressKeyAt(App().MainForm->windowHandle(), m_clock ? m_clock->Stamp() : 0, Qt::Key_F24);
        if (m_clock)
            m_clock->Pass(1000);
    }

    HandClock* m_clock;
    QTimer m_timer;
};

class LongWork : public ExplorerFixture {
protected:
    // A workspace of many data-object libraries without items.
    QString WriteWorkspace() {
        clsStore work;
        work.StoreFile(P("Big.qmw"));
        work.WriteValue("VERSION", "TYPE", "Workspace");
        for (int n = 1; n <= kLibraries; ++n) {
            const QString file = QString("Lib%1.qol").arg(n);
            clsStore lib;
            lib.StoreFile(P(file));
            lib.WriteValue("VERSION", "TYPE", "Data Object Library");
            lib.WriteValue("VERSION", "NUMBER", "1.00");
            lib.WriteValue("LIBRARY", "NAME", QString("Lib%1").arg(n));
            lib.SaveStore();
            work.WriteValue("FILES", QString("FILE%1").arg(n), file);
            work.WriteValue(file, "TYPE", "1");
        }
        work.SaveStore();
        return P("Big.qmw");
    }
};

} // namespace

TEST_F(LongWork, TheWindowIsServedUnderTheBusyPointerAndTheUsersInputIsDropped) {
    const QString workspace = WriteWorkspace();
    HandClock clock;
    struct Road {
        const char* name;
        bool atStartUp;
    };
    for (const Road road : {Road{"Open Workspace", false}, Road{"start-up", true}}) {
        SCOPED_TRACE(road.name);
        std::unique_ptr<Watcher> watch;
        if (road.atStartUp) {
            env.Ini()->setValue("Options/Open", "-1");
            env.Ini()->setValue("Workspace/Group", workspace);
            env.Ini()->setValue("TIPS/Welcome", "0");   // nothing shown after the open
            watch = std::make_unique<Watcher>(&clock);
            Start();
        } else {
            Start();
            watch = std::make_unique<Watcher>(&clock);
            Explorer()->OpenWorkSpace(workspace);
        }
        watch->WorkEnded();
        EXPECT_EQ(app.VexaLibs->Count(), kLibraries);
        EXPECT_GE(watch->beats, 1);
        EXPECT_GT(watch->fewestBusy, 0);
        EXPECT_TRUE(watch->keySent);
        EXPECT_GE(watch->libsAtFirstBeat, 0);
        EXPECT_LT(watch->libsAtFirstBeat, kLibraries);
        EXPECT_FALSE(watch->keyDuringWork);
        // Gone for good: a key pressed a moment later comes, and the one
        // before it did not.
        clock.Pass(10);
        ASSERT_TRUE(PressKeyAt(App().MainForm->windowHandle(), clock.Stamp(), Qt::Key_F23));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch->markAfterWork; }, 60000));
        EXPECT_FALSE(watch->keyAfterWork);
        EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
        ASSERT_TRUE(Close());
    }
}

TEST_F(LongWork, OpeningAWorkspacePaintsOnlyWhenItsWorkIsServed) {
    const QString workspace = WriteWorkspace();
    Start();
    QApplication::processEvents();   // the window shown and painted
    // Painting outside a beat is painting the work waits for: once per
    // library it made the open of a big workspace several times slower.
    struct Paints : QObject {
        int outsideBeats = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            outsideBeats += e->type() == QEvent::Paint && !clsPulse::Beating();
            return false;
        }
    } paints;
    qApp->installEventFilter(&paints);
    Explorer()->OpenWorkSpace(workspace);
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(app.VexaLibs->Count(), kLibraries);
    EXPECT_EQ(paints.outsideBeats, 0);
    ASSERT_TRUE(Close());
}

// A signal ends the open after the step in hand, and the program closes as
// closing its window does; the settings keep the workspace that was named.
// The signal comes while the first library asks whether to go on past a
// damaged item: its load ends there, and no other library is begun.
TEST_F(LongWork, ASignalEndsTheOpenAfterTheStepInHandAndClosesTheProgram) {
    const QString workspace = WriteWorkspace();
    {
        clsStore first;
        first.StoreFile(P("Lib1.qol"));
        first.WriteValue("VERSION", "TYPE", "Data Object Library");
        first.WriteValue("LIBRARY", "NAME", "Lib1");
        first.WriteValue("LIBRARY", "FILE1", "Cut.qmd");
        first.WriteValue("LIBRARY", "FILE2", "Cut.qmd");
        first.SaveStore();
        QFile cut(P("Cut.qmd"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write("#Quillmaker store 1\n[VERSION]\nTYPE=Data Object\n");
    }
    struct Road {
        const char* name;
        bool atStartUp;
    };
    for (const Road road : {Road{"Open Workspace", false}, Road{"start-up", true}}) {
        SCOPED_TRACE(road.name);
        QFile::remove(AppPaths::ErrorLogPath());
        QStringList said;
        // Go on past the damaged item; the signal comes as the user answers.
        SetMsgBoxResponder([&said](const QString& prompt, int, const QString&) {
            said << prompt;
            if (prompt.contains("Do you want to continue loading"))
                std::raise(SIGTERM);
            return prompt.startsWith("Do you want to save changes") ? int(vbNo) : int(vbYes);
        });
        env.Ini()->setValue("Options/Open", road.atStartUp ? "-1" : "0");
        env.Ini()->setValue("Workspace/Group", workspace);
        env.Ini()->setValue("TIPS/Welcome", "0");
        Start();
        if (!road.atStartUp)
            Explorer()->OpenWorkSpace(workspace);
        EXPECT_EQ(said.filter("Do you want to continue loading").size(), 1) << said.join('|').toStdString();
        EXPECT_EQ(app.VexaLibs->Count(), 0);
        ASSERT_FALSE(app.MainForm.isNull());
        EXPECT_TRUE(app.MainForm->isVisible());
        // Then the program closes; the half-opened workspace is not saved.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 60000));
        EXPECT_EQ(env.Ini()->value("Workspace/Group").toString(), road.atStartUp ? workspace : QString());
        // Nothing was said of the work's end: it is no failure.
        EXPECT_TRUE(said.filter("did not open").isEmpty()) << said.join('|').toStdString();
        EXPECT_TRUE(said.filter("18-").isEmpty()) << said.join('|').toStdString();
        EXPECT_EQ(Log(), "");
        EXPECT_FALSE(clsInterrupt::Asked());
        app.Abandon();
        Flush();
    }
}

// A signal ends the wizard's run in the piece in hand, which goes nowhere;
// what was written before it stays, and the program closes.
TEST_F(LongWork, ASignalEndsTheWizardsRunInThePieceInHand) {
    Start();
    CodeGen::WizardChoice choice;
    for (int n = 1; n <= 5; ++n) {
        auto vexa = std::make_shared<clsVexa>();
        vexa->setName(QString("Object%1").arg(n));
        vexa->VexaFlds()->Add(vexa->Name() + ".Id");
        choice.Vexas.push_back(vexa);
    }
    auto lib = std::make_shared<clsTmplLib>();
    lib->setName("Forms");
    lib->SFs()->Add("%DATE%");
    for (const char* name : {"Class", "Insert"}) {
        auto tmpl = std::make_shared<clsTmpl>();
        tmpl->setName(name);
        tmpl->setText("%DATE%");
        choice.Tmpls.push_back({lib, tmpl});
    }
    choice.File = true;
    choice.Folder = Dir();
    // The signal comes while the writer writes the second piece.
    int pieces = 0;
    app.CodeWriter->setClock([&pieces] {
        if (++pieces == 2)
            std::raise(SIGTERM);
        return QDate(2026, 3, 4);
    });
    Watcher watch;
    CodeGen::RunWizard(choice);
    watch.WorkEnded();
    EXPECT_FALSE(watch.closeDuringWork);
    ASSERT_FALSE(app.MainForm.isNull());
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files | QDir::Hidden), QStringList{"Object1 - Class.txt"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.MainForm.isNull(); }, 60000));
}
