// The dispatcher's routing: each row's focus rule and target, the composite
// sequences, the window, help and printer commands, the main frame's tool
// state, the drop-downs, the hover text and the deferred context menus. The
// explorer's members and the document windows are recording stand-ins.

#include "CodeView.h"
#include "CommandTargets.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsMRU.h"
#include "clsPrinter.h"
#include "clsRegSettings.h"
#include "clsWindowMenu.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "frmHelp.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// GoogleTest finds PrintTo through the namespace of the argument's type, so these two stand in the
// global namespace beside QString and not in the unnamed one below. Without them a failed
// comparison would list a string character by character.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Each entry gets its own quotes, so that two short entries cannot be mistaken for one that
// contains a blank.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '"' << l.join("\" \"").toStdString() << '"'; }

namespace {

// The explorer's commands; each call is written down.
class RecordingExplorer : public QObject, public ExplorerActions {
    Q_OBJECT
public:
    // Calls in the order they came, arguments included. Tests compare the whole list, so an extra
    // call fails as surely as a missing one; they clear it after a set-up that may itself add
    // entries.
    QStringList calls;
    // The answer WorkSpaceCheckDirty gives, kept as a plain number so that a case table can list
    // it.
    qint32 checkDirty = 0;
    // Both steps succeed unless a test says otherwise; false makes the step refuse.
    bool saveAll = true, closeAll = true;
    QString fileDuringSave, savedAs;   // what SaveWorkSpace saw, and the file it writes (none: cancelled)

    void NewVexaLib() override { calls << "NewVexaLib"; }
    void NewTmplLib() override { calls << "NewTmplLib"; }
    void NewVexa() override { calls << "NewVexa"; }
    void NewTmpl() override { calls << "NewTmpl"; }
    void AddVexa() override { calls << "AddVexa"; }
    void AddTmpl() override { calls << "AddTmpl"; }
    void OpenVexaLib(bool store, QString name) override { calls << Args("OpenVexaLib", store, name); }
    void OpenTmplLib(bool store, QString name) override { calls << Args("OpenTmplLib", store, name); }
    void OpenAccess(bool store, QString name) override { calls << Args("OpenAccess", store, name); }
    // The connect text follows the closing bracket after a comma, so a call with no name and no
    // connect text reads "OpenODBC(True,),".
    void OpenODBC(bool store, QString name, QString connect) override {
        calls << Args("OpenODBC", store, name) + "," + connect;
    }
    void OpenWorkSpace(QString name) override { calls << "OpenWorkSpace(" + name + ")"; }
    // Plays the save dialog. The workspace file is noted before it is changed, which shows what
    // name the command left in place for the save. An empty savedAs acts as Cancel: the file stays
    // as it is and the result is false.
    bool SaveWorkSpace() override {
        calls << "SaveWorkSpace";
        fileDuringSave = App().WorkspaceFile;
        if (!savedAs.isEmpty())
            App().WorkspaceFile = savedAs;
        return !savedAs.isEmpty();
    }
    eCheckDirty WorkSpaceCheckDirty() override {
        calls << "WorkSpaceCheckDirty";
        return static_cast<eCheckDirty>(checkDirty);
    }
    bool SaveAll() override {
        calls << "SaveAll";
        return saveAll;
    }
    bool CloseAll() override {
        calls << "CloseAll";
        return closeAll;
    }
    void ClearWorkspace() override { calls << "ClearWorkspace"; }
    void ShowWorkSpace() override { calls << "ShowWorkSpace"; }
    void CloseVexaLib() override { calls << "CloseVexaLib"; }
    void CloseTmplLib() override { calls << "CloseTmplLib"; }
    void CloseDatabase() override { calls << "CloseDatabase"; }
    void RemoveItem() override { calls << "RemoveItem"; }
    void SaveItemAs() override { calls << "SaveItemAs"; }
    void ShowDBProps() override { calls << "ShowDBProps"; }
    // The key is part of the entry because commands open the selected node by passing Enter, 13,
    // to the tree's key handler.
    int tvwVexa_KeyPress(int key) override {
        calls << QString("tvwVexa_KeyPress(%1)").arg(key);
        return 0;
    }
    int tvwTmpl_KeyPress(int key) override {
        calls << QString("tvwTmpl_KeyPress(%1)").arg(key);
        return 0;
    }
    void ToolBarStatus() override { calls << "ToolBarStatus"; }

private:
    // Builds an entry such as "OpenAccess(True,)" for store = true and an empty name, the form the
    // expected texts use.
    static QString Args(const char* name, bool store, const QString& file) {
        return QString("%1(%2,%3)").arg(QLatin1String(name), store ? "True" : "False", file);
    }
};

// A document window as the commands see it: its kind, its library and item,
// its changed flag and the members the commands call, with its text box.
class RecordingDocument : public QWidget, public DocumentWindow {
    Q_OBJECT
public:
    // The kind is matched by text: "mdcTmpl" and "mdcCode" are recognised and anything else
    // becomes a data-object window. A code window gets a real CodeView; the other two share a
    // QTextEdit named "txtTmpl".
    RecordingDocument(const char* kind, QString lib, QString item, bool dirty)
        : m_lib(std::move(lib)), m_item(std::move(item)), m_dirty(dirty) {
        tmpl = QString(kind) == "mdcTmpl";
        const bool code = QString(kind) == "mdcCode";
        m_kind = tmpl ? eFocusWindow::Tmpl : code ? eFocusWindow::Code : eFocusWindow::Vexa;
        text = code ? static_cast<QWidget*>(new CodeView(this)) : new QTextEdit(this);
        text->setObjectName(code ? "txtCode" : "txtTmpl");
    }
    // The control FocusDocument gives the keys to. It is a child of this widget and is deleted
    // with it.
    QWidget* text;
    QStringList calls;

