// Workspaces and libraries driven through the running program: new
// libraries through the name prompt, saving, closing and starting again,
// opening library and workspace files, and the save prompts.

#include "CallByName.h"
#include "DiskFaults.h"
#include "ExplorerFixture.h"
#include "FileSizeLimit.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsStore.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexaLib.h"
#include "clsWorkspaceFile.h"
#include "mdcCodeGen.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"

#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStringEncoder>

#include <algorithm>
#include <sys/stat.h>

namespace {

class Workspace : public ExplorerFixture {
protected:
    void WriteStore(const QString& path, const QList<QStringList>& values) {
        clsStore st;
        st.StoreFile(path);
        for (const auto& v : values)
            st.WriteValue(v[0], v[1], v[2]);
        st.SaveStore();
    }
    // A data-object library file without items.
    void WriteVexaLib(const QString& path, const QString& name, const QString& type = "Data Object Library") {
        WriteStore(path, {{"VERSION", "TYPE", type}, {"VERSION", "NUMBER", "1.00"}, {"LIBRARY", "NAME", name}});
    }
    void Reopen(bool on) { env.Ini()->setValue("Options/Open", on ? "-1" : "0"); }
    // A command of the Standard toolbar or the File menu, through the dispatcher.
    void Click(const char* id) {
        app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id));
        Flush();
    }
    // A fault put on a step: it runs the step (or skips the test).
    using Fault = std::function<void(const std::function<void()>&)>;
    // A template library opened with the smart-field database to be made in
    // `data`, under the fault: refused, naming the database and one of the reasons.
    void ExpectNoDatabase(const QString& data, const Fault& fault, const QStringList& reasons);
    // A workspace in `folder` saved under the fault: refused, naming the
    // file and the reason, and the old file left whole and alone.
    void ExpectSaveFails(const QString& folder, const Fault& fault, const QString& reason);
};

TEST_F(Workspace, NewLibrariesSavedWithTheWorkspaceComeBackAtTheNextStart) {
    Reopen(true);
    Start();
    EXPECT_EQ(Explorer()->windowTitle(), "Workspace - New");

    AnswerPrompt("Sales");
    CallByName(Explorer(), "NewVexaLib");
    AnswerPrompt("Forms");
    CallByName(Explorer(), "NewTmplLib");
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
    EXPECT_EQ(Libraries(Explorer()->tvwTmpl), QStringList({"Forms"}));
    EXPECT_TRUE(app.VexaLibs->Item("sales")->Dirty());
    EXPECT_TRUE(app.WorkspaceDirty);
    EXPECT_TRUE(app.MainForm->tlbCodeGen->Tool("ID_RefreshWorkSpace")->Enabled());

    // Each library asks for its file, then the workspace for its own.
    dlg->Answers = {{P("Sales.qol")}, {P("Forms.qtl")}, {P("Work.qmw")}};
    EXPECT_TRUE(CallByNameFor<bool>(Explorer(), "SaveWorkSpace"));
    ASSERT_EQ(dlg->Calls.size(), 3);
    EXPECT_EQ(dlg->Calls[2].DialogTitle, "Save Workspace");
    EXPECT_EQ(dlg->Calls[2].Filter, "Quillmaker Workspace (*.qmw)|*.qmw|All Files (*.*)|*.*");
    EXPECT_EQ(app.WorkspaceFile, P("Work.qmw"));
    EXPECT_EQ(app.WorkspaceDir, Dir());
    EXPECT_EQ(Explorer()->windowTitle(), "Workspace - Work");
    EXPECT_FALSE(app.WorkspaceDirty);
    EXPECT_FALSE(app.VexaLibs->Item("Sales")->Dirty());

    ASSERT_TRUE(Close());
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();

    Start();
    EXPECT_EQ(app.WorkspaceFile, P("Work.qmw"));
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
    EXPECT_EQ(Libraries(Explorer()->tvwTmpl), QStringList({"Forms"}));
    EXPECT_EQ(app.VexaLibs->Item("Sales")->FileName(), P("Sales.qol"));
    EXPECT_FALSE(app.WorkspaceDirty);
    EXPECT_EQ(Explorer()->windowTitle(), "Workspace - Work");
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
}

TEST_F(Workspace, TheNamePromptAsksAgainForATakenNameAndCancelEndsQuietly) {
    Start();
    AnswerPrompt("Sales");
    Explorer()->NewVexaLib();
    // The same name in other letter case, then a free one.
    QTimer::singleShot(0, [] {
        dlgNew* d = App().Explorer->NamePrompt();
        d->txtName->selectAll();
        QTest::keyClicks(d->txtName, "SALES");
        QTest::keyClick(d->txtName, Qt::Key_Return);
        QTimer::singleShot(0, [d] {
            EXPECT_EQ(d->txtName->text(), "SALES");   // the typed name stays
            d->txtName->selectAll();
            QTest::keyClicks(d->txtName, "Orders");
            QTest::keyClick(d->txtName, Qt::Key_Return);
        });
    });
    Explorer()->NewVexaLib();
    EXPECT_EQ(Prompts(), QStringList({"Data Object Library 'SALES' already exists. Please select another name."}));
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Orders", "Sales"}));
    EXPECT_EQ(clsKeyedTree::Key(Explorer()->tvwVexa->currentItem()), "Orders");

    AnswerPrompt("");
    Explorer()->NewTmplLib();
    EXPECT_EQ(app.TmplLibs->Count(), 0);
}

