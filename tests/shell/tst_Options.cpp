/*
 * Drives the Options dialog and checks what reaches the stored settings, the options held by the
 * application object and the open template windows. Most tests queue answers for the font dialog,
 * register with OnModal a function that works the dialog, and then run the ID_Options command; the
 * function has to be registered first, because the results are read as soon as the command
 * returns. A few tests build the dialog directly, where just its controls matter. A fake template
 * window records how it is re-fonted and can be told to fail, while one test uses the real editor.
 */
#include "OptionsFixture.h"

#include "DocumentWindow.h"
#include "General.h"
#include "Global.h"
#include "clsBrowseFolder.h"
#include "clsNameBox.h"
#include "dlgOptions.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "mdcTmpl.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QTextEdit>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace {

// A template editor as the Options dialog sees it.
class FakeTmplWindow : public QWidget, public FontedWindow {
    Q_OBJECT
public:
    // Records the call, the font family the application holds at that moment and whether windows
    // are locked, and marks itself changed, all before it may throw. A failed call therefore
    // leaves its traces too, and the dialog has to put the changed flag back even then.
    void InitFonts() override {
        ++initFonts;
        fontsSeen << App().NormalTextFont.family();
        lockedWhileReFonted = App().WindowLock->Count() > 0;
        dirty = true;   // re-colouring marks the text changed
        if ((failInitFonts && initFonts == 1) || failEveryInitFonts)
            throw std::runtime_error("out of memory");
    }
    qint32 TextLength() const override { return 0; }
    void ColorCode(qint32, qint32) override { dirty = true; }
    bool Dirty() const override { return dirty; }
    void setDirty(bool on) override { dirty = on; }

    bool dirty = false;
    // Fails the first call and lets later ones pass, so that putting the old fonts back succeeds.
    bool failInitFonts = false;
    // Fails the call that puts the old fonts back as well.
    bool failEveryInitFonts = false;
    // Holds the state seen by the latest call, not a sum over several.
    bool lockedWhileReFonted = false;
    int initFonts = 0;
    QStringList fontsSeen;
};

class Options : public OptionsFixture {
protected:
    Options() {
        // Makes the dialog take the fake windows for template editors. The qobject_cast relies on
        // the Q_OBJECT in FakeTmplWindow, which is why the .moc file is included at the end.
        dlgOptions::SetTemplateWindowTest([](const QObject* w) { return qobject_cast<const FakeTmplWindow*>(w); });
        for (int i = 0; i < 3; ++i)
            folders << root.path() + QStringLiteral("/f%1").arg(i);
        for (const QString& f : folders)
            QDir().mkdir(f);
        // Index 0 is Data, 1 Template and 2 Code, the same order as txtName in the dialog. The
        // folders exist, so OK raises no question in tests that leave them alone.
        Store("Options/Data", folders[0]);
        Store("Options/Template", folders[1]);
        Store("Options/Code", folders[2]);
        app.NormalTextFont = QFont("DejaVu Sans Mono", 10);
        app.SFTextFont = QFont("DejaVu Sans Mono", 10);
        app.NormalTextColor = 0;
        app.SFTextColor = 0x800000;
        // A marker unlike any stored folder: it tells apart values read from the settings and
        // shows whether OK has overwritten these copies.
        app.VexaDir = app.TmplDir = app.CodeDir = QStringLiteral("unchanged");
    }
    // Both hooks are static and would outlive the fixture, so they are emptied for the next test.
    ~Options() override {
        dlgOptions::SetTemplateWindowTest({});
        clsBrowseFolder::SetResponder({});
    }

    FakeTmplWindow* OpenTmplWindow(bool dirty) {
        // addSubWindow puts the widget into a sub window that takes it over, so the tests hold a
        // plain pointer and delete nothing.
        auto* w = new FakeTmplWindow;
        w->dirty = dirty;
        app.MainForm->mdiArea->addSubWindow(w)->show();
        return w;
    }
    // Ends the dialog with OK, then again with Cancel if OK left it open.
    static void PressOK(dlgOptions* dlg) {
        QTest::mouseClick(dlg->cmdAct[0], Qt::LeftButton);
        // A refused OK would leave the modal dialog running and the test hanging; rejecting it
        // lets the test go on and fail on its checks.
        if (dlg->isVisible())
            dlg->reject();
    }
    QStringList Prompts() const { return box.Prompts(); }
    // Every settings key that was written.
    QStringList Keys() const { return env.Ini()->allKeys(); }

