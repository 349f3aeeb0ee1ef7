/*
 * Puts up the real tip dialog and welcome screen and checks what they display, what they store in
 * the ini file and when they stay away. Showing either one blocks, so a test first registers a
 * handler with OnTip or OnModal and then makes the call; the handler runs while the dialog is
 * open, notes its state and closes it, and the checks after the call read those notes. The
 * start-up tests take the same stored settings through Global::SubMain instead, with the dialogs
 * scripted.
 */
#include "OptionsFixture.h"

#include "Global.h"
#include "ScriptedModal.h"
#include "dlgTip.h"
#include "frmHelp.h"
#include "frmWelcome.h"
#include "KTHighlightOpt.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

class Tips : public OptionsFixture {
protected:
    clsTip& tips() { return *app.TipList; }
    // What a showing of the tip dialog looked like.
    struct Seen {
        QString caption, header, text;
        bool labelShown = false, boxShown = false, checkShown = false;
    };
    // Shows the next tip dialog's state in `seen`, then ends it with `end`.
    void OnTip(Seen& seen, std::function<void(dlgTip*)> end) {
        // The handler runs after OnTip has returned, so `end` is copied into it. `seen` is held by
        // reference and must outlive the call that shows the dialog.
        OnModal<dlgTip>([&seen, end](dlgTip* d) {
            seen.caption = d->windowTitle();
            seen.header = d->lblHeader->text();
            seen.labelShown = d->lblTipText->isVisible();
            seen.boxShown = d->txtTip->isVisible();
            seen.checkShown = d->chkShowAgain->isVisible();
            // The text comes from whichever control is showing. A text box gives its line breaks
            // back as \n, so the \r\n expected in the tests below also means that the tip was in
            // the label.
            seen.text = seen.boxShown ? d->txtTip->toPlainText() : d->lblTipText->text();
            // EXPECT rather than ASSERT: a return here would skip `end` and leave the modal dialog
            // open.
            EXPECT_EQ(QApplication::focusWidget(), d->cmdOK);
            end(d);
        });
    }
};

} // namespace