TEST_F(Workspace, OpeningLibraryFilesChecksKindNameAndWhatIsOpen) {
    Start();
    WriteVexaLib(P("Sales.qol"), "Sales");
    WriteVexaLib(P("Other.qol"), "SALES");
    WriteVexaLib(P("Tmpl.qtl"), "Forms", "Template Library");
    WriteVexaLib(P("Blank.qol"), "  ");

    Explorer()->OpenVexaLib(true, P("Sales.qol"));
    Explorer()->OpenVexaLib(true, P("Other.qol"));
    Explorer()->OpenVexaLib(true, P("Tmpl.qtl"));
    Explorer()->OpenVexaLib(true, P("Blank.qol"));
    EXPECT_EQ(Prompts(), QStringList({"Data Object Library 'SALES' is already open.",
                                      "'" + P("Tmpl.qtl") + "' is not a valid Data Object Library file.",
                                      "'" + P("Blank.qol") + "' is not a valid Data Object Library file."}));
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
    EXPECT_TRUE(app.WorkspaceDirty);
    EXPECT_TRUE(app.MainForm->staPanel1->text().isEmpty());

    // A missing file: the message, then the open dialog (here cancelled).
    box.shown.clear();
    Explorer()->OpenTmplLib(true, P("Gone.qtl"));
    EXPECT_EQ(Prompts(), QStringList({"Template Library '" + P("Gone.qtl") + "' cannot be found."}));
    ASSERT_EQ(dlg->Calls.size(), 1);
    EXPECT_EQ(dlg->Calls[0].DialogTitle, "Open Template Library");
}