    QString LibraryName() const override { return m_lib; }
    QString ItemName() const override { return m_item; }
    bool Dirty() const override { return m_dirty; }
    // Writes a different name for each kind, so a test can see that the right sort of editor was
    // saved. A code window would also write "SaveVexa".
    bool Save() override {
        calls << (tmpl ? "SaveTmpl" : "SaveVexa");
        return true;
    }
    void SaveItemAs() override { calls << "SaveItemAs"; }
    void RemoveItem() override { calls << "RemoveItem"; }
    void ShowProperties() override { calls << "ShowProperties"; }
    void ToolBarStatus() override { calls << "ToolBarStatus"; }
    eFocusWindow DocumentKind() const override { return m_kind; }

private:
    QString m_lib, m_item;
    bool m_dirty;
    bool tmpl = false;
    eFocusWindow m_kind;
};

// The printer's set-up dialog answered from the test.
class RecordingPrinter : public clsPrinter {
public:
    using clsPrinter::clsPrinter;
    int setups = 0;
    QStringList asked;   // the titles of the print dialogs, each cancelled

protected:
    // Counts the request and answers as if the user had cancelled, so no system dialog blocks the
    // test.
    bool AskSetup(QPrinter&) override {
        ++setups;
        return false;
    }
    // Returning false stops the job at the dialog; the title is enough to tell what would have
    // been printed.
    bool AskPrint(QPrinter&, const QString& title, bool, bool&) override {
        asked << title;
        return false;
    }
};

// The main frame and the explorer as start-up leaves them, with the shared
// lists, the recording explorer standing in for the explorer's members, and
// one library with one item on each of the data-object and template trees.
class Routing : public ::testing::Test {
protected:
    // The order matters. The MRU list is built on the settings object, and the printer and the
    // explorer both take the main form, so each follows what it needs. The trees are filled only
    // after the explorer's Form_Load, because the code hangs its nodes below the root item that
    // exists by then.
    Routing() {
        app.RegSettings = std::make_shared<clsRegSettings>();
        app.MRUList = std::make_shared<clsMRU>(app.RegSettings);
        app.WindowMenu = std::make_shared<clsWindowMenu>();
        app.VexaLibs = std::make_shared<colVexaLibs>();
        app.TmplLibs = std::make_shared<colTmplLibs>();
        app.MainForm = new mdfMain();
        app.Printer = std::make_shared<RecordingPrinter>(app.MainForm);
        app.MainForm->Form_Load();
        app.Explorer = new mdcCodeGen(app.MainForm);
        app.Explorer->Form_Load();
        // Set after the real explorer has loaded, so from here on the commands reach the recorder.
        // The real one still supplies the trees, the tabs and the window.
        CommandTargets::setExplorer(&explorer);
        for (QTreeWidget* tree : {Explorer()->tvwVexa, Explorer()->tvwDB, Explorer()->tvwTmpl}) {
            // Both items are owned by the node they are built on. Every tree gets the same two
            // names, so a command that picks the wrong tree cannot be noticed by name but by the
            // call it makes.
            auto* lib = new QTreeWidgetItem(tree->topLevelItem(0), {"Orders"});
            new QTreeWidgetItem(lib, {"Customer"});
        }
        Frame()->show();
        Explorer()->Window()->show();
        QApplication::setActiveWindow(Frame());
        // Focus is only given to widgets of the active window, and most tests here depend on
        // focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    // Open pop-ups go first, while the frame still exists. The explorer pointer is cleared because
    // it refers to a member of this fixture that is about to be destroyed, and Abandon then runs
    // with nothing pointing at the recorder.
    ~Routing() override {
        CloseMenus();
        CommandTargets::setExplorer(nullptr);
        app.Abandon();
    }

    mdfMain* Frame() const { return app.MainForm; }
    mdcCodeGen* Explorer() const { return app.Explorer; }
    TRDunmere* Bars() const { return Frame()->tlbCodeGen; }
    QString Status() const { return Frame()->staPanel1->text(); }

    // Calls the frame's click handler directly instead of pressing a button, so the focus a test
    // has set up is still in place when the command looks at it.
    void Click(const QString& id) { Frame()->tlbCodeGen_ToolClick(Bars()->Tool(id)); }

    // Tabs count from 1 as in the explorer: 1 data objects, 2 databases, 3 templates. Any other
    // number would read outside the array.
    QTreeWidget* Tree(int tab) const {
        QTreeWidget* trees[] = {Explorer()->tvwVexa, Explorer()->tvwDB, Explorer()->tvwTmpl};
        return trees[tab - 1];
    }
    // Explorer focus on a tab's tree, with no node (0), the root (1), the library (2) or the item (3) selected.
    void Activate() {
        // A pop-up or another top-level window from an earlier step may have taken the activation;
        // without it setFocus would not give the widget the keys.
        if (QApplication::activeWindow() != Frame()) {
            QApplication::setActiveWindow(Frame());
            EXPECT_TRUE(QTest::qWaitForWindowActive(Frame()));
        }
    }
    // Selects a node by depth and gives its tree the keys. The tab is switched first, since a tree
    // on a hidden page cannot take the focus, and the events are processed so that the focus
    // change has arrived before the command runs.
    void FocusTree(int tab, int depth) {
        Activate();
        Explorer()->setSelectedTab(tab);
        QTreeWidget* tree = Tree(tab);
        QTreeWidgetItem* node = nullptr;
        if (depth >= 1)
            node = tree->topLevelItem(0);
        // Walks down first children: depth 3 takes two steps, from the root to the library and on
        // to the item. Depth 0 leaves node null, which clears the current item.
        for (int d = 2; d <= depth; ++d)
            node = node->child(0);
        tree->setCurrentItem(node);
        tree->setFocus();
        QApplication::processEvents();
    }
    // Puts a recording document into the MDI area. The subwindow becomes its parent, so tests
    // remove a document by deleting doc->parentWidget(), which takes the document along. The item
    // name also serves as the window title.
    RecordingDocument* OpenDocument(const char* kind, const QString& lib = "Orders", const QString& item = "Customer",
                                    bool dirty = false) {
        auto* doc = new RecordingDocument(kind, lib, item, dirty);
        QMdiSubWindow* sub = Frame()->mdiArea->addSubWindow(doc);
        sub->setWindowTitle(item);
        sub->show();
        return doc;
    }
    // The subwindow is activated before the text box gets the focus, because activation can itself
    // move the focus to another child.
    void FocusDocument(RecordingDocument* doc) {
        Activate();
        Frame()->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
        doc->text->setFocus();
        QApplication::processEvents();
    }
    // The pop-up menu open now, by its ID; empty when none is.
    static QString OpenMenu() {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->objectName() : QString();
    }
    // A label edit is open on the tree.
    static bool Editing(const QTreeWidget* tree) {
        // Qt places an item's editor inside the tree's viewport. A closed editor may remain there
        // until its deferred deletion, so only a visible one counts.
        for (const QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return true;
        return false;
    }
    // Loops because pop-ups can be nested: closing the top one may uncover another. The events
    // processed afterwards let closing handlers run before the next check.
    static void CloseMenus() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QApplication::processEvents();
    }

    TempSurroundings env;
    ScriptedMsgBox box;
    clsApp app;
    RecordingExplorer explorer;
};

} // namespace

// Each row whose target depends on the focus, with the focus it is given and
// what it calls: on the explorer, on the focused document ("doc:"), or the
// pop-up menu it opens ("menu:").
TEST_F(Routing, FocusDependentRowsReachTheirTargets) {
    // Tab focuses an explorer tree, Doc opens a document and focuses its text box, and FrameItself
    // focuses the empty MDI area.
    enum Where { Tab, Doc, FrameItself };
    struct Case {
        const char* id;
        Where where;
        int tab;           // Tab: the tab; Doc: unused
        int depth;         // Tab: 0 no node, 1 root, 2 library, 3 item
        const char* kind;  // Doc: the window kind
        // Everything seen, joined by blanks: explorer calls first, then document calls, then the
        // open menu. "ShowWorkSpace menu:ID_mnuNew" means that the explorer was shown and the menu
        // opened; an empty text means that nothing happened.
        QString expected;
    } cases[] = {
        {"ID_New", Tab, 1, 1, nullptr, "NewVexaLib"},
        {"ID_New", Tab, 1, 0, nullptr, "NewVexaLib"},
        {"ID_New", Tab, 1, 2, nullptr, "NewVexa"},
        {"ID_New", Tab, 1, 3, nullptr, "NewVexa"},
        {"ID_New", Tab, 2, 2, nullptr, "menu:ID_mnuNew"},
        {"ID_New", Tab, 3, 1, nullptr, "NewTmplLib"},
        {"ID_New", Tab, 3, 3, nullptr, "NewTmpl"},
        {"ID_New", Doc, 0, 0, "mdcTmpl", "menu:ID_mnuNew"},
        {"ID_New", FrameItself, 0, 0, nullptr, "ShowWorkSpace menu:ID_mnuNew"},
        {"ID_Open", Tab, 1, 3, nullptr, "tvwVexa_KeyPress(13)"},
        {"ID_Open", Tab, 1, 2, nullptr, "menu:ID_mnuOpen"},
        {"ID_Open", Tab, 2, 3, nullptr, "menu:ID_mnuOpen"},
        {"ID_Open", Tab, 3, 3, nullptr, "tvwTmpl_KeyPress(13)"},
        {"ID_Open", Doc, 0, 0, "mdcVexa", "menu:ID_mnuOpen"},
        {"ID_DDRemove", Tab, 1, 1, nullptr, "menu:ID_mnuRemove"},
        {"ID_DDRemove", Tab, 1, 3, nullptr, "CloseVexaLib"},
        {"ID_DDRemove", Tab, 2, 2, nullptr, "CloseDatabase"},
        {"ID_DDRemove", Tab, 3, 2, nullptr, "CloseTmplLib"},
        {"ID_DDRemove", Doc, 0, 0, "mdcVexa", "doc:RemoveItem"},
        {"ID_DDRemove", Doc, 0, 0, "mdcTmpl", "doc:RemoveItem"},
        {"ID_RemoveLibrary", Tab, 1, 1, nullptr, ""},   // no menu of its own
        {"ID_RemoveLibrary", Tab, 3, 3, nullptr, "CloseTmplLib"},
        {"ID_RemoveDataObject", Tab, 1, 3, nullptr, "RemoveItem"},
        {"ID_RemoveDataObject", Doc, 0, 0, "mdcVexa", "doc:RemoveItem"},
        {"ID_RemoveDataObject", Doc, 0, 0, "mdcTmpl", ""},
        {"ID_RemoveTemplate", Doc, 0, 0, "mdcTmpl", "doc:RemoveItem"},
        {"ID_RemoveDataObjectLibrary", Doc, 0, 0, "mdcTmpl", "CloseVexaLib"},
        {"ID_RemoveTemplateLibrary", Tab, 2, 2, nullptr, "CloseTmplLib"},
        {"ID_Properties", Tab, 3, 3, nullptr, "ShowDBProps"},
        {"ID_Properties", Doc, 0, 0, "mdcVexa", "doc:ShowProperties"},
        {"ID_Properties", Doc, 0, 0, "mdcCode", ""},
        {"ID_Save", Doc, 0, 0, "mdcVexa", "doc:SaveVexa"},
        {"ID_Save", Doc, 0, 0, "mdcTmpl", "doc:SaveTmpl"},
        {"ID_SaveAs", Doc, 0, 0, "mdcTmpl", "doc:SaveItemAs"},
        {"ID_SaveAs", Tab, 1, 2, nullptr, "SaveItemAs"},
        {"ID_SaveAs", Tab, 2, 2, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 tab %2 depth %3 %4").arg(c.id).arg(c.tab).arg(c.depth).arg(c.kind).toStdString());
        // The recorder lives as long as the test, so each case has to start with an empty list.
        explorer.calls.clear();
        RecordingDocument* doc = nullptr;
        if (c.where == Tab)
            FocusTree(c.tab, c.depth);
        else if (c.where == Doc)
            FocusDocument(doc = OpenDocument(c.kind));
        else {
            Activate();
            // Focus on the MDI area belongs to neither the explorer nor a document, which is the
            // case where the command has to show the explorer first.
            Frame()->mdiArea->setFocus();
        }
        Click(c.id);
        QStringList seen = explorer.calls;
        // Document calls get a prefix because names such as RemoveItem and SaveItemAs exist on
        // both sides, and the case has to tell which one was reached.
        if (doc)
            for (const QString& call : doc->calls)
                seen << "doc:" + call;
        if (!OpenMenu().isEmpty())
            seen << "menu:" + OpenMenu();
        EXPECT_EQ(seen.join(' '), c.expected);
        // No command may leave a text in the status panel.
        EXPECT_EQ(Status(), "");
        // The menu has to go before the next case, which would otherwise find it still open and
        // report it as its own. The document goes for the same reason: it could be taken for a
        // target.
        CloseMenus();
        if (doc)
            delete doc->parentWidget();
    }
}

TEST_F(Routing, RowsWithOneTargetCallItWhateverTheFocus) {
    // "OpenAccess(True,)" stands for store = true with an empty name, that is, no file given in
    // advance.
    const std::pair<const char*, const char*> rows[] = {
        {"ID_AddDataObject", "AddVexa"},
        {"ID_AddTemplate", "AddTmpl"},
        {"ID_NewDataObject", "NewVexa"},
        {"ID_NewDataObjectLibrary", "NewVexaLib"},
        {"ID_NewTemplate", "NewTmpl"},
        {"ID_NewTemplateLibrary", "NewTmplLib"},
        {"ID_OpenAccessDatabase", "OpenAccess(True,)"},
        {"ID_OpenODBCDatabase", "OpenODBC(True,),"},
        {"ID_ViewDataObject", "tvwVexa_KeyPress(13)"},
        {"ID_ViewTemplate", "tvwTmpl_KeyPress(13)"},
        {"ID_OpenDataObjectLibrary", "OpenVexaLib(True,)"},
        {"ID_ExistDataObjectLibrary", "OpenVexaLib(True,)"},
        {"ID_OpenTemplateLibrary", "OpenTmplLib(True,)"},
        {"ID_ExistTemplateLibrary", "OpenTmplLib(True,)"},
        {"ID_OpenWorkSpace", "OpenWorkSpace()"},
        {"ID_RemoveDatabase", "CloseDatabase"},
        {"ID_WorkSpaceExplorer", "ShowWorkSpace"},
        {"ID_SaveWorkSpace", "SaveWorkSpace"},
    };
    // A generated-code window holds the focus throughout. It has no library or tree node of its
    // own, so a row that wrongly depended on the focus would not reach the target listed here.
    FocusDocument(OpenDocument("mdcCode"));
    for (const auto& [id, call] : rows) {
        explorer.calls.clear();
        Click(id);
        EXPECT_EQ(explorer.calls, QStringList{call}) << id;
    }
}

TEST_F(Routing, WithoutAnActiveControlTheGuardShowsTheExplorerAndFocusCommandsDoNothing) {
    // Takes the focus from whatever control start-up gave it to. The assertion below makes sure
    // that none has it, since the guard would not be reached otherwise.
    if (QWidget* w = QApplication::focusWidget())
        w->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    for (const char* id : {"ID_New", "ID_Open", "ID_DDRemove", "ID_Rename", "ID_Save", "ID_SaveAs"}) {
        explorer.calls.clear();
        Click(id);
        // Showing the explorer is the one call made; the command itself then ends without a target
        // or a menu.
        EXPECT_EQ(explorer.calls, QStringList{"ShowWorkSpace"}) << id;
        EXPECT_EQ(OpenMenu(), "") << id;
    }
}

TEST_F(Routing, AGeneratedCodeWindowClosesOnRemove) {
    RecordingDocument* code = OpenDocument("mdcCode");
    // A QPointer because closing may delete the subwindow or only hide it. It turns null on
    // deletion, and the check below accepts either outcome.
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(code->parentWidget());
    FocusDocument(code);
    Click("ID_DDRemove");
    EXPECT_TRUE(!sub || !sub->isVisible());
    // The window closes by itself: nothing is asked of the explorer, since generated code is no
    // item of a library.
    EXPECT_TRUE(explorer.calls.isEmpty());
}

// The command is a chain in which each step runs only if the one before allowed it. Answer 2 stops
// at the question, a false SaveAll stops before CloseAll, and a false CloseAll stops before the
// workspace is cleared. With 0 and two successes all five calls are made.
TEST_F(Routing, NewWorkspaceStopsWhereAStepRefuses) {
    struct Case {
        qint32 checkDirty;
        bool saveAll, closeAll;
        QStringList expected;
    } cases[] = {
        {2, true, true, {"WorkSpaceCheckDirty"}},
        {7, false, true, {"WorkSpaceCheckDirty", "SaveAll"}},
        {6, true, false, {"WorkSpaceCheckDirty", "SaveAll", "CloseAll"}},
        {0, true, true, {"WorkSpaceCheckDirty", "SaveAll", "CloseAll", "ClearWorkspace", "ShowWorkSpace"}},
    };
    for (const Case& c : cases) {
        FocusTree(2, 2);
        // Cleared after the focus change, so that calls caused by moving the focus do not count as
        // steps of the command.
        explorer.calls.clear();
        explorer.checkDirty = c.checkDirty;
        explorer.saveAll = c.saveAll;
        explorer.closeAll = c.closeAll;
        Click("ID_NewWorkSpace");
        EXPECT_EQ(explorer.calls, c.expected) << c.checkDirty;
    }
}

TEST_F(Routing, RefreshReloadsTheFileOrSaysItCannot) {
    const QString unable = "Quillmaker is unable to refresh an unsaved workspace!";
    struct Case {
        qint32 answer;
        QString file;
        QStringList calls;
        bool message, dirtyAfter;
    } cases[] = {
        {0, "/w/a.qmw", {"WorkSpaceCheckDirty", "OpenWorkSpace(/w/a.qmw)"}, false, false},
        {6, "/w/a.qmw", {"WorkSpaceCheckDirty", "OpenWorkSpace(/w/a.qmw)"}, false, false},
        {2, "/w/a.qmw", {"WorkSpaceCheckDirty"}, true, false},
        {7, "/w/a.qmw", {"WorkSpaceCheckDirty", "OpenWorkSpace(/w/a.qmw)"}, false, false},
        {7, "  ", {"WorkSpaceCheckDirty"}, true, true},
    };
    // Answer 2 reloads nothing and shows the message even though a file is named. With 0, 6 or 7 a
    // named file is opened again. A name of blanks alone counts as no file, so the last row also
    // ends in the message.
    for (const Case& c : cases) {
        explorer.calls.clear();
        box.shown.clear();
        explorer.checkDirty = c.answer;
        app.WorkspaceFile = c.file;
        // Starts out false in each case, so the true expected in the last row can only have been
        // set by the command.
        app.WorkspaceDirty = false;
        Click("ID_RefreshWorkSpace");
        EXPECT_EQ(explorer.calls, c.calls) << c.answer;
        // An assertion and not an expectation, because the lines below index the list.
        ASSERT_EQ(box.shown.size(), c.message ? 1 : 0) << c.answer;
        if (c.message) {
            EXPECT_EQ(box.shown[0].prompt, unable);
            EXPECT_EQ(box.shown[0].buttons, vbInformation | vbOKOnly);
        }
        EXPECT_EQ(app.WorkspaceDirty, c.dirtyAfter) << c.answer;
    }
}

TEST_F(Routing, SaveWorkspaceAsAsksForANameAndKeepsTheOldOneWhenCancelled) {
    FocusTree(1, 1);
    app.WorkspaceFile = "/w/old.qmw";
    Click("ID_SaveWorkSpaceAs");   // cancelled: SaveWorkSpace writes nothing
    // The command empties the file name before it calls SaveWorkSpace, which makes the save ask
    // for one. When that returns false the old name has to come back, as the next line checks.
    EXPECT_EQ(explorer.fileDuringSave, "");
    EXPECT_EQ(app.WorkspaceFile, "/w/old.qmw");
    explorer.savedAs = "/w/new.qmw";
    Click("ID_SaveWorkSpaceAs");
    EXPECT_EQ(app.WorkspaceFile, "/w/new.qmw");
}

// Save and Save As on an item node go to the changed editor of that item in
// that library, not to one of another library whose item has the same name.
TEST_F(Routing, SaveOnAnItemNodeTakesTheChangedEditorOfThatLibrary) {
    // Four windows that share the item name and differ from the wanted one in a single respect:
    // another library, no changes, or another kind. Matching on too little would send the command
    // to one of them.
    RecordingDocument* other = OpenDocument("mdcVexa", "Archive", "Customer", true);
    RecordingDocument* unchanged = OpenDocument("mdcVexa", "Orders", "Customer", false);
    RecordingDocument* mine = OpenDocument("mdcVexa", "Orders", "Customer", true);
    RecordingDocument* tmpl = OpenDocument("mdcTmpl", "Orders", "Customer", true);
    // What the commands made a window do; the tools it set while it had the keys are none of them.
    const auto acts = [](const RecordingDocument* d) {
        QStringList calls = d->calls;
        calls.removeAll("ToolBarStatus");
        return calls;
    };
    // Selects Orders/Customer in the data-object tree; the focus is on the tree, so the editor has
    // to be found by library and item.
    FocusTree(1, 3);
    Click("ID_Save");
    Click("ID_SaveAs");
    EXPECT_EQ(acts(mine), QStringList({"SaveVexa", "SaveItemAs"}));
    EXPECT_TRUE(acts(other).isEmpty());
    EXPECT_TRUE(acts(unchanged).isEmpty());
    EXPECT_TRUE(acts(tmpl).isEmpty());
    // With a changed editor open, neither command may fall through to the explorer.
    EXPECT_TRUE(explorer.calls.isEmpty());

    // The same names on the template tree lead to the template window, so the tree decides the
    // kind of editor.
    FocusTree(3, 3);
    Click("ID_Save");
    EXPECT_EQ(acts(tmpl), QStringList{"SaveTmpl"});

    // No changed editor of the item: Save As goes to the explorer.
    delete mine->parentWidget();
    // An unchanged editor of the same item is still open, yet it is passed over and the explorer
    // handles Save As.
    FocusTree(1, 3);
    Click("ID_SaveAs");
    EXPECT_EQ(explorer.calls, QStringList{"SaveItemAs"});
    EXPECT_TRUE(acts(unchanged).isEmpty());
}

TEST_F(Routing, RenameFromAnEditorEditsItsNodeInItsLibrary) {
    // A second library with an item of the same name, first in the tree.
    QTreeWidgetItem* root = Explorer()->tvwVexa->topLevelItem(0);
    auto* archive = new QTreeWidgetItem({"Archive"});
    // At index 0 this library comes before Orders, so a search by item name alone would stop at
    // Archive/Customer.
    root->insertChild(0, archive);
    new QTreeWidgetItem(archive, {"Customer"});
    // Starts on the databases tab, so the command has to switch to tab 1 by itself before it can
    // edit the node.
    Explorer()->setSelectedTab(2);
    FocusDocument(OpenDocument("mdcVexa", "Orders", "Customer"));
    Click("ID_Rename");
    QTreeWidget* tree = Explorer()->tvwVexa;
    EXPECT_EQ(Explorer()->SelectedTab(), 1);
    ASSERT_NE(tree->currentItem(), nullptr);
    // Both items are called Customer; the parent is what shows that the right one is being edited.
    EXPECT_EQ(tree->currentItem()->parent()->text(0), "Orders");
    EXPECT_TRUE(Editing(tree));
}

TEST_F(Routing, RenameOnTheTreesAndTheTabStrip) {
    FocusTree(3, 2);
    Click("ID_Rename");
    EXPECT_TRUE(Editing(Tree(3)));
    CloseMenus();
    // Moving the focus back to the tree ends the label edit before the next tab is tried.
    Tree(3)->setFocus();
    FocusTree(2, 2);   // the database tree is never renamed
    Click("ID_Rename");
    EXPECT_FALSE(Editing(Tree(2)));
}

TEST_F(Routing, RecentFilesReopenByTheirTypeAndShortNamesDoNothing) {
    // Oldest first, so that the newest stands at 1.
    app.MRUList->UpdateList("/d/a.mdb", 0, "");
    app.MRUList->UpdateList("Server - Sales", 2, "DSN=Server;UID=me");
    app.MRUList->UpdateList("/d/t.qtl", 3, "");
    app.MRUList->UpdateList("/d/w.qmw", 4, "");
    // The recorder only writes calls down and does not update the list, so the numbers stay put
    // from click to click.
    Click("ID_MRU1");
    Click("ID_MRU2");
    Click("ID_MRU3");
    Click("ID_MRU4");
    // The second argument of UpdateList decides the command: 0 Access, 2 ODBC, 3 template library
    // and 4 workspace, with 1 for a data-object library below. The ODBC entry also passes on its
    // connect text.
    EXPECT_EQ(explorer.calls, QStringList({"OpenWorkSpace(/d/w.qmw)", "OpenTmplLib(True,/d/t.qtl)",
                                           "OpenODBC(True,Server - Sales),DSN=Server;UID=me",
                                           "OpenAccess(True,/d/a.mdb)"}));
    explorer.calls.clear();
    app.MRUList->UpdateList("/d/o.qol", 1, "");
    Click("ID_MRU1");
    EXPECT_EQ(explorer.calls, QStringList{"OpenVexaLib(True,/d/o.qol)"});
    explorer.calls.clear();
    // Without its blanks this name has two characters, too short to be opened, so the click
    // reaches nothing. The entry still takes place 1 and moves /d/o.qol to 2, which the caption
    // below shows.
    app.MRUList->UpdateList(" ab ", 1, "");
    Click("ID_MRU1");
    EXPECT_TRUE(explorer.calls.isEmpty());
    // The File menu shows them, under one separator.
    const TRMenu* file = Bars()->Menu("ID_mnuFile");
    EXPECT_EQ(file->Item(file->Index("ID_MRU1") - 1)->ID(), "separator");
    EXPECT_EQ(file->Item("ID_MRU2")->Caption(), "&2 /d/o.qol");
}

// Both windows have the same title, so an entry must hold on to its window and not look it up by
// name. The newest stands first: ID_WIN1 is the second window and ID_WIN2 the first.
TEST_F(Routing, WindowEntriesActivateTheWindowTheyWereMadeFor) {
    RecordingDocument* first = OpenDocument("mdcCode", "", "Code: A - B");
    RecordingDocument* second = OpenDocument("mdcCode", "", "Code: A - B");
    app.WindowMenu->AddWindow("Code: A - B", first, clsWindowMenu::eWindowKind::Code);
    app.WindowMenu->AddWindow("Code: A - B", second, clsWindowMenu::eWindowKind::Code);
    Click("ID_WIN2");
    EXPECT_EQ(Frame()->mdiArea->activeSubWindow(), first->parentWidget());
    Click("ID_WIN1");
    EXPECT_EQ(Frame()->mdiArea->activeSubWindow(), second->parentWidget());
    // A window that has gone leaves the list; its entry no longer reaches anything.
    delete second->parentWidget();
    // Deleting the window is enough to shorten the list; the test makes no call to remove it. The
    // remaining window moves up to ID_WIN1, which leaves ID_WIN2 hidden.
    EXPECT_EQ(app.WindowMenu->Count(), 1);
    EXPECT_FALSE(Bars()->Tool("ID_WIN2")->Visible());
}

TEST_F(Routing, ArrangingCallsTheActiveWindowsToolStateOnlyWhenThereIsOne) {
    // With the explorer hidden and no document open there is no window whose tool state could be
    // called.
    Explorer()->Window()->hide();
    Click("ID_Arrange");
    EXPECT_TRUE(explorer.calls.isEmpty());

    RecordingDocument* a = OpenDocument("mdcVexa");
    RecordingDocument* b = OpenDocument("mdcTmpl");
    // Makes b the active window, so that it and not a receives the calls counted at the end.
    FocusDocument(b);
    Click("ID_TileH");   // one under the other, each the full width
    const QRect ra = a->parentWidget()->geometry(), rb = b->parentWidget()->geometry();
    EXPECT_EQ(ra.width(), rb.width());
    EXPECT_NE(ra.top(), rb.top());
    Click("ID_TileV");   // side by side
    EXPECT_EQ(a->parentWidget()->geometry().top(), b->parentWidget()->geometry().top());
    EXPECT_NE(a->parentWidget()->geometry().left(), b->parentWidget()->geometry().left());
    Click("ID_Cascade");
    // One call for each of the three arrangements. The exact list also shows that focusing the
    // window added none.
    EXPECT_EQ(b->calls, QStringList({"ToolBarStatus", "ToolBarStatus", "ToolBarStatus"}));
}

TEST_F(Routing, HideTakesTheExplorerOutOfViewAndOffTheList) {
    // The list entry has to be there first, so that its removal by Hide can be seen.
    app.WindowMenu->AddWindow("Workspace - New", Explorer(), clsWindowMenu::eWindowKind::Explorer);
    Click("ID_Hide");
    EXPECT_TRUE(Explorer()->Window()->isHidden());
    EXPECT_EQ(app.WindowMenu->Count(), 0);

    // Docked: the pane goes, and Properties with it. Docking brought the
    // hidden explorer back on view, and onto the list.
    Bars()->Tool("ID_Dockable")->setState(1);
    Click("ID_Dockable");
    EXPECT_TRUE(app.WorkspaceDocked);
    EXPECT_FALSE(Frame()->picDock->isHidden());
    EXPECT_EQ(app.WindowMenu->Count(), 1);
    // The state is still 1, so this repeats a request that has already been met; it must not
    // undock the explorer or add a second list entry.
    Click("ID_Dockable");   // already docked: nothing changes
    EXPECT_TRUE(app.WorkspaceDocked);
    EXPECT_EQ(app.WindowMenu->Count(), 1);
    Click("ID_Hide");
    // When docked, hiding works on the pane in the frame instead of on a window of the explorer's
    // own.
    EXPECT_TRUE(Frame()->picDock->isHidden());
    EXPECT_FALSE(Bars()->Tool("ID_Properties")->Enabled());
    EXPECT_EQ(app.WindowMenu->Count(), 0);
}

TEST_F(Routing, HelpPrintSetupAndWhatsThis) {
    // Collects the visible help windows among all top-level widgets. Hidden ones are left out,
    // since a closed window may still exist.
    auto helpWindows = [] {
        QList<frmHelp*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<frmHelp*>(w); h && h->isVisible())
                found << h;
        return found;
    };
    Click("ID_Tutorial");
    auto shown = helpWindows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->Context(), 30000);
    EXPECT_EQ(shown[0]->WindowName(), "newsmall");
    // The tutorial's window is used again, so the count stays at 1 while the context moves from
    // 30000 to 20000. Contents then opens a window of its own, which makes two.
    Click("ID_HowToHelp");   // the same window, another page
    shown = helpWindows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->Context(), 20000);
    Click("ID_Contents");
    EXPECT_EQ(helpWindows().size(), 2);
    // These are top-level windows, so they are removed here lest they remain for later tests that
    // run in the same process.
    for (frmHelp* h : helpWindows())
        delete h;

    Click("ID_PrintSetup");
    // The cast holds because the fixture installs a RecordingPrinter. One set-up was asked for and
    // answered with Cancel.
    EXPECT_EQ(static_cast<RecordingPrinter&>(*app.Printer).setups, 1);
    EXPECT_TRUE(box.shown.isEmpty());   // Cancel is no error

    Click("ID_WhatsThis");
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // The mode applies to the whole application and would catch the next mouse click, so it has to
    // end here.
    QWhatsThis::leaveWhatsThisMode();
}