TEST_F(Tips, ATipShowsUntilItsBoxIsTickedHoweverTheDialogCloses) {
    const std::vector<std::pair<const char*, std::function<void(dlgTip*)>>> ends{
        {"OK", [](dlgTip* d) { QTest::mouseClick(d->cmdOK, Qt::LeftButton); }},
        {"Enter", [](dlgTip* d) { QTest::keyClick(d, Qt::Key_Return); }},
        {"Escape", [](dlgTip* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](dlgTip* d) { d->close(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        // The round before left the flag at "0", and with that the first ShowTip(1) would show
        // nothing.
        env.Ini()->remove("TIPS");
        Seen seen;
        OnTip(seen, end);
        tips().ShowTip(1);
        EXPECT_EQ(seen.caption, "New Workspace Tip");
        EXPECT_EQ(seen.header, "Did you know...");
        EXPECT_TRUE(seen.text.startsWith("Quillmaker has created a new Workspace.\r\n\r\nTo begin work"));
        EXPECT_TRUE(seen.checkShown);
        EXPECT_FALSE(IsStored("TIPS/New Workspace"));

        // A structured binding can't be captured by name before C++20, hence the copy under the
        // same name.
        OnTip(seen, [end = end](dlgTip* d) {
            QTest::keyClick(d->chkShowAgain, Qt::Key_D, Qt::AltModifier);
            // A shortcut presses the button and releases it a moment later, so the tick comes
            // after keyClick returns. Ending the dialog at once would close it unticked; the
            // minute is only an upper limit.
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->chkShowAgain->isChecked(); }, 60000));
            end(d);
        });
        tips().ShowTip(1);
        EXPECT_EQ(Stored("TIPS/New Workspace"), "0");
        tips().ShowTip(1);   // off now: no dialog
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(Tips, StoredFlagsDecideWhichTipsShow) {
    // Any number but zero counts as on: "7" shows the tip just as "-1" and "True" do.
    const std::vector<std::pair<QString, bool>> flags{{"True", true}, {"-1", true}, {"7", true},
                                                      {"False", false}, {"0", false}};
    for (const auto& [stored, shows] : flags) {
        SCOPED_TRACE(stored.toStdString());
        Store("TIPS/New Data Object", stored);
        ScriptedModal modal;
        tips().ShowTip(4);
        EXPECT_EQ(modal.shown, shows ? QStringList{"dlgTip"} : QStringList{});
    }
    // Ticking tip 4 off leaves the others on, and not all are on then.
    env.Ini()->remove("TIPS");
    // With the group gone no flag is stored, and a tip without a flag counts as on.
    EXPECT_TRUE(tips().ShowAllTips());
    Store("TIPS/New Data Object", "0");
    EXPECT_FALSE(tips().ShowAllTips());
    tips().ResetTips(true);
    // ResetTips writes the words True and False where the tick box writes "0"; both forms are read
    // back.
    EXPECT_EQ(Stored("TIPS/New Data Object"), "True");
    EXPECT_TRUE(tips().ShowAllTips());
    tips().ResetTips(false);
    EXPECT_EQ(Stored("TIPS/New Template"), "False");
    EXPECT_FALSE(tips().ShowAllTips());
}

TEST_F(Tips, AMalformedFlagIsReportedOnceAndShowsNothing) {
    Store("TIPS/New Template", "maybe");
    ScriptedModal modal;
    tips().ShowTip(5);
    tips().ShowTip(5);
    EXPECT_FALSE(tips().ShowAllTips());
    EXPECT_TRUE(modal.shown.isEmpty());
    EXPECT_EQ(Log().count(" ShowTip - "), 1);
    EXPECT_EQ(Log().count(" SetOptions - "), 0);   // the same flag, already reported
    // A tip number the table lacks is a failure of the caller, reported and not shown.
    tips().ShowTip(6);
    // One entry from the malformed flag and one for tip 6 make two.
    EXPECT_EQ(Log().count(" ShowTip - "), 2);
    EXPECT_TRUE(modal.shown.isEmpty());
}

TEST_F(Tips, AMessageLongerThan325CharactersScrolls) {
    // Both sides of the limit: 325 characters still fit the label, 326 go to the scrolling box.
    for (const int length : {325, 326}) {
        SCOPED_TRACE(length);
        const QString message(length, u'x');
        Seen seen;
        OnTip(seen, [](dlgTip* d) { QTest::keyClick(d, Qt::Key_Return); });
        tips().ShowTipMsg("Generate Code", "No code", message);
        EXPECT_EQ(seen.caption, "Generate Code");
        EXPECT_EQ(seen.header, "No code");
        EXPECT_EQ(seen.text, message);
        EXPECT_EQ(seen.labelShown, length == 325);
        EXPECT_EQ(seen.boxShown, length == 326);
        EXPECT_FALSE(seen.checkShown);
    }
    // The next tip starts from the dialog's own state again.
    Seen seen;
    OnTip(seen, [](dlgTip* d) { d->close(); });
    tips().ShowTip(3);
    EXPECT_EQ(seen.caption, "New Template Library Tip");
    EXPECT_EQ(seen.header, "Did you know...");
    EXPECT_TRUE(seen.labelShown);
    EXPECT_TRUE(seen.checkShown);
}

TEST_F(Tips, TheNewLibraryTipsNameTheirLibrary) {
    // This array hides the fixture's tips(), which is why the loop calls it through `this`.
    const std::pair<qint32, const char*> tips[] = {
        {2, "There are two ways to fill your new Data Object Library:\r\n\r\n1. Create new Data Objects"},
        {3, "There are two ways to fill your new Template Library:\r\n\r\n1. Create new Templates"}};
    for (const auto& [n, start] : tips) {
        SCOPED_TRACE(n);
        Seen seen;
        OnTip(seen, [](dlgTip* d) { QTest::keyClick(d, Qt::Key_Return); });
        this->tips().ShowTip(n);
        EXPECT_TRUE(seen.text.startsWith(QString::fromLatin1(start))) << seen.text.toStdString();
    }
}

TEST_F(Tips, WelcomeButtonsOpenTheirHelpPagesAndTheLastOneCloses) {
    struct Expect {
        QString caption, window;
        qint32 context;
    };
    // Four of the pages share the window "proc", so the window name alone can't tell them apart;
    // the context number does.
    const std::vector<Expect> expected{{"Getting Started", "proc", 40030},
                                       {"Using Quillmaker", "newbig", 30020},
                                       {"Creating Data Objects", "proc", 20020},
                                       {"Editing Templates", "proc", 20040},
                                       {"Generating Code", "proc", 20050},
                                       {"Start Using Quillmaker", "", 0}};
    bool closedByLast = false;
    OnModal<frmWelcome>([&](frmWelcome* w) {
        ASSERT_EQ(w->btnWelcome.size(), 6);
        for (int i = 0; i < 5; ++i) {
            KTHighlightOpt* b = w->btnWelcome[i];
            EXPECT_EQ(b->Caption(), expected[i].caption);
            EXPECT_FALSE(b->PlaySounds());
            QTest::mouseClick(b, Qt::LeftButton);
            // The click hands nothing back, so the help window is looked for among the visible
            // top-level widgets by its window name.
            frmHelp* help = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* h = qobject_cast<frmHelp*>(top); h && h->isVisible() && h->WindowName() == expected[i].window)
                    help = h;
            ASSERT_NE(help, nullptr) << i;
            EXPECT_EQ(help->Context(), expected[i].context);
            EXPECT_TRUE(w->isVisible());   // the screen stays while help shows
        }
        EXPECT_EQ(w->btnWelcome[5]->Caption(), "Start Using Quillmaker");
        QTest::mouseClick(w->btnWelcome[5], Qt::LeftButton);
        // Read while the handler still has the screen, straight after the click, and carried out
        // in a flag for the check after ShowOver.
        closedByLast = !w->isVisible();
    });
    frmWelcome::ShowOver(app.MainForm);
    EXPECT_TRUE(closedByLast);
    EXPECT_FALSE(IsStored("TIPS/Welcome"));   // an unticked box writes nothing
}

TEST_F(Tips, TheWelcomeBoxTurnsTheScreenOffHoweverItCloses) {
    const std::vector<std::pair<const char*, std::function<void(frmWelcome*)>>> ends{
        {"last button", [](frmWelcome* w) { QTest::keyClick(w->btnWelcome[5], Qt::Key_Space); }},
        {"close box", [](frmWelcome* w) { w->close(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        // Without this the "0" of the first round would still be stored and would satisfy the
        // check in the second.
        env.Ini()->remove("TIPS/Welcome");
        OnModal<frmWelcome>([end = end](frmWelcome* w) {
            QTest::keyClick(w->chkShowAgain, Qt::Key_D, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->chkShowAgain->isChecked(); }, 60000));
            end(w);
        });
        frmWelcome::ShowOver(app.MainForm);
        EXPECT_EQ(Stored("TIPS/Welcome"), "0");
    }
}

namespace {

class StartUpGuidance : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test half way. Objects waiting for deleteLater are deleted
    // here, while `app` and the scripted boxes still exist, as no event loop is running to do it.
    ~StartUpGuidance() override {
        app.Abandon();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Members are destroyed in reverse order, so the surroundings, declared first, outlast the
    // application that uses them.
    TempSurroundings env;
    ScriptedMsgBox box;
    ScriptedModal modal;
    clsApp app;
};

} // namespace

// An empty workspace file to reopen at start-up.
QString Workspace() {
    // Static, so that the folder and the path handed out stay valid until the program ends.
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("work.qmw"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write("#Quillmaker store 1\n[VERSION]\nTYPE=Workspace\n#end\n");
    return file;
}

TEST_F(StartUpGuidance, TheWelcomeScreenAndTipOneFollowTheSettings) {
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> stored;
        QStringList shown;
    };
    // The expected lists are in order: the welcome screen comes before the tip. Unlike a tip's
    // flag, where 7 means on, a welcome flag of 2 keeps the screen away. A reopened workspace is
    // not a new one, so tip 1 stays away although its flag is not set.
    const std::vector<Case> cases{
        {"first start", {}, {"frmWelcome", "dlgTip"}},
        {"welcome off", {{"TIPS/Welcome", "0"}}, {"dlgTip"}},
        {"welcome 2", {{"TIPS/Welcome", "2"}}, {"dlgTip"}},
        {"tip off", {{"TIPS/Welcome", "1"}, {"TIPS/New Workspace", "False"}}, {"frmWelcome"}},
        {"workspace reopened", {{"TIPS/Welcome", "0"}, {"Options/Open", "True"}, {"Workspace/Group", Workspace()}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.Ini()->clear();
        for (const auto& [key, value] : c.stored)
            env.Ini()->setValue(key, value);
        modal.shown.clear();
        ASSERT_EQ(Global::SubMain(), Global::eStartUp::Running);
        EXPECT_EQ(modal.shown, c.shown);
        ASSERT_NE(app.TipList, nullptr);
        // Each case needs a start from nothing, so the application is taken down here and its
        // deferred deletes are carried out before the next SubMain.
        app.Abandon();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app.TipList, nullptr);
        box.shown.clear();
    }
}