// A file that a text editor saved with a byte order mark at its start opens
// as the same file without one, whichever kind it is.
TEST_F(Workspace, FilesThatBeginWithAByteOrderMarkOpen) {
    Start();
    const auto writeFiles = [&] {
        WriteStore(P("Sales.qmd"), {{"VERSION", "TYPE", "Data Object"}, {"VERSION", "NUMBER", "1.00"},
                                    {"DATAOBJECT", "NAME", "Orders"}, {"DATAOBJECT", "TYPE", "0"}, {"WHERE", "TEXT", ""}});
        WriteStore(P("Sales.qol"), {{"VERSION", "TYPE", "Data Object Library"}, {"VERSION", "NUMBER", "1.00"},
                                    {"LIBRARY", "NAME", "Sales"}, {"LIBRARY", "FILE1", "Sales.qmd"}});
        WriteStore(P("Forms.qmt"), {{"VERSION", "TYPE", "Template"}, {"VERSION", "NUMBER", "1.00"},
                                    {"TEMPLATE", "NAME", "Grid"}, {"TEMPLATE", "TEXT", "%TABLE_NAME%"}});
        WriteStore(P("Forms.qtl"), {{"VERSION", "TYPE", "Template Library"}, {"VERSION", "NUMBER", "1.00"},
                                    {"LIBRARY", "NAME", "Forms"}, {"LIBRARY", "FILE1", "Forms.qmt"}});
        WriteStore(P("Shop.qmw"), {{"WORKSPACE", "NAME", "Shop.qmw"}, {"VERSION", "TYPE", "Workspace"},
                                   {"VERSION", "NUMBER", "1.00"}, {"FILES", "FILE1", "Sales.qol"}, {"Sales.qol", "TYPE", "1"},
                                   {"FILES", "FILE2", "Forms.qtl"}, {"Forms.qtl", "TYPE", "3"}});
    };
    // The items of a tree's first library.
    const auto items = [](const clsKeyedTree* tree) {
        const QTreeWidgetItem* root = tree->Find("Root");
        return root && root->childCount() > 0 ? Children(root->child(0)) : QStringList();
    };
    for (const QString file : {"Shop.qmw", "Sales.qol", "Sales.qmd", "Forms.qtl", "Forms.qmt"}) {
        SCOPED_TRACE(file.toStdString());
        writeFiles();
        QFile f(P(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xEF\xBB\xBF" + bytes);
        f.close();

        box.shown.clear();
        Explorer()->OpenWorkSpace(P("Shop.qmw"));
        EXPECT_EQ(Prompts(), QStringList());
        EXPECT_EQ(app.WorkspaceFile, P("Shop.qmw"));
        EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
        EXPECT_EQ(items(Explorer()->tvwVexa), QStringList({"Orders"}));
        EXPECT_EQ(Libraries(Explorer()->tvwTmpl), QStringList({"Forms"}));
        EXPECT_EQ(items(Explorer()->tvwTmpl), QStringList({"Grid"}));
    }
}

TEST_F(Workspace, AWorkspaceFileIsOutsideInput) {
    Start();
    WriteVexaLib(P("Sales.qol"), "Sales");
    WriteVexaLib(P("Forms.qtl"), "Forms", "Template Library");
    WriteStore(P("Work.qmw"), {{"VERSION", "TYPE", "Workspace"},
                               {"FILES", "FILE1", "Gone.qol"},      {"Gone.qol", "TYPE", "1"},
                               {"FILES", "FILE2", "Sales.qol"},     {"Sales.qol", "TYPE", "1"},
                               {"FILES", "FILE3", "x"},             {"x", "TYPE", "7"},
                               {"FILES", "FILE4", "Forms.qtl"},     {"Forms.qtl", "TYPE", "3"},
                               {"FILES", "FILE5", "../../etc/passwd"}, {"../../etc/passwd", "TYPE", "1"}});
    Explorer()->OpenWorkSpace(P("Work.qmw"));
    // The missing library is reported (its open dialog was cancelled), then
    // named once more, with that reason, among the entries that did not open;
    // the rest opens.
    ASSERT_EQ(Prompts().filter("cannot be found").filter("Gone.qol").size(), 2);
    EXPECT_TRUE(Prompts().last().startsWith("These entries of workspace"));
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
    EXPECT_EQ(Libraries(Explorer()->tvwTmpl), QStringList({"Forms"}));
    EXPECT_EQ(app.WorkspaceFile, P("Work.qmw"));
    EXPECT_FALSE(app.WorkspaceDirty);
}

TEST_F(Workspace, AConnectStringSendsOnlyWhatAConnectionNeedsAndTheFileIsNamedOnce) {
    Start();
    const QString hostile = "DRIVER={SQLite3};Database=x.db;LoadExt=./evil.so;PORT=1433";
    WriteStore(P("Work.qmw"), {{"VERSION", "TYPE", "Workspace"},
                               {"FILES", "FILE1", "one - a"}, {"one - a", "TYPE", "2"}, {"one - a", "CONNECT", hostile},
                               {"FILES", "FILE2", "two - b"}, {"two - b", "TYPE", "2"},
                               {"two - b", "CONNECT", "Driver={sqlite3};Database=y.db;loadext=z.so;Tracefile=/tmp/t;"
                                                      "DumpFile=/tmp/d;Timeout="}});
    QStringList sent;
    mdcCodeGen::OdbcConnector = [&](QWidget*, const QString& connect) {
        sent << connect;
        return std::shared_ptr<clsSQLConn>();
    };
    Explorer()->OpenWorkSpace(P("Work.qmw"));
    mdcCodeGen::OdbcConnector = nullptr;
    EXPECT_EQ(sent, QStringList({"DRIVER={SQLite3};Database=x.db;PORT=1433", "Driver={sqlite3};Database=y.db"}));
    ASSERT_EQ(Prompts().size(), 2);   // the connections were not made: the entries stay, and are named
    EXPECT_EQ(Prompts().first(), "'" + P("Work.qmw") +
                                     "' holds connection items that are not used: LoadExt, Tracefile, DumpFile.");
}

TEST_F(Workspace, AConnectStringADriverWouldSplitIsRefusedOnceAndKeptInTheFile) {
    Start();
    const QString hostile = "DRIVER={SQLite3};Database=x.db;Server={x;LoadExt=./evil.so;Tracefile=/tmp/t;}";
    WriteStore(P("Work.qmw"), {{"VERSION", "TYPE", "Workspace"},
                               {"FILES", "FILE1", "one - a"}, {"one - a", "TYPE", "2"}, {"one - a", "CONNECT", hostile},
                               {"FILES", "FILE2", "two - b"}, {"two - b", "TYPE", "2"}, {"two - b", "CONNECT", "DSN=b"},
                               {"FILES", "FILE3", "One - A"}, {"One - A", "TYPE", "2"}, {"One - A", "CONNECT", hostile}});
    QStringList sent;
    mdcCodeGen::OdbcConnector = [&](QWidget*, const QString& connect) {
        sent << connect;
        return std::shared_ptr<clsSQLConn>();
    };
    Explorer()->OpenWorkSpace(P("Work.qmw"));
    mdcCodeGen::OdbcConnector = nullptr;
    EXPECT_EQ(sent, QStringList{"DSN=b"});
    EXPECT_EQ(Prompts().join('|').toStdString(),
              ("'" + P("Work.qmw") + "' holds connect strings with ';', '{' or '}' inside a value, which ODBC drivers "
               "would read as further connection items; these are not opened: one - a, One - A.|These entries of "
               "workspace '" + P("Work.qmw") + "' did not open; they stay in it:\r\ntwo - b: it was not opened.").toStdString());
    // Saved again, the file keeps the refused entry as it was read.
    EXPECT_TRUE(CallByNameFor<bool>(Explorer(), "SaveWorkSpace"));
    clsStore st;
    st.StoreFile(P("Work.qmw"));
    st.LoadStore();
    const auto contents = clsWorkspaceFile::Read(st, P("Work.qmw"));
    QStringList kept;
    for (const auto& e : contents.entries)
        kept << e.name + " " + e.connect;
    EXPECT_EQ(kept, QStringList({"two - b DSN=b", "one - a " + hostile}));
}

TEST_F(Workspace, ALibraryListedManyTimesIsSaidOpenOnce) {
    Start();
    WriteVexaLib(P("Sales.qol"), "Sales");
    QList<QStringList> values = {{"VERSION", "TYPE", "Workspace"}};
    QString prefix;
    for (int n = 1; n <= 200; ++n, prefix += "./") {
        values.append({"FILES", QString("FILE%1").arg(n), prefix + "Sales.qol"});
        values.append({prefix + "Sales.qol", "TYPE", "1"});
    }
    WriteStore(P("Work.qmw"), values);
    Explorer()->OpenWorkSpace(P("Work.qmw"));
    EXPECT_EQ(Prompts(), QStringList({"Data Object Library 'Sales' is already open."}));
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
}

TEST_F(Workspace, EntriesThatDidNotOpenAreSaidOnceAndSavedBack) {
    Start();
    WriteVexaLib(P("Sales.qol"), "Sales");
    // A library whose only item is damaged, and whose load the user stops.
    WriteStore(P("Bad.qol"), {{"VERSION", "TYPE", "Data Object Library"}, {"LIBRARY", "NAME", "Bad"},
                              {"LIBRARY", "FILE1", "Cut.qmd"}});
    {
        QFile cut(P("Cut.qmd"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write("#Quillmaker store 1\n[VERSION]\nTYPE=Data Object\n");
    }
    WriteStore(P("Work.qmw"), {{"VERSION", "TYPE", "Workspace"},
                               {"FILES", "FILE1", "Sales.qol"}, {"Sales.qol", "TYPE", "1"},
                               {"FILES", "FILE2", "Bad.qol"},   {"Bad.qol", "TYPE", "1"},
                               {"FILES", "FILE3", "x.qol"},     {"x.qol", "TYPE", "3.0"},
                               {"FILES", "FILE4", "y.qol"},     {"y.qol", "TYPE", "1000000000"}});
    box.answers = {vbNo};   // stop loading Bad
    Explorer()->OpenWorkSpace(P("Work.qmw"));
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
    ASSERT_FALSE(Prompts().isEmpty());
    EXPECT_EQ(Prompts().last(), "These entries of workspace '" + P("Work.qmw") + "' did not open; they stay in it:" +
                                    "\r\nx.qol: its TYPE 3.0 names no kind of file." +
                                    "\r\ny.qol: its TYPE 1000000000 names no kind of file.\r\n" + P("Bad.qol") +
                                    ": its opening was stopped at the question: The file " + P("Cut.qmd") +
                                    " is incomplete. Do you want to continue loading library Bad?");
    EXPECT_FALSE(app.WorkspaceDirty);

    // A plain save writes them back.
    EXPECT_TRUE(CallByNameFor<bool>(Explorer(), "SaveWorkSpace"));
    clsStore st;
    st.StoreFile(P("Work.qmw"));
    st.LoadStore();
    const auto read = clsWorkspaceFile::Read(st, P("Work.qmw"));
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].name, P("Sales.qol"));
    EXPECT_EQ(read.entries[1].name, P("Bad.qol"));
    ASSERT_EQ(read.unread.size(), 2u);
    EXPECT_EQ(read.unread[0].storedType, "3.0");
    EXPECT_EQ(read.unread[1].storedType, "1000000000");
}

// A workspace of entries that fail each its own way: the user is told once,
// after the reading, which did not open and why; saved again, the file keeps
// every entry, the name it was given and every key it held that the program
// does not write itself.
// Many entries that do not open: the box names ten of them with their
// reasons and counts the rest, so that it stays within the screen.
TEST_F(Workspace, ManyEntriesThatDoNotOpenAreNamedTenAndCounted) {
    Start();
    QList<QStringList> values = {{"VERSION", "TYPE", "Workspace"}};
    for (int i = 1; i <= 25; ++i) {
        const QString name = QStringLiteral("x%1").arg(i);
        values.append({"FILES", QStringLiteral("FILE%1").arg(i), name});
        values.append({name, "TYPE", "7"});
    }
    WriteStore(P("Many.qmw"), values);
    Explorer()->OpenWorkSpace(P("Many.qmw"));
    ASSERT_FALSE(Prompts().isEmpty());
    const QStringList lines = Prompts().last().split("\r\n");
    ASSERT_EQ(lines.size(), 12) << Prompts().last().toStdString();
    EXPECT_EQ(lines[1], "x1: its TYPE 7 names no kind of file.");
    EXPECT_EQ(lines[10], "x10: its TYPE 7 names no kind of file.");
    EXPECT_EQ(lines[11], "and 15 more");
}

TEST_F(Workspace, EveryFailedEntryIsSaidWithItsReasonAndASaveKeepsWhatWasRead) {
    Start();
    WriteVexaLib(P("Sales.qol"), "Sales");
    WriteVexaLib(P("Twin.qol"), "SALES");
    WriteVexaLib(P("Kind.qol"), "Forms", "Template Library");
    {
        QFile cut(P("Cut.qol"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write("#Quillmaker store 1\n[VERSION]\nTYPE=Data Object Library\n");
    }
    QDir().mkpath(P("Folder.qol"));
    WriteStore(P("Mixed.qmw"), {{"WORKSPACE", "NAME", "Mixed"},       {"WORKSPACE", "EXTRA", "kept?"},
                                {"VERSION", "TYPE", "Workspace"},      {"VERSION", "NUMBER", "1.00"},
                                {"FILES", "FILE1", "Sales.qol"},       {"Sales.qol", "TYPE", "1"},
                                {"Sales.qol", "COMMENT", "the good one"},
                                {"FILES", "FILE2", "Gone.qol"},        {"Gone.qol", "TYPE", "1"},
                                {"FILES", "FILE3", "Twin.qol"},        {"Twin.qol", "TYPE", "1"},
                                {"FILES", "FILE4", "Kind.qol"},        {"Kind.qol", "TYPE", "1"},
                                {"FILES", "FILE5", "Cut.qol"},         {"Cut.qol", "TYPE", "1"},
                                {"FILES", "FILE6", "Folder.qol"},      {"Folder.qol", "TYPE", "3"},
                                {"FILES", "FILE7", "gone.mdb"},        {"gone.mdb", "TYPE", "0"},
                                {"FILES", "FILE8", "x"},               {"x", "TYPE", "7"},
                                {"FILES", "FILE9", "y"},               {"y", "EXTRA", "no type"},
                                {"FILES", "FILE10", "dsn - db"},       {"dsn - db", "TYPE", "2"},
                                {"NOTES", "TEXT", "for the team"}});
    Explorer()->OpenWorkSpace(P("Mixed.qmw"));
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
    ASSERT_FALSE(Prompts().isEmpty());
    const QString summary = Prompts().last();
    EXPECT_EQ(Prompts().filter("did not open").size(), 1);
    const QStringList lines = summary.split("\r\n");
    ASSERT_EQ(lines.size(), 10) << summary.toStdString();
    EXPECT_EQ(lines[0], "These entries of workspace '" + P("Mixed.qmw") + "' did not open; they stay in it:");
    // The reader's own reasons come first, then the openers' in the file's order.
    EXPECT_EQ(lines[1], "x: its TYPE 7 names no kind of file.");
    EXPECT_EQ(lines[2], "y: it has no TYPE.");
    EXPECT_EQ(lines[3], "dsn - db: it has no CONNECT.");
    EXPECT_EQ(lines[4], P("Gone.qol") + ": Data Object Library '" + P("Gone.qol") + "' cannot be found.");
    EXPECT_EQ(lines[5], P("Twin.qol") + ": Data Object Library 'SALES' is already open.");
    EXPECT_EQ(lines[6], P("Kind.qol") + ": '" + P("Kind.qol") + "' is not a valid Data Object Library file.");
    EXPECT_TRUE(lines[7].startsWith(P("Cut.qol") + ": 321-")) << lines[7].toStdString();
    EXPECT_EQ(lines[8], P("Folder.qol") + ": The file " + P("Folder.qol") + " is not a regular file.");
    EXPECT_TRUE(lines[9].startsWith(P("gone.mdb") + ": ")) << lines[9].toStdString();
    EXPECT_TRUE(lines[9].contains("gone.mdb' cannot be found.")) << lines[9].toStdString();

    app.WorkspaceDirty = true;
    ASSERT_TRUE(CallByNameFor<bool>(Explorer(), "SaveWorkSpace"));
    clsStore saved;
    saved.StoreFile(P("Mixed.qmw"));
    saved.LoadStore();
    EXPECT_EQ(saved.ReadValue("WORKSPACE", "NAME"), "Mixed");
    EXPECT_EQ(saved.ReadValue("WORKSPACE", "EXTRA"), "kept?");
    EXPECT_EQ(saved.ReadValue("Sales.qol", "COMMENT"), "the good one");
    EXPECT_EQ(saved.ReadValue("y", "EXTRA"), "no type");
    EXPECT_EQ(saved.ReadValue("NOTES", "TEXT"), "for the team");
    const auto read = clsWorkspaceFile::Read(saved, P("Mixed.qmw"));
    ASSERT_EQ(read.entries.size() + read.unread.size(), 10u);
    EXPECT_EQ(read.entries[0].name, P("Sales.qol"));

    // A name that is the file's own path is the program's: another file gets its own.
    WriteStore(P("Own.qmw"), {{"WORKSPACE", "NAME", P("Own.qmw")}, {"VERSION", "TYPE", "Workspace"}});
    Explorer()->OpenWorkSpace(P("Own.qmw"));
    app.WorkspaceFile.clear();
    dlg->Answers.push_back({P("Other.qmw")});
    ASSERT_TRUE(CallByNameFor<bool>(Explorer(), "SaveWorkSpace"));
    saved.StoreFile(P("Other.qmw"));
    saved.LoadStore();
    EXPECT_EQ(saved.ReadValue("WORKSPACE", "NAME"), P("Other.qmw"));
}

// Without a smart-field database, and none can be made (a data folder that
// takes no file, a full disk), a template library does not open and the
// message names the database and the reason.
void Workspace::ExpectNoDatabase(const QString& data, const Fault& fault, const QStringList& reasons) {
    WriteVexaLib(P("Forms.qtl"), "Forms", "Template Library");
    qputenv("QUILLMAKER_DATA_DIR", data.toUtf8());
    box.shown.clear();
    fault([&] { Explorer()->OpenTmplLib(true, P("Forms.qtl")); });
    qputenv("QUILLMAKER_DATA_DIR", env.DataFolder().toUtf8());
    EXPECT_EQ(app.TmplLibs->Count(), 0);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1) << prompts.join('|').toStdString();
    EXPECT_TRUE(prompts[0].contains("'" + data + "/sf.qms'")) << prompts[0].toStdString();
    EXPECT_TRUE(std::any_of(reasons.begin(), reasons.end(), [&](const QString& r) {
        return prompts[0].contains(r);
    })) << prompts[0].toStdString();
    EXPECT_FALSE(prompts[0].contains("Unknown error")) << prompts[0].toStdString();
}

TEST_F(Workspace, ASmartFieldDatabaseInAReadOnlyDataFolderIsSaidByName) {
    Start();
    const QString data = env.DataFolder() + "/closed";
    QDir().mkpath(data);
    const ReadOnly closed(data);
    if (!closed.Holds())
        GTEST_SKIP() << closed.Why().toStdString();
    ExpectNoDatabase(data, [](const auto& open) { open(); }, {"not permitted", "Permission denied"});
}

class WorkspaceOnAFullDisk : public Workspace, public testing::WithParamInterface<eFullDisk> {};

TEST_P(WorkspaceOnAFullDisk, ASmartFieldDatabaseThatCannotBeMadeIsSaidByName) {
    Start();
    const QString data = env.DataFolder() + "/small";
    FullDisk disk(GetParam(), data, 64 * 1024, 1024);
    if (!disk.Why().isEmpty())
        GTEST_SKIP() << disk.Why().toStdString();
    ExpectNoDatabase(data, [&](const auto& open) { disk.Run(open); }, {"full", "disk I/O error"});
}

TEST_F(Workspace, AFileThatIsNoWorkspaceLeavesANewOne) {
    Start();
    WriteStore(P("Wrong.qmw"), {{"VERSION", "TYPE", "workspace"}});
    {
        QFile damaged(P("Damaged.qmw"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("#Quillmaker store 1\n[VERSION]\nTYPE=Workspace\n");   // cut short
    }
    // Each is reported once: a store of another kind by the message, a damaged one by the log.
    app.WorkspaceFile = P("Before.qmw");
    Explorer()->OpenWorkSpace(P("Wrong.qmw"));
    EXPECT_EQ(Prompts(), QStringList({"'" + P("Wrong.qmw") + "' is not a valid workspace file."}));
    EXPECT_TRUE(app.WorkspaceFile.isEmpty());
    EXPECT_EQ(Explorer()->windowTitle(), "Workspace - New");

    box.shown.clear();
    app.WorkspaceFile = P("Before.qmw");
    Explorer()->OpenWorkSpace(P("Damaged.qmw"));
    EXPECT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(Log().contains("mdcCodeGen_OpenWorkSpace"));
    EXPECT_TRUE(app.WorkspaceFile.isEmpty());

    box.shown.clear();
    Explorer()->OpenWorkSpace(P("Missing.qmw"));
    EXPECT_EQ(Prompts(), QStringList({"Workspace '" + P("Missing.qmw") + "' was not found."}));
    ASSERT_FALSE(dlg->Calls.isEmpty());
    EXPECT_EQ(dlg->Calls.last().DialogTitle, "Open Workspace");
}

TEST_F(Workspace, ANotSavedLibraryKeepsEverythingOpen) {
    Start();
    AnswerPrompt("Sales");
    Explorer()->NewVexaLib();

    // Yes, then the library's save dialog cancelled: nothing closes.
    box.answers = {vbYes};
    EXPECT_FALSE(CallByNameFor<bool>(Explorer(), "CloseAll"));
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
    EXPECT_TRUE(app.VexaLibs->Item("Sales")->Dirty());

    // The workspace's save prompt: Yes with a cancelled save is a cancel, so the frame stays.
    box.shown.clear();
    box.answers = {vbYes};
    EXPECT_EQ(Explorer()->WorkSpaceCheckDirty(), eCheckDirty::Cancelled);
    box.answers = {vbYes};
    EXPECT_FALSE(Close());
    EXPECT_EQ(Prompts().first(), "Do you want to save changes to Workspace 'New'?");

    // Closing the library: Yes and a cancelled save keep it open and changed; No closes it.
    Explorer()->tvwVexa->SelectNode(Explorer()->tvwVexa->Find("Sales"));
    box.shown.clear();
    box.answers = {vbYes};
    CallByName(Explorer(), "CloseVexaLib");
    EXPECT_EQ(Prompts(), QStringList({"Do you want to save changes to Data Object Library 'Sales'?"}));
    EXPECT_TRUE(app.VexaLibs->Item("Sales")->Dirty());
    box.answers = {vbNo};
    CallByName(Explorer(), "CloseVexaLib");
    EXPECT_EQ(app.VexaLibs->Count(), 0);
    EXPECT_TRUE(Libraries(Explorer()->tvwVexa).isEmpty());
}

TEST_F(Workspace, SaveAllAnsweredNoLeavesTheLibraryOpenAndUnchanged) {
    Start();
    AnswerPrompt("Forms");
    Explorer()->NewTmplLib();
    box.answers = {vbNo};
    EXPECT_TRUE(CallByNameFor<bool>(Explorer(), "SaveAll"));
    EXPECT_FALSE(app.TmplLibs->Item("Forms")->Dirty());
    EXPECT_EQ(Libraries(Explorer()->tvwTmpl), QStringList({"Forms"}));
    box.shown.clear();
    EXPECT_TRUE(Explorer()->SaveAll());
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(Workspace, NoAnswersGivenBeforeACancelDoNotHold) {
    Start();
    AnswerPrompt("Alpha");
    Explorer()->NewTmplLib();
    AnswerPrompt("Beta");
    Explorer()->NewTmplLib();
    const QStringList asked = {"Do you want to save changes to Workspace 'New'?",
                               "Do you want to save changes to Template Library 'Alpha'?",
                               "Do you want to save changes to Template Library 'Beta'?"};
    // Leaving the program: No to the workspace and to Alpha, Cancel at Beta.
    box.answers = {vbNo, vbNo, vbCancel};
    EXPECT_FALSE(Close());
    EXPECT_EQ(Prompts(), asked);
    EXPECT_TRUE(app.WorkspaceDirty);
    EXPECT_TRUE(app.TmplLibs->Item("Alpha")->Dirty());
    EXPECT_TRUE(app.TmplLibs->Item("Beta")->Dirty());
    box.shown.clear();
    box.answers = {vbNo, vbNo, vbCancel};
    EXPECT_FALSE(Close());
    EXPECT_EQ(Prompts(), asked);

    // New Workspace the same way.
    box.shown.clear();
    box.answers = {vbNo, vbNo, vbCancel};
    app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool("ID_NewWorkSpace"));
    EXPECT_EQ(Prompts(), asked);
    EXPECT_TRUE(app.WorkspaceDirty);
    EXPECT_TRUE(app.TmplLibs->Item("Alpha")->Dirty());
}

TEST_F(Workspace, SaveWorkspaceRefusesAFolderThatIsNotThere) {
    Start();
    dlg->Answers.push_back({P("missing/Work.qmw")});
    dlg->Answers.push_back({P("Work.qmw")});
    app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool("ID_SaveWorkSpace"));
    EXPECT_EQ(Prompts(), QStringList{"The folder '" + P("missing") + "' does not exist. Check the path and try again."});
    EXPECT_EQ(dlg->Calls.size(), 2);
    EXPECT_EQ(app.WorkspaceFile, P("Work.qmw"));
    EXPECT_TRUE(QFile::exists(P("Work.qmw")));
    EXPECT_EQ(Log(), "");
}

// A workspace whose save fails says so, naming the file and the reason, and
// logs it; the file it was to replace stays whole and the workspace stays
// changed. Under a file-size limit, on a full disk, as a read-only file and
// in a read-only folder.
void Workspace::ExpectSaveFails(const QString& folder, const Fault& fault, const QString& reason) {
    // Entries the program keeps without opening them make the file large.
    QList<QStringList> values = {{"VERSION", "TYPE", "Workspace"}};
    for (int n = 1; n <= 40; ++n) {
        const QString entry = QString("Kept entry number %1 with a long name.qol").arg(n);
        values.append({"FILES", QString("FILE%1").arg(n), entry});
        values.append({entry, "TYPE", "9"});
    }
    QDir().mkpath(folder);
    const QString file = folder + "/Work.qmw";
    WriteStore(file, values);
    Explorer()->OpenWorkSpace(file);
    ASSERT_EQ(app.WorkspaceFile, file);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    app.WorkspaceDirty = true;
    box.shown.clear();
    QFile::remove(AppPaths::ErrorLogPath());

    bool saved = true;
    fault([&] { saved = CallByNameFor<bool>(Explorer(), "SaveWorkSpace"); });
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_FALSE(saved);
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1) << prompts.join('|').toStdString();
    EXPECT_TRUE(prompts[0].contains(file)) << prompts[0].toStdString();
    EXPECT_TRUE(prompts[0].contains(reason)) << prompts[0].toStdString();
    EXPECT_FALSE(prompts[0].contains("Unknown error")) << prompts[0].toStdString();
    EXPECT_TRUE(Log().contains("mdcCodeGen_SaveWorkSpace")) << Log().toStdString();
    EXPECT_TRUE(app.WorkspaceDirty);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    old.close();
    QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.removeAll("filler");
    EXPECT_EQ(entries, QStringList{"Work.qmw"});
}

TEST_P(WorkspaceOnAFullDisk, AFailedSaveSaysWhyAndLeavesTheOldFileWhole) {
    Start();
    FullDisk disk(GetParam(), Dir() + "/full", 64 * 1024, 1024);
    if (!disk.Why().isEmpty())
        GTEST_SKIP() << disk.Why().toStdString();
    ExpectSaveFails(
        Dir() + "/full", [&](const auto& save) { disk.Run(save); }, disk.Reason());
}

INSTANTIATE_TEST_SUITE_P(, WorkspaceOnAFullDisk,
                         testing::Values(eFullDisk::FileSizeLimit, eFullDisk::SmallDisk), FullDiskName);

TEST_F(Workspace, AFailedSaveOfAReadOnlyFileOrFolderSaysWhyAndLeavesTheOldFileWhole) {
    Start();
    for (const bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only file");
        const QString folder = Dir() + (wholeFolder ? "/rofolder" : "/rofile");
        // The reason depends on the way (permission bits, immutable attribute, read-only mount).
        ExpectSaveFails(
            folder,
            [&](const auto& save) {
                const ReadOnly readOnly(wholeFolder ? folder : app.WorkspaceFile);
                if (!readOnly.Holds()) {
                    GTEST_SKIP() << readOnly.Why().toStdString();
                }
                save();
            },
            QString());
        if (IsSkipped() || HasFatalFailure())
            return;
    }
}

} // namespace

namespace {
QString StoredName(const QString& file) {
    clsStore st;
    st.StoreFile(file);
    st.LoadStore();
    return st.ReadValue("WORKSPACE", "NAME");
}
} // namespace

// The name a workspace file was given stays with that file: saved back to it,
// the file keeps it; saved as another file, the new file names itself.
TEST_F(Workspace, SaveWorkspaceAsWritesTheNewFilesOwnName) {
    Start();
    WriteVexaLib(P("Sales.qol"), "Sales");
    WriteStore(P("Shop.qmw"), {{"WORKSPACE", "NAME", "Fruit Shop.qmw"}, {"VERSION", "TYPE", "Workspace"},
                               {"FILES", "FILE1", "Sales.qol"}, {"Sales.qol", "TYPE", "1"}});
    Explorer()->OpenWorkSpace(P("Shop.qmw"));
    ASSERT_EQ(app.WorkspaceFile, P("Shop.qmw"));
    EXPECT_TRUE(CallByNameFor<bool>(Explorer(), "SaveWorkSpace"));
    EXPECT_EQ(StoredName(P("Shop.qmw")), "Fruit Shop.qmw");

    dlg->Answers = {{P("ws2.qmw")}};
    app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool("ID_SaveWorkSpaceAs"));
    ASSERT_EQ(app.WorkspaceFile, P("ws2.qmw"));
    EXPECT_EQ(StoredName(P("ws2.qmw")), P("ws2.qmw"));
    EXPECT_TRUE(CallByNameFor<bool>(Explorer(), "SaveWorkSpace"));
    EXPECT_EQ(StoredName(P("ws2.qmw")), P("ws2.qmw"));
    EXPECT_EQ(StoredName(P("Shop.qmw")), "Fruit Shop.qmw");
    EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
}

// What is there but leads to no regular file (a FIFO, a link to a device, a
// folder, two links naming each other) is said to be so where a missing file
// is "not found", and the open dialog comes again. A FIFO is never opened:
// nothing waits for a writer.
TEST_F(Workspace, WhatIsThereButIsNoFileIsSaidForWhatItIs) {
    Start();
    ASSERT_EQ(::mkfifo(QFile::encodeName(P("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", P("zero")));
    ASSERT_TRUE(QDir().mkdir(P("folder")));
    ASSERT_TRUE(QFile::link(P("loop2"), P("loop1")));
    ASSERT_TRUE(QFile::link(P("loop1"), P("loop2")));
    const struct {
        const char* command;
        const char* dialogTitle;
    } openers[] = {
        {"ID_OpenWorkSpace", "Open Workspace"},
        {"ID_OpenDataObjectLibrary", "Open Data Object Library"},
        {"ID_OpenTemplateLibrary", "Open Template Library"},
    };
    for (const auto& opener : openers) {
        for (const char* name : {"fifo", "zero", "folder", "loop1"}) {
            SCOPED_TRACE(std::string(opener.command) + " " + name);
            box.shown.clear();
            dlg->Calls.clear();
            dlg->Answers = {{P(name)}};   // then cancelled
            Click(opener.command);
            EXPECT_EQ(Prompts(), QStringList{"The file " + P(name) + " is not a regular file."});
            ASSERT_EQ(dlg->Calls.size(), 2);
            EXPECT_EQ(dlg->Calls[1].DialogTitle, opener.dialogTitle);
        }
    }
    EXPECT_EQ(app.VexaLibs->Count() + app.TmplLibs->Count(), 0);
}

// A workspace, a library or an item file saved as UTF-16 (a text editor's
// "Unicode") is refused with that reason, as text that is not UTF-8 is.
TEST_F(Workspace, AFileSavedAsUtf16IsRefusedWithTheReason) {
    Start();
    const auto utf16 = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = encode(QString::fromUtf8(f.readAll()));
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const QString why = QStringLiteral("The file %1 is UTF-16 text; save it as UTF-8.");
    const struct {
        const char* file;   // the one saved as UTF-16
        const char* command;
        const char* chosen;
        QString prompt;     // %1 is the file
    } cases[] = {
        {"Work.qmw", "ID_OpenWorkSpace", "Work.qmw", "321-" + why + "\r\n"},
        {"Sales.qol", "ID_OpenDataObjectLibrary", "Sales.qol", "321-" + why + "\r\n"},
        {"Orders.qmd", "ID_OpenDataObjectLibrary", "Sales.qol",
         why + " Do you want to continue loading library Sales?"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString folder = P(QString::number(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto at = [&](const QString& name) { return folder + u'/' + name; };
        WriteStore(at("Orders.qmd"), {{"VERSION", "TYPE", "Data Object"}, {"DATAOBJECT", "NAME", "Orders"}});
        WriteStore(at("Sales.qol"), {{"VERSION", "TYPE", "Data Object Library"},
                                     {"LIBRARY", "NAME", "Sales"},
                                     {"LIBRARY", "FILE1", "Orders.qmd"}});
        WriteStore(at("Work.qmw"), {{"VERSION", "TYPE", "Workspace"},
                                    {"FILES", "FILE1", "Sales.qol"},
                                    {"Sales.qol", "TYPE", "1"}});
        utf16(at(c.file));
        box.shown.clear();
        box.answers = {vbYes};   // an item's question: go on loading the library
        dlg->Answers = {{at(c.chosen)}};
        Click(c.command);
        EXPECT_EQ(Prompts(), QStringList{c.prompt.arg(at(c.file))});
        if (const auto sales = app.VexaLibs->Item("Sales")) {
            EXPECT_EQ(sales->Vexas()->Count(), 0);
        }
        CallByNameFor<bool>(Explorer(), "CloseAll");
    }
}

// The examples saved with lines ended by CR alone (as old Mac editors save)
// or by CR LF open as they do as shipped.
TEST_F(Workspace, TheExamplesWithOtherLineEndsOpenAsShipped) {
    Start();
    const QStringList stores = {"*.qmw", "*.qol", "*.qtl", "*.qmd", "*.qmt"};
    // What the open workspace holds: its libraries, their items, and each template's text.
    const auto opened = [&] {
        QStringList out;
        for (const auto& lib : *app.VexaLibs)
            for (const auto& v : *lib->Vexas())
                out << lib->Name() + u'|' + v->Name();
        for (const auto& lib : *app.TmplLibs)
            for (const auto& t : *lib->Tmpls())
                out << lib->Name() + u'|' + t->Name() + u'|' + t->Text();
        out << QString::number(app.DBs->Count());
        return out;
    };
    const struct {
        const char* form;
        QByteArray lineEnd;
    } forms[] = {{"LF", "\n"}, {"CR", "\r"}, {"CR LF", "\r\n"}};
    QStringList shipped;
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const QString folder = P(QString::fromLatin1(f.form));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QFileInfo& e : QDir(QStringLiteral(QM_EXAMPLES)).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(e.filePath(), folder + u'/' + e.fileName()));
        for (const QFileInfo& e : QDir(folder).entryInfoList(stores, QDir::Files)) {
            QFile file(e.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const QByteArray bytes = file.readAll().replace("\n", f.lineEnd);
            ASSERT_TRUE(file.seek(0));
            file.write(bytes);
        }
        box.shown.clear();
        dlg->Answers = {{folder + "/Fruit Shop.qmw"}};
        Click("ID_OpenWorkSpace");
        EXPECT_TRUE(box.shown.isEmpty()) << Prompts().join('|').toStdString();
        EXPECT_EQ(app.WorkspaceFile, folder + "/Fruit Shop.qmw");
        if (shipped.isEmpty()) {
            shipped = opened();
            EXPECT_EQ(shipped.size(), 3 + 3 + 1) << shipped.join('|').toStdString();
        } else {
            EXPECT_EQ(opened(), shipped);
        }
    }
}
