// The explorer's databases: opening Access files (with their password
// prompt) and ODBC data sources, the tree's events, the properties dialog
// and removing a database from the workspace.
#include "CallByName.h"
#include "DBKey.h"
#include "DocumentWindow.h"
#include "Err.h"
#include "JetDatabase.h"
#include "ModalScript.h"
#include "OdbcFixture.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "GetDBClass.h"
#include "OdbcCatalog.h"
#include "TreeImages.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "clsRegSettings.h"
#include "clsScriptedConn.h"
#include "colDBs.h"
#include "dlgODBC.h"
#include "dlgPassword.h"
#include "dlgProps.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <QFileInfo>
#include <gtest/gtest.h>

// A data-object editor as CloseDatabase sees it.
class FakeVexaEditor : public QWidget, public DocumentWindow {
    Q_OBJECT
public:
    // What Dirty() reports. A successful Save() clears it, so a later CloseDatabase finds nothing
    // left to save.
    bool dirty = true;
    // Decides the outcome of the next Save(): true clears dirty and reports success, false leaves
    // the editor dirty and reports failure.
    bool saves = true;
    int saveCalls = 0;
    bool Dirty() const override { return dirty; }
    bool Save() override {
        // Counted before the outcome is decided, so failed saves count as well as good ones.
        ++saveCalls;
        if (saves)
            dirty = false;
        return saves;
    }
    QString LibraryName() const override { return {}; }
    QString ItemName() const override { return {}; }
    void SaveItemAs() override {}
    void RemoveItem() override {}
    void ToolBarStatus() override {}
};


namespace {

// The fixture file itself. Tests that need another name, another folder or changed bytes work on a
// copy of it.
const QString kFruit = QStringLiteral(POLLARK_FIXTURES "/fruit.mdb");

// One private ODBC set-up for the whole process: the driver manager keeps
// the driver list it read first.
OdbcFixture& SharedOdbc() {
    // Built on the first call and kept until the process ends. A test that depends on the private
    // driver list must therefore call this before anything else asks the driver manager.
    static OdbcFixture fixture;
    return fixture;
}


// A copy of the fruit database with a Jet 4 database password written into its header.
QString LockedCopy(const QTemporaryDir& dir, const QString& secret) {
    // The first 18 words are XORed over the 18 character slots, one each; the last word serves
    // only to work out dateMask.
    const quint16 mask[19] = {0x6aba, 0x37ec, 0xd561, 0xfa9c, 0xcffa, 0xe628, 0x272f, 0x608a, 0x0568, 0x367b,
                              0xe3c9, 0xb1df, 0x654b, 0x4313, 0x3ef3, 0x33b1, 0xf008, 0x5b79, 0x24ae};
    QFile fruit(kFruit);
    EXPECT_TRUE(fruit.open(QIODevice::ReadOnly));
    QByteArray bytes = fruit.readAll();
    // Points into the buffer of bytes itself, so the loop changes the copy in place. The code
    // below touches 38 bytes from here, 0x42 to 0x67, so the source must be at least 0x68 bytes
    // long.
    auto* words = reinterpret_cast<uchar*>(bytes.data()) + 0x42;
    // This word sits at byte 36, just past the 18 words the loop writes, so it keeps the value the
    // fruit file has. Unmasked, it gives the value that goes into every even slot.
    const quint16 dateMask = qFromLittleEndian<quint16>(words + 36) ^ mask[18];
    // All 18 slots are written whatever the length: "Pear 1" fills slots 0 to 5 and slots 6 to 17
    // hold a masked zero. Characters after the eighteenth would be left out.
    for (int i = 0; i < 18; ++i) {
        quint16 c = i < secret.size() ? secret.at(i).unicode() : 0;
        if (i % 2 == 0)
            c ^= dateMask;
        // For "Pear 1", slot 1 holds 'e', 0x0065. The slot is odd, so only its mask applies:
        // 0x0065 ^ 0x37ec = 0x3789, stored low byte first as 89 37 at offset 0x44. Slot 0 is even
        // and takes dateMask as well.
        qToLittleEndian<quint16>(c ^ mask[i], words + 2 * i);
    }
    const QString path = dir.filePath("Locked Fruit.mdb");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The file is flushed and closed when out goes out of scope at the return, so the caller can
    // open the path at once.
    out.write(bytes);
    return path;
}

// Clicks a button of the modal window by its text.
void Click(QWidget* dialog, const QString& text) {
    // The text must match exactly, and hidden buttons are passed over, so a step cannot press
    // something the user would not see.
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) {
            // The click may close the dialog, so the function returns without touching the button
            // list again.
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    // Nothing was pressed, so the dialog stays up. The next step of the script gets it, or
    // ModalScript closes it after its idle limit, and the test fails instead of hanging.
    ADD_FAILURE() << "no button " << text.toStdString() << " on " << dialog->objectName().toStdString();
}

// Builds a step for later: it runs from ModalScript's timer while the prompt's own event loop is
// waiting, so the password is captured by value.
ModalScript::Step TypePassword(const QString& password) {
    return [password](QWidget* w) {
        auto* box = w->findChild<QLineEdit*>("txtName");
        // A failed ASSERT leaves only this lambda, not the test. It still keeps the null box from
        // being typed into.
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box, password);
        QTest::keyClick(box, Qt::Key_Return);
    };
}
// The key goes to the widget with the focus, as real typing would, and to the window itself when
// nothing in it has the focus.
ModalScript::Step PressEsc() {
    return [](QWidget* w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape); };
}

// The main frame and the explorer, with settings, data folder and dialogs of the test's own.
class Databases : public ::testing::Test {
protected:
    // The members are built before this body runs, so the temporary surroundings are in place when
    // clsRegSettings is created. The frame must come before the scripted file dialog and the
    // explorer, because both are given it.
    Databases() {
        app.RegSettings = std::make_shared<clsRegSettings>();
        app.DBs = std::make_shared<colDBs>();
        app.MainForm = new mdfMain();
        auto scripted = std::make_unique<clsScriptedCommonDialog>(app.MainForm);
        // The pointer is taken before the move: the frame owns the dialog from the next line on,
        // and the tests use this one only to queue answers and read the calls.
        dialog = scripted.get();
        app.MainForm->cdlgMain = std::move(scripted);
        app.Explorer = new mdcCodeGen(app.MainForm);
        app.Explorer->Form_Load();
        // A made-up folder, so a test can tell whether it reached the file dialog and whether
        // opening a file moved it.
        app.AccessDir = QStringLiteral("/start");
    }
    // Both statics outlive the fixture. The connectors set by the tests capture locals by
    // reference, so one left behind would point at dead variables in the next test. Resetting them
    // here also covers tests that stop at a failed ASSERT.
    ~Databases() override {
        mdcCodeGen::OdbcConnector = nullptr;
        mdcCodeGen::VexaEditorClass = QStringLiteral("mdcVexa");
        app.Abandon();
    }