TEST_F(Routing, PrintShowsTheExplorerFromTheFrameAndPrintsWhatTheFocusOffers) {
    auto& printer = static_cast<RecordingPrinter&>(*app.Printer);
    Activate();
    Frame()->mdiArea->setFocus();
    Click("ID_Print");   // the frame's own control: the explorer is shown, nothing printed
    EXPECT_EQ(explorer.calls, QStringList{"ShowWorkSpace"});
    EXPECT_TRUE(printer.asked.isEmpty());

    FocusTree(2, 2);   // the databases tab prints nothing
    Click("ID_Print");
    EXPECT_TRUE(printer.asked.isEmpty());

    RecordingDocument* code = OpenDocument("mdcCode", "", "Code: Customer - Insert");
    FocusDocument(code);
    Click("ID_Print");
    // The dialog's title is "Print " followed by the window's title, which OpenDocument took from
    // the item name.
    EXPECT_EQ(printer.asked, QStringList{"Print Code: Customer - Insert"});
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(Routing, TheFramesToolStateActsOnlyWhenTheExplorerShowsNowhere) {
    // Puts an item name into the captions, so that the test can see whether ToolBarStatus resets
    // them: kept while the explorer shows, gone once it is hidden.
    Frame()->ModifyRemoveVexaMenu("Customer");
    const bool saveBefore = Bars()->Tool("ID_Save")->Enabled();
    Frame()->ToolBarStatus();   // the explorer's window shows: nothing changes
    EXPECT_EQ(Bars()->Tool("ID_Save")->Enabled(), saveBefore);
    EXPECT_EQ(Bars()->Menu("ID_mnuView")->Item("ID_ViewDataObject")->Caption(), "&Data Object Customer");

    Explorer()->Window()->hide();
    // Switched on beforehand, so the check below shows that the frame's tool state does not turn
    // it off.
    Bars()->Tool("ID_OpenWorkSpace")->setEnabled(true);
    Frame()->ToolBarStatus();
    for (const char* id : {"ID_OpenAccessDatabase", "ID_OpenDataObjectLibrary", "ID_Save", "ID_Rename", "ID_CloseAll",
                           "ID_Print", "ID_Copy"})
        EXPECT_FALSE(Bars()->Tool(id)->Enabled()) << id;
    for (const char* id : {"ID_OpenWorkSpace", "ID_NewWorkSpace", "ID_WorkSpaceExplorer", "ID_GenerateCode"})
        EXPECT_TRUE(Bars()->Tool(id)->Enabled()) << id;
    EXPECT_EQ(Bars()->Menu("ID_mnuView")->Item("ID_ViewDataObject")->Caption(), "&Data Object");
    EXPECT_EQ(Bars()->Menu("ID_mnuRemove")->Item("ID_RemoveDataObjectLibrary")->Caption(),
              "Re&move Data Object Library");
    // Redrawing has to be on again when ToolBarStatus returns, or the bars would stop showing
    // later changes.
    EXPECT_TRUE(Bars()->Redraw());
}

TEST_F(Routing, HoveringAToolShowsItsDescriptionAndLeavingClearsIt) {
    QToolBar* standard = Bars()->ToolBar("Standard");
    QWidget* button = nullptr;
    // The toolbar's buttons are found through their actions, whose object names are the tool IDs.
    for (QAction* a : standard->actions())
        if (a->objectName() == "ID_GenerateCode")
            button = standard->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button, button->rect().center());
    QEnterEvent enter(button->rect().center(), button->mapToGlobal(button->rect().center()),
                      button->mapToGlobal(button->rect().center()));
    if (Status().isEmpty())   // the offscreen platform may send no Enter of its own
        QApplication::sendEvent(button, &enter);
    EXPECT_EQ(Status(), Bars()->Tool("ID_GenerateCode")->Description());
    QTest::mouseMove(Frame()->mdiArea, Frame()->mdiArea->rect().center());
    QEvent leave(QEvent::Leave);
    // Moving the mouse away may already have cleared the text; the Leave event is sent by hand
    // only if it did not.
    if (!Status().isEmpty())
        QApplication::sendEvent(button, &leave);
    EXPECT_EQ(Status(), "");
}