    // Removed with its contents when the fixture goes. GoogleTest makes a new fixture for each
    // test, so folders made by one are not seen by another.
    QTemporaryDir root;
    QStringList folders;
};

} // namespace

TEST_F(Options, CancelEscapeAndTheCloseBoxStoreNothingAndChangeNothing) {
    const std::vector<std::pair<const char*, std::function<void(dlgOptions*)>>> ways{
        {"Cancel", [](dlgOptions* d) { QTest::mouseClick(d->cmdAct[1], Qt::LeftButton); }},
        {"Escape", [](dlgOptions* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](dlgOptions* d) { d->close(); }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        // These are the names of the keys, not their values, so the comparison below catches a key
        // that is written for the first time.
        const QStringList before = Keys();
        dialogs->FontAnswers.push_back({QFont("DejaVu Serif", 14), QColor(255, 0, 0)});
        // The copy "end = end" is needed because a structured binding cannot be captured by its
        // plain name before C++20.
        OnModal<dlgOptions>([this, end = end](dlgOptions* d) {
            d->chkReOpen->setChecked(true);
            d->chkWelcome->setChecked(false);
            d->txtName[0]->setText(root.path() + "/new");
            QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
            // The sample has already changed, so there really is a pending font for the cancelled
            // dialog to throw away.
            EXPECT_EQ(d->lblFont[0]->text(), "DejaVu Serif");
            end(d);
        });
        Command("ID_Options");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(Keys(), before);
        EXPECT_FALSE(app.ReOpenWorkspace);
        EXPECT_EQ(app.NormalTextFont.family(), "DejaVu Sans Mono");
        EXPECT_EQ(app.VexaDir, "unchanged");
        // The folder typed above does not exist. That it was neither created nor asked about shows
        // that the folder check belongs to OK.
        EXPECT_FALSE(QFileInfo::exists(root.path() + "/new"));
        EXPECT_TRUE(box.shown.isEmpty());
    }
}

TEST_F(Options, OKStoresAndAppliesEveryOption) {
    const QString cwd = QDir::currentPath();
    QFont chosen("DejaVu Serif", 12);
    // A fractional size shows that it is neither rounded in the settings nor in the application's
    // font.
    chosen.setPointSizeF(12.5);
    chosen.setBold(true);
    chosen.setUnderline(true);
    dialogs->FontAnswers.push_back({chosen, QColor(0, 0x80, 0)});
    OnModal<dlgOptions>([this](dlgOptions* d) {
        EXPECT_EQ(d->windowTitle(), "Options");
        EXPECT_EQ(d->txtName[1]->text(), folders[1]);   // from the settings, not the folder copies
        EXPECT_TRUE(d->chkTips->isChecked());
        EXPECT_TRUE(d->chkWelcome->isChecked());
        EXPECT_FALSE(d->chkReOpen->isChecked());
        EXPECT_EQ(d->lblFont[1]->text(), "DejaVu Sans Mono");
        // The tab shortcuts are tested by way of the page's object name.
        QTest::keyClick(d->tabOptions, Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(d->tabOptions->currentWidget()->objectName(), "ID_TEMPLATE");
        QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
        QTest::keyClick(d->tabOptions, Qt::Key_G, Qt::AltModifier);
        QTest::mouseClick(d->chkReOpen, Qt::LeftButton);
        QTest::mouseClick(d->chkWelcome, Qt::LeftButton);
        // The folder already serves as the Data folder; two settings may share one.
        d->txtName[2]->setText(folders[0]);
        // Return sent to the dialog itself has to act as OK.
        QTest::keyClick(d, Qt::Key_Return);
    });
    Command("ID_Options");

    // Font flags are stored as the words True and False, and a colour as a decimal number: 0x8000
    // becomes "32768".
    EXPECT_EQ(Stored("NormalFont/Name"), "DejaVu Serif");
    EXPECT_EQ(Stored("NormalFont/Size"), "12.5");
    EXPECT_EQ(Stored("NormalFont/Bold"), "True");
    EXPECT_EQ(Stored("NormalFont/Italic"), "False");
    EXPECT_EQ(Stored("NormalFont/Underline"), "True");
    EXPECT_EQ(Stored("NormalFont/StrikeThrough"), "False");
    EXPECT_EQ(Stored("NormalFont/Color"), QString::number(0x8000));
    // OK writes the second font as well, although just the first was chosen anew.
    EXPECT_EQ(Stored("SFFont/Name"), "DejaVu Sans Mono");
    EXPECT_EQ(Stored("SFFont/Color"), QString::number(0x800000));
    EXPECT_EQ(Stored("Options/Code"), folders[0]);
    EXPECT_EQ(Stored("Options/Open"), "True");
    // This flag is stored as "0" when switched off, unlike the other switches here, which use
    // words.
    EXPECT_EQ(Stored("TIPS/Welcome"), "0");
    EXPECT_EQ(Stored("TIPS/New Workspace"), "True");
    EXPECT_EQ(app.NormalTextFont.family(), "DejaVu Serif");
    EXPECT_DOUBLE_EQ(app.NormalTextFont.pointSizeF(), 12.5);
    EXPECT_EQ(app.NormalTextColor, 0x8000);
    EXPECT_TRUE(app.ReOpenWorkspace);
    // VexaDir follows the Data folder, TmplDir the Template folder and CodeDir the Code folder;
    // the markers set by the fixture are gone.
    EXPECT_EQ(app.VexaDir, folders[0]);
    EXPECT_EQ(app.TmplDir, folders[1]);
    EXPECT_EQ(app.CodeDir, folders[0]);
    // The folder check looks the folders up without moving the working folder.
    EXPECT_EQ(QDir::currentPath(), cwd);
    // The font dialog was preset from the sample, with its flags.
    ASSERT_EQ(dialogs->FontCalls.size(), 1);
    EXPECT_EQ(dialogs->FontCalls[0].font.family(), "DejaVu Sans Mono");
    EXPECT_EQ(dialogs->Flags, 65793);
}

TEST_F(Options, AFolderOfAPathLongerThan255IsKeptWhole) {
    // Each turn adds a slash and 40 letters, so the path ends between 300 and 340 characters while
    // no single folder name comes near the usual file system limit of 255.
    QString longFolder = folders[0];
    while (longFolder.size() < 300)
        longFolder += "/" + QString(40, u'd');
    ASSERT_TRUE(QDir().mkpath(longFolder));
    OnModal<dlgOptions>([&](dlgOptions* d) {
        d->txtName[0]->setText(longFolder);
        EXPECT_EQ(d->txtName[0]->text(), longFolder);
        QTest::keyClick(d, Qt::Key_Return);
    });
    Command("ID_Options");
    EXPECT_EQ(Stored("Options/Data"), longFolder);
}

TEST_F(Options, AMissingFolderIsOfferedAndCreatedOrKeepsTheDialogOpen) {
    // One run of the dialog: the text put in a folder box, the answers queued for the message box,
    // the messages expected in order, whether the folder "made" exists afterwards and whether OK
    // closed the dialog.
    struct Case {
        const char* name;
        int box;                 // the box that names a missing folder
        QString text;            // its text; "" for a missing folder under the root
        std::deque<int> answers;
        QStringList prompts;     // after the folder text in each message
        bool created, closed;
    };
    const QString missing = root.path() + "/made";
    // Its parent is missing too. Answering Yes still ends in the failure message, so the dialog
    // makes the last folder of a path and not those above it.
    const QString orphan = root.path() + "/no/such";
    const std::vector<Case> cases{
        {"data answered No", 0, missing, {vbNo},
         {"Directory '" + missing + "' selected as the Data Directory does not exist. Do you want to create it?"},
         false, false},
        {"data answered Yes", 0, missing, {vbYes},
         {"Directory '" + missing + "' selected as the Data Directory does not exist. Do you want to create it?"},
         true, true},
        {"template, parent missing", 1, orphan, {vbYes},
         {"Directory '" + orphan + "' selected as the Templated Directory does not exist. Do you want to create it?",
          "Unable to create Template Directory '" + orphan + "'."},
         false, false},
        {"code, empty box", 2, "", {vbYes},
         {"Directory '' selected as the Code Directory does not exist. Do you want to create it?",
          "Unable to create Code Directory ''."},
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Yes case creates this folder and stores it as the Data folder; both are undone so
        // that each case starts alike.
        QDir(missing).removeRecursively();
        Store("Options/Data", folders[0]);
        app.ReOpenWorkspace = false;
        box.shown.clear();
        box.answers = c.answers;
        // Taken anew in each pass, since the Yes case leaves keys behind that the later cases
        // would otherwise count as written.
        const QStringList before = Keys();
        bool stayedOpen = false;
        OnModal<dlgOptions>([&](dlgOptions* d) {
            d->txtName[c.box]->setText(c.text);
            // An unrelated change made along with the folder: it must not slip through when the
            // folder check keeps the dialog open.
            d->chkReOpen->setChecked(true);
            QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
            // Read straight after the click, as the visible dialog is the sign that OK was
            // refused. It is then rejected so that the command can return.
            stayedOpen = d->isVisible();
            if (stayedOpen)
                d->reject();
        });
        Command("ID_Options");
        EXPECT_EQ(Prompts(), c.prompts);
        EXPECT_EQ(stayedOpen, !c.closed);
        EXPECT_EQ(QFileInfo(missing).isDir(), c.created);
        if (c.closed) {
            EXPECT_EQ(Stored("Options/Data"), missing);
        } else {
            EXPECT_EQ(Keys(), before);
            EXPECT_FALSE(app.ReOpenWorkspace);
        }
        if (!box.shown.isEmpty()) {
            // The first message is the question about creating the folder; a second, if there is
            // one, reports the failure and offers just OK.
            EXPECT_EQ(box.shown[0].buttons, vbQuestion | vbYesNo);
            EXPECT_EQ(box.shown.last().title, kProductName);
        }
        if (box.shown.size() > 1) {
            EXPECT_EQ(box.shown[1].buttons, vbOKOnly);
        }
    }
}

TEST_F(Options, ShowAllTipsTurnsAllOnOrAllOffButKeepsSingleChoices) {
    // The box shows ticked when none of the five flags is off, and an absent flag counts as on.
    // With a single flag at "0" it shows unticked: left so, nothing is written and the "0"
    // survives; ticked, all five become "True". Unticking a ticked box turns all five to "False".
    struct Case {
        const char* name;
        QStringList stored;   // the five flags before; "" for absent
        bool shownTicked;
        bool tick;
        QStringList after;
    };
    const QStringList names{"New Workspace", "New Data Object Library", "New Template Library", "New Data Object",
                            "New Template"};
    const std::vector<Case> cases{
        {"all on, unticked", {"", "", "", "", ""}, true, false, {"False", "False", "False", "False", "False"}},
        {"all on, kept", {"-1", "True", "", "1", ""}, true, true, {"True", "True", "True", "True", "True"}},
        {"one off, unticked", {"", "", "", "0", ""}, false, false, {"", "", "", "0", ""}},
        {"one off, ticked", {"", "", "", "0", ""}, false, true, {"True", "True", "True", "True", "True"}},
        {"all off, ticked", {"False", "False", "0", "0", "False"}, false, true, {"True", "True", "True", "True", "True"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 5; ++i) {
            // An earlier case has written these keys, so an absent flag has to be removed, not
            // merely left out.
            if (c.stored[i].isEmpty())
                env.Ini()->remove("TIPS/" + names[i]);
            else
                Store("TIPS/" + names[i], c.stored[i]);
        }
        OnModal<dlgOptions>([&](dlgOptions* d) {
            EXPECT_EQ(d->chkTips->isChecked(), c.shownTicked);
            d->chkTips->setChecked(c.tick);
            PressOK(d);
        });
        Command("ID_Options");
        QStringList after;
        // An absent key reads back as "", the same mark the table uses.
        for (const QString& n : names)
            after << Stored("TIPS/" + n);
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(Options, ReFontingKeepsEachWindowsChangedFlag) {
    // One window of each state is needed: the fake marks itself changed while re-fonted, so
    // restoring the flag shows on the clean window, and the changed one shows that the flag is not
    // simply cleared.
    FakeTmplWindow* changed = OpenTmplWindow(true);
    FakeTmplWindow* clean = OpenTmplWindow(false);
    dialogs->FontAnswers.push_back({QFont("DejaVu Serif", 11), QColor(0, 0, 0)});
    OnModal<dlgOptions>([](dlgOptions* d) {
        QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
        PressOK(d);
    });
    Command("ID_Options");
    for (FakeTmplWindow* w : {changed, clean}) {
        EXPECT_EQ(w->initFonts, 1);
        EXPECT_EQ(w->fontsSeen, QStringList{"DejaVu Serif"});
        EXPECT_TRUE(w->lockedWhileReFonted);
    }
    EXPECT_TRUE(changed->dirty);
    EXPECT_FALSE(clean->dirty);
    // The lock held during re-fonting has been released as often as it was taken.
    EXPECT_EQ(app.WindowLock->Count(), 0);
}

// The real template editor: its text, typed before and after, shows in the fonts chosen at once.
TEST_F(Options, OpenTemplateEditorsShowTheNewFontsAtOnce) {
    // The fixture's hook knows just the fake windows; it is emptied because a real editor is
    // opened here.
    dlgOptions::SetTemplateWindowTest({});
    app.SFTextFont.setBold(true);
    auto lib = std::make_shared<clsTmplLib>();
    lib->setName("Forms");
    // The same text occurs in the template below, so the editor shows that stretch in the second
    // font and the rest in the normal one.
    lib->SFs()->Add("%TABLE_NAME%");
    lib->NewTmpl("Orders");
    auto tmpl = lib->Tmpls()->Item("Orders");
    tmpl->setText("Class %TABLE_NAME%\nEnd");
    app.MainForm->resize(900, 600);
    app.MainForm->show();
    mdcTmpl* w = mdcTmpl::OpenNew(lib, tmpl);
    QApplication::processEvents();
    ASSERT_FALSE(w->Dirty());

    // Answers are used up in the order queued: this one for the normal font, the next for the
    // second, matching the two clicks below.
    dialogs->FontAnswers.push_back({QFont("DejaVu Serif", 14), QColor(0, 0, 0)});
    dialogs->FontAnswers.push_back({QFont("DejaVu Sans", 12), QColor(0, 128, 0)});
    OnModal<dlgOptions>([](dlgOptions* d) {
        QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
        QTest::mouseClick(d->cmdSelectFont[1], Qt::LeftButton);
        PressOK(d);
    });
    Command("ID_Options");

    // The format of the character at a 0-based position of the text.
    auto formatAt = [w](int pos) {
        QTextCursor c(w->txtTmpl->document());
        // charFormat describes the character before the cursor, so the cursor goes one place
        // further than the character asked for.
        c.setPosition(pos + 1);
        return c.charFormat();
    };
    const QString text = w->txtTmpl->toPlainText();
    const int sf = text.indexOf("%TABLE_NAME%");
    // The first and last characters, positions 0 and 21 of the 22, lie outside %TABLE_NAME%, which
    // starts at 6; position 9, checked below, lies inside it.
    for (int pos : {0, int(text.size()) - 1}) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(formatAt(pos).font().family(), "DejaVu Serif");
        EXPECT_EQ(formatAt(pos).font().pointSizeF(), 14.0);
    }
    EXPECT_EQ(formatAt(sf + 3).font().family(), "DejaVu Sans");
    EXPECT_EQ(formatAt(sf + 3).font().pointSizeF(), 12.0);
    EXPECT_EQ(formatAt(sf + 3).foreground().color(), QColor(0, 128, 0));
    // Re-fonting changes the formats of the document, yet the editor must still count as
    // unchanged.
    EXPECT_FALSE(w->Dirty());

    // Text typed at the end takes the new normal font too.
    QTextCursor end = w->txtTmpl->textCursor();
    end.movePosition(QTextCursor::End);
    w->txtTmpl->setTextCursor(end);
    w->txtTmpl->setFocus();
    QTest::keyClicks(w->txtTmpl, "x");
    ASSERT_EQ(w->txtTmpl->toPlainText(), text + "x");
    // The old length, 22, is the position of the "x" just typed.
    EXPECT_EQ(formatAt(int(text.size())).font().family(), "DejaVu Serif");
    EXPECT_EQ(formatAt(int(text.size())).font().pointSizeF(), 14.0);
}

// A sample font that is not installed: the font dialog opens on the font the
// sample really shows, and the font chosen there is the one stored.
TEST_F(Options, TheFontDialogOpensOnTheFontTheSampleShows) {
    app.NormalTextFont = QFont("Quillmaker Missing Face", 10);
    // The hint steers Qt towards a typewriter font when it has to find a substitute.
    app.NormalTextFont.setStyleHint(QFont::TypeWriter);
    const QString shown = Drawn(app.NormalTextFont, "Quillmaker Missing Face");
    // Were the font installed, nothing would be substituted and the test would prove nothing.
    ASSERT_NE(shown, "Quillmaker Missing Face");
    // The first pass stores the substitute at size 10, so the second starts from that font and the
    // dialog is again expected to open on it at 10.
    for (const char* chosen : {"", "DejaVu Serif"}) {
        SCOPED_TRACE(chosen);
        dialogs->FontCalls.clear();
        if (*chosen)
            dialogs->FontAnswers.push_back({QFont(chosen, 12), QColor(0, 0, 0)});
        else   // OK without a change keeps the font the dialog opened on
            dialogs->FontAnswers.push_back({QFont(shown, 10), QColor(0, 0, 0)});
        OnModal<dlgOptions>([](dlgOptions* d) {
            QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
            PressOK(d);
        });
        Command("ID_Options");
        ASSERT_EQ(dialogs->FontCalls.size(), 1);
        EXPECT_EQ(dialogs->FontCalls[0].font.family(), shown);
        EXPECT_EQ(dialogs->FontCalls[0].font.pointSizeF(), 10.0);
        // Even an OK without a change replaces the missing family in the settings by the one
        // really shown.
        EXPECT_EQ(Stored("NormalFont/Name"), *chosen ? QString(chosen) : shown);
        EXPECT_EQ(app.NormalTextFont.family(), *chosen ? QString(chosen) : shown);
    }
}

TEST_F(Options, AFailureWhileApplyingStoresNothingAndPutsTheWindowsBack) {
    // Opened before the failing window, and expected to be re-fonted before it: it takes the new
    // font, the other one throws, and it is then called a second time.
    FakeTmplWindow* first = OpenTmplWindow(true);
    FakeTmplWindow* failing = OpenTmplWindow(false);
    failing->failInitFonts = true;
    // With the tips box ticked below, a successful OK would turn this into "True"; the value shows
    // what a comparison of key names would not.
    Store("TIPS/New Template", "0");
    const QStringList before = Keys();
    dialogs->FontAnswers.push_back({QFont("DejaVu Serif", 11), QColor(0, 0, 0)});
    OnModal<dlgOptions>([](dlgOptions* d) {
        QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
        d->chkTips->setChecked(true);
        d->chkReOpen->setChecked(true);
        PressOK(d);
    });
    Command("ID_Options");

    EXPECT_EQ(Keys(), before);
    EXPECT_EQ(Stored("TIPS/New Template"), "0");
    EXPECT_FALSE(IsStored("Options/Open"));
    EXPECT_EQ(app.NormalTextFont.family(), "DejaVu Sans Mono");
    EXPECT_FALSE(app.ReOpenWorkspace);
    EXPECT_EQ(app.VexaDir, "unchanged");
    // The window re-fonted before the failure has the old fonts again, and its flag.
    EXPECT_EQ(first->fontsSeen, (QStringList{"DejaVu Serif", "DejaVu Sans Mono"}));
    EXPECT_TRUE(first->dirty);
    // This window marked itself changed before it threw, so its flag too had to be put back.
    EXPECT_FALSE(failing->dirty);
    EXPECT_EQ(app.WindowLock->Count(), 0);
    EXPECT_EQ(Log().count(" SetOptions - "), 1);
}

// A window that cannot take its old fonts back either is said too: the user
// learns that it shows fonts the options no longer hold.
TEST_F(Options, AWindowThatCannotBePutBackIsReportedToo) {
    // It throws for the new font and again for the old one, which gives two log entries and two
    // messages, one for each failure.
    OpenTmplWindow(false)->failEveryInitFonts = true;
    dialogs->FontAnswers.push_back({QFont("DejaVu Serif", 11), QColor(0, 0, 0)});
    OnModal<dlgOptions>([](dlgOptions* d) {
        QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
        PressOK(d);
    });
    Command("ID_Options");
    EXPECT_EQ(Log().count(" SetOptions - "), 2) << Log().toStdString();
    EXPECT_EQ(Prompts().filter("out of memory").size(), 2) << Prompts().join('|').toStdString();
    // The application keeps the old font although the window could not take it back.
    EXPECT_EQ(app.NormalTextFont.family(), "DejaVu Sans Mono");
    EXPECT_EQ(app.WindowLock->Count(), 0);
}

// A colour that follows the desktop's text colour keeps following it when
// only the font is changed: the font dialog, preset with the colour it
// stands for now, gives that colour back, and no fixed colour is stored.
TEST_F(Options, AFontChangeKeepsTheColourThatFollowsTheDesktop) {
    // The high bit makes the number negative as a qint32, so the settings hold it as
    // "-2147483640".
    const qint32 windowText = qint32(0x80000008u);
    app.NormalTextColor = windowText;
    const QColor desktop = Global::ColorOf(windowText);
    // The dialog hands back the very colour it was preset with. That equality is what lets the
    // stored number stay instead of a fixed colour.
    dialogs->FontAnswers.push_back({QFont("DejaVu Sans Mono", 16), desktop});
    OnModal<dlgOptions>([](dlgOptions* d) {
        QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
        PressOK(d);
    });
    Command("ID_Options");
    ASSERT_EQ(dialogs->FontCalls.size(), 1);
    EXPECT_EQ(dialogs->FontCalls[0].color, desktop);
    EXPECT_EQ(Stored("NormalFont/Size"), "16");
    EXPECT_EQ(Stored("NormalFont/Color"), QString::number(windowText));
    EXPECT_EQ(app.NormalTextColor, windowText);
}

TEST_F(Options, SampleLabelsStayInsideTheirFrames) {
    // At 15 twips per pixel the limits below come to 4 pixels at the left, 12 at the top, and a
    // label at least 8 pixels narrower and 24 lower than its frame.
    app.TwipsPerPixelX = app.TwipsPerPixelY = 15;
    dlgOptions dlg;
    for (const int size : {6, 10, 28, 72}) {
        SCOPED_TRACE(size);
        QFont font("DejaVu Sans Mono", size);
        dlg.SetSample(0, font, 0);
        const QRect label = dlg.lblFont[0]->geometry();
        const QSize frame = dlg.fraFont[0]->size();
        EXPECT_GE(label.left() * 15, 60);
        EXPECT_GE(label.top() * 15, 180);
        EXPECT_LE(label.width() * 15, frame.width() * 15 - 120);
        EXPECT_LE(label.height() * 15, frame.height() * 15 - 360);
        if (size == 10) {   // a small sample sits in the middle
            // One pixel of play allows for the rounding when whole pixels are halved.
            EXPECT_LE(std::abs(label.center().x() - frame.width() / 2), 1);
        }
    }
}

TEST_F(Options, BrowseStartsAtTheBoxsFolderAndCancelKeepsIt) {
    QStringList asked;
    QString answer = root.path() + "/picked";
    // The responder holds answer by reference, so changing the variable later changes the next
    // reply.
    clsBrowseFolder::SetResponder([&](QWidget*, const QString& start, const QString& title) {
        asked << start << title;
        return answer;
    });
    dlgOptions dlg;
    dlg.txtName[1]->setText(folders[1]);
    QTest::mouseClick(dlg.cmdBrowser[1], Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{folders[1], "Select folder to save Templates to."}));
    EXPECT_EQ(dlg.txtName[1]->text(), answer);
    // An empty reply stands for Cancel, and the box must keep the folder picked before.
    answer.clear();
    QTest::mouseClick(dlg.cmdBrowser[1], Qt::LeftButton);
    EXPECT_EQ(dlg.txtName[1]->text(), root.path() + "/picked");
}

TEST_F(Options, FocusComesBackToTheControlThatHadIt) {
    app.MainForm->show();
    QLineEdit* edit = new QLineEdit(app.MainForm);
    edit->show();
    // Without an active window setFocus would not make edit the application's focus widget, and
    // the check that follows would stop the test.
    QApplication::setActiveWindow(app.MainForm);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    OnModal<dlgOptions>([](dlgOptions* d) { QTest::keyClick(d, Qt::Key_Escape); });
    Command("ID_Options");
    // Asks the main window, not the application: a window remembers its focus widget even while it
    // is not the active one.
    EXPECT_EQ(app.MainForm->focusWidget(), edit);
}

// The real font dialog over the default Courier New, which is not installed,
// and over DejaVu Sans Mono, whose regular style is called "Book": it opens on
// the regular style of the font the sample shows; Enter in it answers OK and
// Escape Cancel, and either way it closes whole.
TEST_F(Options, TheFontDialogOpensOnTheSamplesRegularStyleAndAnswersEnterAndEscape) {
    // Puts a real common dialog in place, so the font dialog truly opens and has to be worked
    // through its own widgets instead of by queued answers.
    app.MainForm->cdlgMain = std::make_unique<clsCommonDialog>(app.MainForm);
    for (const char* family : {"Courier New", "DejaVu Sans Mono"})
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(family) + " " + QTest::toString(key));
            app.NormalTextFont = QFont(family, 10);
            // The family that is really drawn, which for a font that is not installed is its
            // substitute.
            const QString shown = Drawn(app.NormalTextFont, family);
            QFont preset;
            bool closed = false;
            OnModal<dlgOptions>([&](dlgOptions* d) {
                // Set before the click, because the click does not return until the font dialog
                // closes; the timer fires inside that dialog's event loop. The captured variables
                // outlive both dialogs.
                QTimer::singleShot(0, [&] {
                    auto* font = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    ASSERT_NE(font, nullptr);
                    QApplication::setActiveWindow(font);
                    // The QFontDialog sits inside the modal dialog as a child, so the outer one is
                    // what must close, and the inner one tells which font was preset.
                    auto* chooser = font->findChild<QFontDialog*>();
                    ASSERT_NE(chooser, nullptr);
                    preset = chooser->currentFont();
                    // The key where the focus is: the list of families.
                    QWidget* families = chooser->findChildren<QListView*>().value(0);
                    ASSERT_NE(families, nullptr);
                    families->setFocus();
                    QTest::keyClick(families, key);
                    closed = !font->isVisible();
                    // If the key did not close the dialog, it is rejected here so that the test
                    // fails on its check instead of hanging.
                    if (!closed)
                        font->reject();
                });
                QTest::mouseClick(d->cmdSelectFont[0], Qt::LeftButton);
                QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
            });
            Command("ID_Options");
            EXPECT_TRUE(closed);
            // The dialog may name the family with its foundry: "Nimbus Mono PS [urw]".
            EXPECT_EQ(Drawn(preset, family).section(" [", 0, 0).toStdString(), shown.toStdString());
            EXPECT_FALSE(preset.italic());
            EXPECT_FALSE(preset.bold());
            EXPECT_FALSE(app.NormalTextFont.italic());
            EXPECT_EQ(Stored("NormalFont/Italic"), "False");
            // After Escape the outer OK stores the family as it was set, installed or not; after
            // Enter it stores the one the font dialog opened on.
            EXPECT_EQ(Stored("NormalFont/Name"), key == Qt::Key_Escape ? QString(family) : preset.family());
            EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
        }
}

#include "tst_Options.moc"