    mdcCodeGen* Explorer() const { return app.Explorer; }
    // For tests that send real mouse and key events, which need the tree on screen. A failed wait
    // ends this helper but not the test that called it.
    void ShowExplorer() {
        app.MainForm->show();
        Explorer()->Window()->show();
        Explorer()->setSelectedTab(2);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainForm));
    }
    clsKeyedTree* Tree() const { return Explorer()->DBTree(); }
    QStringList Prompts() const { return box.Prompts(); }
    // Gives an empty string when the log cannot be opened, so in a test that logged nothing
    // Log().isEmpty() holds even if the file was never made.
    QString Log() const {
        QFile f(QDir(qEnvironmentVariable("QUILLMAKER_DATA_DIR")).filePath("error.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // QFile::copy does not overwrite, so each name should be used once per test; a second call
    // would return the path of the first copy.
    QString CopyOfFruit(const QString& name) {
        const QString path = dir.filePath(name);
        QFile::copy(kFruit, path);
        return path;
    }
    // Returns null, with a failure recorded and the current item unchanged, when the key is not in
    // the tree. A caller that goes on to use the node should check it first.
    QTreeWidgetItem* Select(const QString& key) {
        QTreeWidgetItem* n = Tree()->Find(key);
        EXPECT_NE(n, nullptr) << key.toStdString();
        if (n)
            Tree()->setCurrentItem(n);
        return n;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the surroundings are set up before app and outlast it.
    TempSurroundings env;
    ScriptedMsgBox box;
    QTemporaryDir dir;
    clsApp app;
    clsScriptedCommonDialog* dialog = nullptr;
};

// ---------------------------------------------------------------- Access

TEST_F(Databases, AccessFilePickedInTheDialogOpensWithItsPathsCase) {
    // Mixed case and a space in the name show that the collection and the tree keep the path
    // exactly as picked.
    const QString path = CopyOfFruit("Fruit Stand.MDB");
    dialog->Answers.push_back({path});
    Explorer()->OpenAccess(true, QString());

    ASSERT_EQ(dialog->Calls.size(), 1);
    const auto& shown = dialog->Calls.front();
    EXPECT_EQ(shown.DialogTitle, "Open Database");
    EXPECT_EQ(shown.Filter, "Access Databases (*.mdb)|*.mdb|All Files (*.*)|*.*");
    EXPECT_EQ(shown.Flags, 528388);
    // Comes from app.AccessDir as the fixture set it; once the file has opened, AccessDir is the
    // folder of the picked file.
    EXPECT_EQ(shown.InitDir, "/start");
    EXPECT_EQ(shown.DefaultExt, "mdb");
    EXPECT_FALSE(shown.CancelError);

    ASSERT_EQ(app.DBs->Count(), 1);
    EXPECT_EQ(app.DBs->Item(1)->Name(), path);
    // Access databases report type 0, where the SQL Server test further down gets 2.
    EXPECT_EQ(app.DBs->Item(1)->FileType(), 0);
    QTreeWidgetItem* node = Tree()->Find(path);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), path);
    EXPECT_NE(Tree()->Find(path + "|Tables"), nullptr);
    EXPECT_TRUE(app.WorkspaceDirty);
    EXPECT_EQ(app.AccessDir, dir.path());
    EXPECT_TRUE(app.MainForm->staPanel1->text().isEmpty());
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(Databases, CancelledFileDialogOpensNothing) {
    // An empty list of files plays the part of Cancel. Neither the workspace mark nor the
    // remembered folder may change then.
    dialog->Answers.push_back({});
    Explorer()->OpenAccess(true, QString());
    EXPECT_EQ(app.DBs->Count(), 0);
    EXPECT_FALSE(app.WorkspaceDirty);
    EXPECT_EQ(app.AccessDir, "/start");
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(Databases, SameAccessFileInAnotherCaseIsAlreadyOpen) {
    const QString path = CopyOfFruit("fruit.mdb");
    // As the recent-files list and the workspace call it.
    CallByName(Explorer(), "OpenAccess", Q_ARG(bool, false), Q_ARG(QString, path));
    ASSERT_EQ(app.DBs->Count(), 1);
    // Cleared so that the check at the end sees only what the second call does.
    app.WorkspaceDirty = false;
    // Where file names are case sensitive, no file has this name. Getting the "already open"
    // message rather than "cannot be found" means the open databases are compared, without regard
    // to case, before the disk is asked.
    Explorer()->OpenAccess(false, path.toUpper());
    EXPECT_EQ(Prompts(), QStringList{"Database '" + path.toUpper() + "' is already open."});
    EXPECT_EQ(box.shown.front().buttons, vbInformation);
    EXPECT_EQ(app.DBs->Count(), 1);
    EXPECT_FALSE(app.WorkspaceDirty);
    // A recent-files name does not move the dialog's folder.
    EXPECT_EQ(app.AccessDir, "/start");
}

struct PasswordCase {
    const char* name;
    // One entry for each prompt expected, in order.
    std::vector<const char*> typed; // nullptr: Esc
    bool opens;
    // The messages expected, in order. %P stands for the database path, which is known only once
    // the temporary folder exists.
    std::vector<const char*> messages;
};

class AccessPassword : public Databases, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(AccessPassword, PromptsAtMostThreeTimes) {
    const PasswordCase& c = GetParam();
    const QString path = LockedCopy(dir, "Pear 1");
    // Holds the number of prompts to exactly c.typed.size(): steps left over fail in its
    // destructor, and a prompt too many fails as an unscripted dialog.
    ModalScript script;
    QStringList labels;
    for (const char* typed : c.typed) {
        script.steps.push_back([&labels, typed](QWidget* w) {
            EXPECT_EQ(w->objectName(), "dlgPassword");
            EXPECT_EQ(w->windowTitle(), "Open Access Database");
            // Noted on each prompt, to show afterwards that the text stays the same after a wrong
            // password.
            labels << static_cast<dlgPassword*>(w)->lblPassword[0]->text();
            if (typed)
                TypePassword(typed)(w);
            else
                PressEsc()(w);
        });
    }
    Explorer()->OpenAccess(true, path);

    QStringList expected;
    for (const char* m : c.messages)
        expected << QString::fromUtf8(m).replace("%P", path);
    EXPECT_EQ(Prompts(), expected);
    // One identical label for each prompt: a case with three entries in typed expects the same
    // text three times.
    EXPECT_EQ(labels, QStringList(QList<QString>(c.typed.size(), "Database '" + path + "'.")));
    EXPECT_EQ(app.DBs->Count(), c.opens ? 1 : 0);
    EXPECT_EQ(Tree()->Find(path) != nullptr, c.opens);
    EXPECT_EQ(app.WorkspaceDirty, c.opens);
    // Wrong passwords and Esc are ordinary outcomes, so they may leave nothing in the error log.
    EXPECT_TRUE(Log().isEmpty());
}

// In ThreeWrong, "a" and "b" each give the short message and "c" gives the final one in its place,
// so three prompts make three messages. WrongThenRight differs from the password only in the case
// of one letter, which shows that case counts. Esc adds no message of its own, so CancelAtSecond
// expects just the one for "x".
INSTANTIATE_TEST_SUITE_P(
    Cases, AccessPassword,
    ::testing::Values(
        PasswordCase{"Right", {"Pear 1"}, true, {}},
        PasswordCase{"WrongThenRight", {"pear 1", "Pear 1"}, true, {"Invalid password entered."}},
        PasswordCase{"ThreeWrong",
                     {"a", "b", "c"},
                     false,
                     {"Invalid password entered.", "Invalid password entered.",
                      "You have made three invalid passwords to open '%P'. Unable to open '%P'."}},
        PasswordCase{"CancelAtFirst", {nullptr}, false, {}},
        PasswordCase{"CancelAtSecond", {"x", nullptr}, false, {"Invalid password entered."}},
        // A ";" in the password is only a character of it, never a further attribute.
        PasswordCase{"SemicolonIsPartOfThePassword", {"Pear 1;PWD=", nullptr}, false, {"Invalid password entered."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Databases, PasswordPromptAcceptsNoBlankPassword) {
    dlgPassword prompt;
    prompt.show();
    EXPECT_FALSE(prompt.cmdAct[0]->isEnabled());
    QTest::keyClicks(prompt.txtName, "   ");
    EXPECT_FALSE(prompt.cmdAct[0]->isEnabled());
    // Added to the three blanks already in the box, this makes four blanks, "42" and one blank.
    // The last check expects exactly that text, so blanks around a password are kept, though
    // blanks alone do not enable the button.
    QTest::keyClicks(prompt.txtName, " 42 ");
    EXPECT_TRUE(prompt.cmdAct[0]->isEnabled());
    EXPECT_EQ(prompt.txtName->echoMode(), QLineEdit::Password);
    // Reads as cancelled until the prompt is accepted; the Enter below turns it to false.
    EXPECT_TRUE(prompt.DlgCancel());
    QTest::keyClick(prompt.txtName, Qt::Key_Return);
    EXPECT_FALSE(prompt.DlgCancel());
    EXPECT_EQ(prompt.txtName->text(), "    42 ");
}

TEST_F(Databases, MissingAccessFileOffersTheDialogAndMarksTheWorkspaceOnlyWhenOneOpens) {
    const QString missing = dir.filePath("Moved.mdb");
    dialog->Answers.push_back({});
    // The first round: the message appears, the file dialog is offered once, and its Cancel leaves
    // the workspace unmarked.
    Explorer()->OpenAccess(false, missing);
    EXPECT_EQ(Prompts(), QStringList{"Access Database '" + missing + "' cannot be found."});
    EXPECT_EQ(dialog->Calls.size(), 1);
    EXPECT_FALSE(app.WorkspaceDirty);

    const QString path = CopyOfFruit("fruit.mdb");
    dialog->Answers.push_back({path});
    // The same missing name, now answered with a real file: that file opens in its place, and this
    // time the workspace is marked.
    Explorer()->OpenAccess(false, missing);
    EXPECT_EQ(app.DBs->Count(), 1);
    EXPECT_TRUE(app.WorkspaceDirty);
}

TEST_F(Databases, FileThatIsNoAccessDatabaseIsLoggedAndNothingAdded) {
    const QString path = dir.filePath("notes.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and is not empty, so the attempt gets past the missing-file check and fails
    // in reading the format.
    f.write(QByteArray(5000, 'x'));
    // Closed so that the bytes are on disk before OpenAccess reads them.
    f.close();
    Explorer()->OpenAccess(true, path);
    EXPECT_EQ(app.DBs->Count(), 0);
    // Only the root is left: the failed open may not leave a node for the database behind.
    EXPECT_EQ(Tree()->Count(), 1);
    EXPECT_TRUE(Log().contains(" mdcCodeGen_OpenAccess - 3343-")) << Log().toStdString();
    EXPECT_FALSE(app.WorkspaceDirty);
}

// ---------------------------------------------------------------- tree

TEST_F(Databases, ExpandingFillsOnceAndTheRootCallsNoReader) {
    const QString path = CopyOfFruit("fruit.mdb");
    Explorer()->OpenAccess(false, path);
    QTreeWidgetItem* tables = Select(path + "|Tables");
    ASSERT_NE(tables, nullptr);
    tables->setExpanded(true);
    // The count after the first filling. More than one child shows that real tables have replaced
    // the single placeholder.
    const int filled = tables->childCount();
    EXPECT_GT(filled, 1);
    EXPECT_FALSE(clsKeyedTree::HasPlaceholder(tables));
    tables->setExpanded(false);
    // The second expansion must find no placeholder and read nothing again; a second filling would
    // change the count.
    tables->setExpanded(true);
    EXPECT_EQ(tables->childCount(), filled);
    EXPECT_EQ(Explorer()->LastDBNode(), tables);

    QTreeWidgetItem* root = Select(DBKey::kRootKey);
    root->setExpanded(false);
    root->setExpanded(true);
    EXPECT_EQ(Explorer()->LastDBNode(), root);
    // The editors' drop and the temporary data object ask by name for a node never expanded.
    QTreeWidgetItem* table = tables->child(0);
    // A table's node gets its own placeholder when its parent is filled, so its columns are read
    // only when somebody asks for them.
    ASSERT_TRUE(clsKeyedTree::HasPlaceholder(table));
    CallByName(Explorer(), "tvwDBInteract", Q_ARG(QTreeWidgetItem*, table));
    EXPECT_FALSE(clsKeyedTree::HasPlaceholder(table));
    // The root belongs to no database, so an attempt to fill it through a reader would be expected
    // to show up here as a logged error.
    EXPECT_TRUE(Log().isEmpty());
}

// The expanded tree with the properties of a table over it, as a user sees
// them: the dialog lists the table's properties.
TEST_F(Databases, TreeAndTablePropertiesAsTheUserSeesThem) {
    app.MainForm->resize(1100, 720);
    ShowExplorer();
    Explorer()->Window()->setGeometry(0, 0, 380, 600);
    Explorer()->OpenAccess(false, kFruit);
    QTreeWidgetItem* tables = Tree()->Find(kFruit + "|Tables");
    ASSERT_NE(tables, nullptr);
    tables->setExpanded(true);
    ASSERT_GT(tables->childCount(), 0);
    QTreeWidgetItem* table = tables->child(0);
    table->setExpanded(true);
    Tree()->setCurrentItem(table);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.MainForm));

    // Set up before ShowDBProps, which does not return until the dialog closes; the step runs from
    // the script's timer in the meantime.
    ModalScript script;
    QStringList columns;
    script.steps.push_back([&](QWidget* w) {
        auto* d = static_cast<dlgProps*>(w);
        // The list view counts its columns from 1, so the loop runs up to and including
        // ColumnCount().
        for (int i = 1; i <= d->lvwDB->ColumnCount(); ++i)
            columns << d->lvwDB->ColumnText(i);
        Click(w, "Close");
    });
    Explorer()->ShowDBProps();
    EXPECT_FALSE(columns.isEmpty());
}

// Every caption of the password prompt and the connection dialog is read in full.
TEST_F(Databases, DialogsShowTheirCaptionsUnclipped) {
    SharedOdbc(); // the driver manager keeps the first driver list it reads
    dlgPassword prompt(app.MainForm);
    prompt.lblPassword[0]->setText("Database '/home/user/Databases/Orders and Invoices 1999.mdb'.");
    dlgODBC connect(app.MainForm);
    connect.SetConnect("DRIVER={FreeTDS};SERVER=db1;DATABASE=pubs;UID=sa;PWD=x;APP=Quillmaker");
    for (QDialog* d : {static_cast<QDialog*>(&prompt), static_cast<QDialog*>(&connect)}) {
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        // sizeHint is the width the whole caption needs, so a narrower label would cut it off. The
        // dialog is shown first so that its layout has given the widgets their final widths.
        for (auto* label : d->findChildren<QLabel*>())
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        for (auto* button : d->findChildren<QPushButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    // The stored items the boxes do not show go back unchanged; the password is masked.
    EXPECT_EQ(connect.ConnectString(), "DRIVER={FreeTDS};SERVER=db1;DATABASE=pubs;UID=sa;PWD=x;APP=Quillmaker");
    EXPECT_EQ(connect.txtPassword->echoMode(), QLineEdit::Password);
}

TEST_F(Databases, RightButtonReleaseDefersTheDatabaseMenu) {
    ShowExplorer();
    QTreeWidgetItem* root = Select(DBKey::kRootKey);
    // Stopped first, so that an active timer afterwards can only come from the click.
    app.MainForm->tmrPopUp->stop();
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, Tree()->visualItemRect(root).center());
    // The release only notes which menu is wanted and starts the timer; the menu itself does not
    // open inside the mouse event.
    EXPECT_EQ(app.PopUpMenuKind, 2);
    EXPECT_TRUE(app.MainForm->tmrPopUp->isActive());

    app.PopUpMenuKind = 0;
    app.MainForm->tmrPopUp->stop();
    // Shift+F10 is the keyboard's way to a context menu. The kind was set back to 0 above, so the
    // 2 must come from this key.
    QTest::keyClick(Tree(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(app.PopUpMenuKind, 2);
}

TEST_F(Databases, EnterAndEscDoNothingInTheTree) {
    ShowExplorer();
    QTreeWidgetItem* root = Select(DBKey::kRootKey);
    // Expanded beforehand so that a key that toggled the node would be seen to collapse it.
    root->setExpanded(true);
    QTest::keyClick(Tree(), Qt::Key_Return);
    QTest::keyClick(Tree(), Qt::Key_Escape);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(Tree()->currentItem(), root);
}

TEST_F(Databases, RemovingSavesChangedEditorsFirstAndStopsWhenASaveFails) {
    // The explorer recognises editors by class name, and Q_OBJECT gives the fake this one. The
    // fixture's destructor restores the usual name.
    mdcCodeGen::VexaEditorClass = QStringLiteral("FakeVexaEditor");
    auto* editor = new FakeVexaEditor;
    editor->setObjectName("editor");
    app.MainForm->mdiArea->addSubWindow(editor);
    const QString a = CopyOfFruit("a.mdb"), b = CopyOfFruit("b.mdb");
    Explorer()->OpenAccess(false, a);
    Explorer()->OpenAccess(false, b);
    // A node below the database is selected, not the database itself: CloseDatabase must work out
    // that it belongs to a.mdb and leave b.mdb alone.
    QTreeWidgetItem* tables = Select(a + "|Tables");
    tables->setExpanded(true);
    ASSERT_EQ(Explorer()->LastDBNode(), tables);
    app.WorkspaceDirty = false;

    // The first round: the one save fails, so CloseDatabase stops before it removes anything and
    // the workspace stays unmarked.
    editor->saves = false;
    Explorer()->CloseDatabase();
    EXPECT_EQ(editor->saveCalls, 1);
    EXPECT_EQ(app.DBs->Count(), 2);
    EXPECT_FALSE(app.WorkspaceDirty);

    // The second round: the editor is still dirty, so it is asked again. The count is cumulative,
    // one failed save and one good one, and only now does the database go.
    editor->saves = true;
    Explorer()->CloseDatabase();
    EXPECT_EQ(editor->saveCalls, 2);
    EXPECT_EQ(app.DBs->Count(), 1);
    EXPECT_EQ(Tree()->Find(a), nullptr);
    EXPECT_EQ(Tree()->Find(a + "|Tables"), nullptr);
    EXPECT_NE(Tree()->Find(b + "|Tables"), nullptr);
    EXPECT_TRUE(app.WorkspaceDirty);
    // The removed node is never handed out again.
    EXPECT_NE(Explorer()->LastDBNode(), tables);

    // An unchanged editor is not saved again; the root closes nothing.
    Select(DBKey::kRootKey);
    Explorer()->CloseDatabase();
    EXPECT_EQ(app.DBs->Count(), 1);
    EXPECT_EQ(editor->saveCalls, 2);
    EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
}

// ---------------------------------------------------------------- properties

// A reader that answers InitProps with a given layout and fills both controls.
class LayoutReader : public clsDB {
public:
    // What InitProps returns, set by the test before each ShowDBProps.
    qint32 layout = 0;
    std::shared_ptr<clsDBConn> Conn() const override { return {}; }
    void setConn(std::shared_ptr<clsDBConn>) override {}
    QString Name() const override { return "fake"; }
    void setName(const QString&) override {}
    qint32 FileType() const override { return 0; }
    void setFileType(qint32) override {}
    clsKeyedTree* DBTreeView() const override { return nullptr; }
    void setDBTreeView(QObject*) override {}
    void InitTrees() override {}
    void InitObjs(QTreeWidgetItem*) override {}
    qint32 InitProps(QTreeWidgetItem*, clsListView* list, QPlainTextEdit* text) override {
        list->AddColumn(0, "Property", 1500);
        list->AddColumn(0, "Value", 1500);
        // Out of alphabetical order on purpose: the top row reads "Zeta" if the dialog leaves the
        // order alone and "Alpha" if it sorts.
        for (const char* name : {"Zeta", "Alpha", "Mid"}) {
            const int row = list->AddItem(name, name);
            list->setSubItem(row, 1, "v");
        }
        // Both controls are filled whatever the layout is, so which of them shows depends on the
        // returned number alone.
        text->setPlainText("SELECT *\tFROM t");
        return layout;
    }
    bool FillVexaFlds(colVexaFlds&) override { return true; }
    bool FillVexaParams(colVexaFlds&) override { return true; }
    bool FillVexaResultFlds(colVexaFlds&) override { return true; }
    QString WhereClause(const QString&, const QString&) override { return {}; }
    void CloseDatabase() override {}
};

// What a step reads from the properties dialog while it is up. The values are copied out because
// the dialog may be gone once ShowDBProps returns.
struct Seen {
    QString caption;
    QSize size;
    bool listShown = false, textShown = false;
    QRect list, text;
    QString first, current;
    int column2 = 0, column1 = 0;
};

TEST_F(Databases, PropertiesDialogTakesTheReadersLayout) {
    auto reader = std::make_shared<LayoutReader>();
    // The reader's InitTrees does nothing, so the test files the nodes itself. The part of a
    // node's key before the "|" must equal the key given here, since that leads from the node back
    // to its reader.
    app.DBs->Add(reader, "fake");
    Tree()->Add(DBKey::kRootKey, "fake", "fake", IMG_DATABASE);
    Tree()->Add("fake", "fake|t", "t", IMG_TABLE);
    // In the units of the column widths, 15 to a pixel, so this is 22 pixels, or 330.
    app.ScrollBarAllowance = 22 * 15;

    // Layout 1 shows the list, 2 the text and 3 both; 4 to 6 repeat this in the small dialog.
    struct Row {
        qint32 layout;
        bool small, list, text;
    } rows[] = {{1, false, true, false}, {2, false, false, true}, {3, false, true, true},
                {4, true, true, false},  {5, true, false, true},  {6, true, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        reader->layout = r.layout;
        Select("fake|t");
        // Made anew for each row, so a dialog that never came up is reported under that row's
        // layout.
        ModalScript script;
        Seen seen;
        script.steps.push_back([&seen](QWidget* w) {
            auto* d = static_cast<dlgProps*>(w);
            seen.caption = d->windowTitle();
            seen.size = d->size();
            seen.listShown = d->lvwDB->isVisible();
            seen.textShown = d->txtDB->isVisible();
            seen.list = d->lvwDB->geometry();
            seen.text = d->txtDB->geometry();
            seen.first = d->lvwDB->topLevelItem(0)->text(0);
            seen.current = d->lvwDB->currentItem() ? d->lvwDB->currentItem()->text(0) : QString();
            seen.column1 = d->lvwDB->ColumnWidth(1);
            seen.column2 = d->lvwDB->ColumnWidth(2);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Explorer()->ShowDBProps();
        EXPECT_TRUE(script.steps.empty());
        EXPECT_EQ(seen.caption, "Properties - t");
        EXPECT_EQ(seen.size, r.small ? QSize(404, 430) : QSize(634, 455));
        EXPECT_EQ(seen.listShown, r.list);
        EXPECT_EQ(seen.textShown, r.text);
        // With both shown, the list stands wholly above the text.
        if (r.list && r.text) {
            EXPECT_LT(seen.list.bottom(), seen.text.top());
        }
        // Shown alone, the text takes over the place and size of the list.
        if (!r.list) {
            EXPECT_EQ(seen.text, seen.list);
        }
        // The small list is sorted by its first column; the first row is selected.
        EXPECT_EQ(seen.first, r.small ? "Alpha" : "Zeta");
        EXPECT_EQ(seen.current, seen.first);
        // In the small layouts with a list, the second column takes what the first one and the
        // scroll bar allowance leave. For a list 380 pixels wide with a first column of 1500, that
        // is 380 * 15 - 1500 - 330 = 3870.
        if (r.layout == 4 || r.layout == 6) {
            EXPECT_EQ(seen.column2, seen.list.width() * 15 - seen.column1 - 22 * 15);
        }
        // Everything stays inside the dialog.
        EXPECT_LE(seen.list.right(), seen.size.width());
        EXPECT_LE(seen.text.bottom(), seen.size.height());
    }
}

TEST_F(Databases, NoPropertiesDialogForTheRootACategoryOrLayoutZero) {
    auto reader = std::make_shared<LayoutReader>();
    app.DBs->Add(reader, "fake");
    Tree()->Add(DBKey::kRootKey, "fake", "fake", IMG_DATABASE);
    reader->layout = 0;
    bool shown = false;
    // Ticks only while an event loop runs, as a modal dialog's does. It then notes the dialog and
    // closes it, so a dialog that should not be there fails the test instead of blocking it.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget()) {
            shown = true;
            QApplication::activeModalWidget()->close();
        }
    });
    probe.start(5);
    Select(DBKey::kRootKey);
    Explorer()->ShowDBProps();
    // A database's own node this time, whose reader answers 0: filled controls alone are no reason
    // to show the dialog.
    Select("fake");
    Explorer()->ShowDBProps();
    // A dialog shown without waiting for it would still be up.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QDialog*>(w) && w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(Log().isEmpty());
}

// ---------------------------------------------------------------- SQL Server

std::shared_ptr<clsScriptedConn> ServerConn(const QString& dsn = QStringLiteral("qmdsn")) {
    // Each call makes a separate connection, so a test can hold two at once and follow which of
    // them is closed.
    auto conn = std::make_shared<clsScriptedConn>(dsn);
    conn->Load("server7.txt");
    conn->Load("procs7.txt");
    conn->Load("props7.txt");
    // The answer has to contain "Microsoft SQL Server", because GetDBClass chooses the reader's
    // class by that text.
    conn->LoadText("> SELECT @@VERSION\n=#1\n- Microsoft SQL Server  7.00 - 7.00.623 (Intel X86)\n");
    return conn;
}

TEST_F(Databases, SqlServerOpensFillsShowsPropertiesAndCloses) {
    std::shared_ptr<clsScriptedConn> conn = ServerConn();
    QString askedWith;
    // Captures conn by reference, so whatever conn points to at the time of a call is handed out.
    // The swap further down relies on this.
    mdcCodeGen::OdbcConnector = [&](QWidget*, const QString& connect) {
        askedWith = connect;
        return conn;
    };
    Explorer()->OpenODBC(true, "qmdsn - pubs", "DSN=qmdsn;UID=sa");
    EXPECT_EQ(askedWith, "DSN=qmdsn;UID=sa");
    ASSERT_EQ(app.DBs->Count(), 1);
    EXPECT_NE(app.DBs->Item("qmdsn - pubs"), nullptr);
    EXPECT_EQ(app.DBs->Item(1)->FileType(), 2);
    EXPECT_TRUE(app.WorkspaceDirty);
    // Opening also writes the settings: Type1 holds the name of the kind, and the entry with that
    // name holds the class that reads it.
    EXPECT_EQ(app.RegSettings->GetSetting("Databases", "Type1"), "Microsoft SQL Server");
    EXPECT_EQ(app.RegSettings->GetSetting("Databases", "Microsoft SQL Server"), "Mervane.clsSQLDB");
    QTreeWidgetItem* tables = Select("qmdsn - pubs|Tables");
    ASSERT_NE(tables, nullptr);
    tables->setExpanded(true);
    EXPECT_GT(tables->childCount(), 3);

    Select("qmdsn - pubs");
    ModalScript script;
    QString caption;
    script.steps.push_back([&](QWidget* w) {
        caption = w->windowTitle();
        Click(w, "Close");
    });
    Explorer()->ShowDBProps();
    EXPECT_EQ(caption, "Properties - qmdsn - pubs");

    // The same data source and database, named in another case, is already open.
    std::shared_ptr<clsScriptedConn> again = ServerConn("QMDSN");
    // After the swap, conn is the new QMDSN connection, which the connector will hand out, and
    // again is the one the open database is using.
    conn.swap(again);
    // No name is passed in, so the one in the message is made from the connection: the data
    // source, " - " and the database.
    Explorer()->OpenODBC(true, "", "");
    EXPECT_EQ(Prompts(), QStringList{"Database 'QMDSN - pubs' is already open."});
    // The connection turned away as a duplicate must be closed; the one in use is checked after
    // CloseDatabase, through again.
    EXPECT_FALSE(conn->IsOpen());
    EXPECT_EQ(app.DBs->Count(), 1);

    Select("qmdsn - pubs|Tables");
    Explorer()->CloseDatabase();
    EXPECT_EQ(app.DBs->Count(), 0);
    EXPECT_EQ(Tree()->Find("qmdsn - pubs"), nullptr);
    EXPECT_FALSE(again->IsOpen());
    EXPECT_TRUE(Log().isEmpty()) << Log().toStdString();
}

TEST_F(Databases, FailureAfterTheReaderWasTakenInLeavesNoHalfOpenDatabase) {
    // A node already filed under the database's key makes the reader's InitTrees fail.
    Tree()->Add(DBKey::kRootKey, "qmdsn - pubs", "in the way");
    std::shared_ptr<clsScriptedConn> conn = ServerConn();
    mdcCodeGen::OdbcConnector = [&](QWidget*, const QString&) { return conn; };
    // The reader is already among the databases when its tree fails, so the failure has to be
    // undone: the reader taken out and the connection closed.
    Explorer()->OpenODBC(true, "", "");
    EXPECT_EQ(app.DBs->Count(), 0);
    EXPECT_FALSE(conn->IsOpen());
    EXPECT_TRUE(Log().contains(" mdcCodeGen_OpenODBC - 35602-")) << Log().toStdString();

    const QString path = CopyOfFruit("fruit.mdb");
    // The same obstacle for Access, where the key is the file's path.
    Tree()->Add(DBKey::kRootKey, path, "in the way");
    Explorer()->OpenAccess(true, path);
    EXPECT_EQ(app.DBs->Count(), 0);
    EXPECT_TRUE(Log().contains(" mdcCodeGen_OpenAccess - 35602-")) << Log().toStdString();
    EXPECT_FALSE(app.WorkspaceDirty);
}

struct ClassCase {
    const char* name;
    const char* version;
    // Written to the Databases section before the class is asked for.
    std::vector<std::pair<const char*, const char*>> settings;
    // An empty text means that no kind fits the version.
    const char* expected;
};

class DBClass : public Databases, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(DBClass, ChosenByTheVersionText) {
    const ClassCase& c = GetParam();
    // Stored first, so GetDBClass meets them as a user's own settings. A Type1 of "Sybase" must
    // read "Microsoft SQL Server" again after the call.
    for (const auto& [key, value] : c.settings)
        app.RegSettings->SaveSetting("Databases", key, value);
    clsScriptedConn conn;
    conn.LoadText(QStringLiteral("> SELECT @@VERSION\n=#1\n- %1\n").arg(c.version));
    EXPECT_EQ(General::GetDBClass(conn), c.expected);
    EXPECT_EQ(app.RegSettings->GetSetting("Databases", "Type1"), "Microsoft SQL Server");
}

// SecondKind takes two steps: "Acme DB 2" contains the value of Type2, "Acme", and the entry named
// Acme then gives the class. In Type1FirstWhenBothFit the version contains both names, and Type1
// wins because it is tried first, so Other.cls is not taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, DBClass,
    ::testing::Values(
        ClassCase{"SqlServer", "Microsoft SQL Server 6.50", {}, "Mervane.clsSQLDB"},
        ClassCase{"HandEditedType1IsPutBack", "Microsoft SQL Server 7.00", {{"Type1", "Sybase"}}, "Mervane.clsSQLDB"},
        ClassCase{"NoKindFits", "PostgreSQL 15", {}, ""},
        ClassCase{"SecondKind", "Acme DB 2", {{"Type2", "Acme"}, {"Acme", "Mervane.clsSQLDB"}}, "Mervane.clsSQLDB"},
        ClassCase{"Type1FirstWhenBothFit", "Acme on Microsoft SQL Server", {{"Type2", "Acme"}, {"Acme", "Other.cls"}},
                  "Mervane.clsSQLDB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Databases, ForeignClassFromTheSettingsIsNotSupportedAndTheConnectionCloses) {
    // These two entries lead from the version "Acme DB 2" to a class name that the explorer has no
    // reader for. The name must create nothing, and the connection already made must be closed.
    app.RegSettings->SaveSetting("Databases", "Type2", "Acme");
    app.RegSettings->SaveSetting("Databases", "Acme", "Evil.clsAnything");
    auto conn = std::make_shared<clsScriptedConn>("acme");
    conn->LoadText("> SELECT @@VERSION\n=#1\n- Acme DB 2\n");
    mdcCodeGen::OdbcConnector = [&](QWidget*, const QString&) { return conn; };
    Explorer()->OpenODBC(true, "", "");
    EXPECT_EQ(Prompts(), QStringList{"This database is currently not supported."});
    EXPECT_FALSE(conn->IsOpen());
    EXPECT_EQ(app.DBs->Count(), 0);
    EXPECT_FALSE(app.WorkspaceDirty);
}

TEST_F(Databases, AccessThroughOdbcPointsToOpenAccessDatabase) {
    // The scripted connect string has no ";FIL=MS Access;", so show it through a subclass.
    struct AccessConn : clsScriptedConn {
        using clsScriptedConn::clsScriptedConn;
        QString Connect() const override { return "DSN=mdb;DBQ=/x.mdb;FIL=MS Access;MaxBufferSize=2048"; }
    };
    auto access = std::make_shared<AccessConn>("mdb");
    // The version query is answered with an error, so no version text can choose a class here. The
    // empty log at the end shows that this error is not treated as a failure of the program.
    access->LoadText("> SELECT @@VERSION\n! 37000: syntax error\n");
    mdcCodeGen::OdbcConnector = [&](QWidget*, const QString&) { return access; };
    Explorer()->OpenODBC(true, "", "");
    EXPECT_EQ(Prompts(), QStringList{"Quillmaker does not support Access databases opened through ODBC. Please select "
                                     "Open Access Database from the File/Add menu. "});
    EXPECT_FALSE(access->IsOpen());
    EXPECT_TRUE(Log().isEmpty());
}

// ---------------------------------------------------------------- ODBC for real

class RealOdbc : public Databases {
protected:
    // Taken as a member so that the private driver list is in place before any test body runs; the
    // object itself is shared by the whole process.
    OdbcFixture& odbc = SharedOdbc();
};

TEST_F(RealOdbc, SqliteDataSourceOpensAndIsNotSupported) {
    if (!odbc.Ready())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    std::shared_ptr<clsSQLConn> opened;
    // Runs the real connection dialog and keeps a reference to its result, so the test can see the
    // connection closed after the explorer has let go of it.
    mdcCodeGen::OdbcConnector = [&](QWidget* owner, const QString& connect) {
        opened = dlgODBC::Prompt(owner, connect);
        return opened;
    };
    ModalScript script;
    QStringList sources, drivers;
    script.steps.push_back([&](QWidget* w) {
        auto* d = static_cast<dlgODBC*>(w);
        for (int i = 0; i < d->cboDSN->count(); ++i)
            sources << d->cboDSN->itemText(i);
        for (int i = 0; i < d->cboDriver->count(); ++i)
            drivers << d->cboDriver->itemText(i);
        d->cboDSN->setCurrentIndex(d->cboDSN->findText("qmtest"));
        // Typed only so that the log can be searched for it at the end.
        QTest::keyClicks(d->txtPassword, "secret");
        Click(w, "OK");
    });
    Explorer()->OpenODBC(true, "", "");
    EXPECT_TRUE(sources.contains("qmtest"));
    EXPECT_TRUE(drivers.contains("QM SQLite3"));
    ASSERT_NE(opened, nullptr);
    // The connection itself succeeds; it is the version text that matches no known kind.
    EXPECT_EQ(Prompts(), QStringList{"This database is currently not supported."});
    EXPECT_FALSE(opened->IsOpen());
    EXPECT_EQ(app.DBs->Count(), 0);
    EXPECT_FALSE(app.WorkspaceDirty);
    EXPECT_FALSE(Log().contains("secret"));
}

TEST_F(RealOdbc, ConnectStringNamingALibraryIsRefusedBeforeAnythingLoads) {
    if (!odbc.Ready())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    ModalScript script;
    QString filled;
    script.steps.push_back([&](QWidget* w) {
        filled = static_cast<dlgODBC*>(w)->cboDriver->currentText();
        Click(w, "OK");
    });
    // This step can run only if the dialog is still up after the refusal. Had it closed, the step
    // would be left over and fail the test.
    script.steps.push_back([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "dlgODBC"); // still open after the refusal
        QTest::keyClick(w, Qt::Key_Escape);
    });
    Explorer()->OpenODBC(true, "stored", "DRIVER=/some/lib.so;SERVER=db1");
    EXPECT_EQ(filled, "/some/lib.so");
    EXPECT_EQ(Prompts(), QStringList{"The ODBC driver '/some/lib.so' is not installed."});
    EXPECT_EQ(app.DBs->Count(), 0);
    EXPECT_TRUE(Log().isEmpty());
}

// A driver's refusal is shown in words: a state whose first character is a
// NUL (as the MDB Tools driver gives it) leaves no unreadable character in
// the message, and the dialog stays open for another try.
TEST_F(RealOdbc, ADriversDamagedDiagnosticShowsAsReadableText) {
    if (!odbc.Ready())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    ModalScript script;
    script.steps.push_back([](QWidget* w) { Click(w, "OK"); });
    script.steps.push_back([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "dlgODBC");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    Explorer()->OpenODBC(true, "stored", "DRIVER={" + OdbcFixture::BrokenDriver() + "}");
    EXPECT_EQ(Prompts(), QStringList{"Could not find DSN nor DBQ in connect string"});
    EXPECT_EQ(app.DBs->Count(), 0);
}

TEST_F(RealOdbc, AStoredConnectStringLoadsNoCodeAndWritesNoFile) {
    if (!odbc.Ready())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    // The SQLite driver loads the library a LoadExt item names as it connects,
    // and writes a trace where Tracefile says.
    QTemporaryDir dir;
    const QString mark = dir.filePath("loaded");
    const QString trace = dir.filePath("trace");
    // Set before the connection is tried, because the library reads the variable at the moment it
    // is loaded.
    qputenv("QM_LOAD_MARK", QFile::encodeName(mark));
    // Without the library on disk nothing could be loaded, and the missing mark would prove
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(QM_MARK_ON_LOAD));
    const QString stored = odbc.DriverConnect() + ";LoadExt=" + QM_MARK_ON_LOAD + ";Tracefile=" + trace;
    ModalScript script;
    QString other;
    script.steps.push_back([&](QWidget* w) {
        other = static_cast<dlgODBC*>(w)->txtOther->text();
        Click(w, "OK");
    });
    Explorer()->OpenODBC(true, "stored", stored);
    qunsetenv("QM_LOAD_MARK");
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_FALSE(QFileInfo::exists(trace));
    // The dropped items are not shown in the dialog's box for other items either, so confirming it
    // cannot send them.
    EXPECT_TRUE(other.isEmpty()) << other.toStdString();
    ASSERT_FALSE(Prompts().isEmpty());
    EXPECT_EQ(Prompts().first(), "'" + app.RegSettings->FileName() +
                                     "' holds connection items that are not used: LoadExt, Tracefile.");
    // The rest of the string was still used: the program connected without the two items and then
    // met an unsupported kind of database.
    EXPECT_EQ(Prompts().last(), "This database is currently not supported.");
}

TEST(OdbcConnect, OnlyKnownConnectionItemsAreKept) {
    struct {
        const char* connect;
        const char* kept;
        // The names left out, in the order met and each once, in the spelling that came first:
        // DUMPFILE and dumpfile give one DUMPFILE.
        QStringList dropped;
    } rows[] = {
        {"DSN=a;UID=u;PWD={p;w}", "DSN=a;UID=u;PWD={p;w}", {}},
        {"Driver={FreeTDS};Server=h;Port=1433;TDS_Version=7.4;ClientCharset=UTF-8;APP=x;WSID=w;"
         "Trusted_Connection=Yes;Language=us_english",
         "Driver={FreeTDS};Server=h;Port=1433;TDS_Version=7.4;ClientCharset=UTF-8;APP=x;WSID=w;"
         "Trusted_Connection=Yes;Language=us_english",
         {}},
        {"DRIVER=SQLite3;Database=x.db;LoadExt=./evil.so", "DRIVER={SQLite3};Database=x.db", {"LoadExt"}},
        {"DSN=a;DUMPFILE=/tmp/d;dumpfile=/tmp/e;Setup=/x.so", "DSN=a", {"DUMPFILE", "Setup"}},
        {"DSN=a;LoadExt=;Timeout= ", "DSN=a", {}},   // empty items send nothing, and go without a word
        // What is sent is made of the values read: no brace reaches a driver but the driver name's.
        {"Driver=QM;Database={x.db};UID= u ", "Driver={QM};Database=x.db;UID= u ", {}},
    };
    // Traced for the third row: the driver's name gains its braces, Database stays as it is, and
    // LoadExt is cut out and reported, which leaves DRIVER={SQLite3};Database=x.db.
    for (const auto& r : rows) {
        QStringList dropped;
        EXPECT_EQ(OdbcCatalog::KnownConnect(r.connect, &dropped), QString(r.kept)) << r.connect;
        EXPECT_EQ(dropped, r.dropped) << r.connect;
    }
}

TEST(OdbcConnect, RefusesWhatTheDriverManagerDoesNotList) {
    // Taken first because the refusals depend on the sources and drivers that the driver manager
    // lists.
    OdbcFixture& odbc = SharedOdbc();
    if (!odbc.Ready())
        GTEST_SKIP() << "the SQLite ODBC driver is not installed";
    // An empty refusal means the string is accepted. DSN=QMTEST passes, so names are compared
    // without regard to case. The row with two driver items is refused for its second one, so a
    // good first item does not cover for a later one.
    struct {
        const char* connect;
        const char* refusal;
    } rows[] = {
        {"DSN=qmtest", ""},
        {"DSN=QMTEST;UID=a", ""},
        {"DRIVER={QM SQLite3};Database=/tmp/x.db", ""},
        {"DRIVER=/some/lib.so", "The ODBC driver '/some/lib.so' is not installed."},
        {"DRIVER={Nope}", "The ODBC driver 'Nope' is not installed."},
        {"DSN=elsewhere", "The ODBC data source 'elsewhere' is not defined."},
        {"Database=a;DRIVER={QM SQLite3};driver=/x.so", "The ODBC driver '/x.so' is not installed."},
        {"FILEDSN=/tmp/a.dsn", "File data sources are not supported."},
    };
    for (const auto& r : rows)
        EXPECT_EQ(OdbcCatalog::Refusal(r.connect), QString(r.refusal)) << r.connect;
    // Braces keep a ";" inside a value and come back when joined.
    const auto items = OdbcCatalog::Parse("DRIVER={a;b}}c};PWD={x;y};UID=u");
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(items.size(), 3);
    // Inside braces "}}" stands for one "}" and a single "}" ends the value, so {a;b}}c} reads as
    // a;b}c.
    EXPECT_EQ(items[0].second, "a;b}c");
    EXPECT_EQ(items[1].second, "x;y");
    // Join doubles the "}" again and puts braces around the values that need them, while the plain
    // UID stays bare, so the string comes back as it was parsed.
    EXPECT_EQ(OdbcCatalog::Join(items), "DRIVER={a;b}}c};PWD={x;y};UID=u");
}

} // namespace

#include "tst_Databases.moc"