TEST_F(Routing, DropDownsOpenTheirMenusOnly) {
    const QPoint at = Frame()->mapToGlobal(QPoint(40, 40));
    // Calls the arrow's handler, not the click. ID_Open offers a menu, while ID_RemoveLibrary has
    // none and must open nothing.
    Frame()->tlbCodeGen_ToolDropDown(Bars()->Tool("ID_Open"), at);
    EXPECT_EQ(OpenMenu(), "ID_mnuOpen");
    CloseMenus();
    Frame()->tlbCodeGen_ToolDropDown(Bars()->Tool("ID_RemoveLibrary"), at);
    EXPECT_EQ(OpenMenu(), "");
}

TEST_F(Routing, ATreesContextMenuOpensOnTheTickAfterTheSelectionChanged) {
    // The tick with no tree asking opens nothing and stops the timer.
    app.PopUpMenuKind = 0;
    Frame()->tmrPopUp->start();
    // Waits in steps of 10 ms, at most about 5 seconds, and leaves as soon as the timer has
    // stopped.
    for (int waited = 0; waited < 5000 && Frame()->tmrPopUp->isActive(); waited += 10)
        QTest::qWait(10);
    EXPECT_EQ(OpenMenu(), "");
    EXPECT_FALSE(Frame()->tmrPopUp->isActive());

    // What the tree does on a right-button release: record itself, start the timer.
    QTreeWidget* tree = Explorer()->tvwVexa;
    FocusTree(1, 1);
    QString selectedAtTick;
    // Stands in for the tree's own right-button handling. Returning false lets the event go on to
    // the tree, so the normal selection still takes place.
    struct RightRelease : QObject {
        std::function<void()> then;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
                then();
            return false;
        }
    } filter;
    filter.then = [&] {
        // Kind 1 asks for the data-object tree's menu, which the tick opens as ID_mnuVexa; the
        // first part of the test used 0, for which no menu opens.
        App().PopUpMenuKind = 1;
        Frame()->tmrPopUp->start();
    };
    tree->viewport()->installEventFilter(&filter);
    // Notes the selected node while the timer fires. The root was selected before the click, so
    // "Orders" here shows that the click had already moved the selection.
    const auto tick = QObject::connect(Frame()->tmrPopUp, &QTimer::timeout, Frame(), [&] {
        selectedAtTick = tree->currentItem() ? tree->currentItem()->text(0) : QString();
    }, Qt::DirectConnection);
    QTreeWidgetItem* library = tree->topLevelItem(0)->child(0);
    // visualItemRect is in viewport coordinates, which is why the click goes to the viewport and
    // not to the tree.
    const QPoint p = tree->visualItemRect(library).center();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, p);
    // The tick comes when the event loop gets to it; a loaded machine may take a while.
    for (int waited = 0; waited < 5000 && (selectedAtTick.isEmpty() || OpenMenu().isEmpty()); waited += 10)
        QTest::qWait(10);
    EXPECT_EQ(selectedAtTick, "Orders");
    EXPECT_EQ(OpenMenu(), "ID_mnuVexa");
    EXPECT_FALSE(Frame()->tmrPopUp->isActive());
    // The lambda refers to local variables of this test, while the timer lives until the fixture
    // is taken down, so the connection must not outlast the body.
    QObject::disconnect(tick);
    tree->viewport()->removeEventFilter(&filter);
}

// A menu-bar header's description shows while its menu is open and goes when
// the menu closes, however it closes.
TEST_F(Routing, AHeadersDescriptionGoesWhenItsMenuCloses) {
    QMenuBar* bar = Frame()->menuBar();
    auto* file = qobject_cast<QMenu*>(Bars()->Menu("ID_mnuFile")->Widget());
    QAction* header = nullptr;
    // The header is the menu-bar action that owns this menu; its rectangle is what gets clicked
    // below.
    for (QAction* a : bar->actions())
        if (a->menu() == file)
            header = a;
    ASSERT_NE(header, nullptr);
    const QString description = Bars()->Tool("ID_mnuFile")->Description();
    // With an empty description the comparisons below would say nothing about whether the text
    // appears or goes.
    ASSERT_FALSE(description.isEmpty());
    // The text may appear as a temporary status-bar message, which covers the panel, or in the
    // panel itself. The message is looked at first, so this gives what the user sees.
    auto shown = [&] {
        const QString message = Frame()->staMain->currentMessage();
        return message.isEmpty() ? Status() : message;
    };
    // Two ways a menu can close, by a key sent to it or by being hidden from outside; the
    // description has to go in both.
    const std::pair<const char*, std::function<void()>> closings[] = {
        {"Escape", [&] { QTest::keyClick(file, Qt::Key_Escape); }},
        {"a click elsewhere", [&] { file->hide(); }},
    };
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        Activate();
        const QPoint at = bar->actionGeometry(header).center();
        QTest::mouseMove(bar, at);
        QTest::mouseClick(bar, Qt::LeftButton, {}, at);
        // Opening the menu may take several turns of the event loop, so the test waits for it, up
        // to a minute on a slow machine.
        ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 60000));
        Click("ID_mnuFile");   // the header's own click, as the control raises it
        EXPECT_EQ(shown(), description);
        close();
        // Gives work that is deferred until after the menu has closed time to run before the text
        // is checked.
        QTest::qWait(20);
        EXPECT_FALSE(file->isVisible());
        EXPECT_NE(shown(), description);
        // Takes the pointer off the header, so that the next round starts with a fresh move onto
        // it.
        QTest::mouseMove(Frame()->mdiArea, QPoint(5, 5));
        CloseMenus();
    }
}

#include "tst_Routing.moc"
