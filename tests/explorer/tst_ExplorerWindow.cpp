// The explorer window as the user works it: the tool state for each tab and
// node, label edits, the name prompt's checks, the context-menu keys and the
// drag of database nodes.

#include "ExplorerFixture.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "colDBs.h"
#include "colVexaLibs.h"
#include "colTmplLibs.h"

#include "CallByName.h"
#include "General.h"
#include "clsHelp.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QDockWidget>
#include <QPointer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Every test here starts from the same small workspace: one data-object library with one item and
// one template library with one item, in the collections and in the trees alike. Tests then drive
// the trees with keys and mouse, or select a node directly, and read the result from the tools and
// captions.
class ExplorerWindow : public ExplorerFixture {
protected:
    // The collections and the tree nodes are filled separately, so names must agree between the
    // two halves: a node keyed "Sales|Orders" stands for item "Orders" of library "Sales".
    void SetUp() override {
        Start();
        // Two libraries with an item each, as opening their files would show them.
        auto vexaLib = app.VexaLibs->Add("Sales");
        vexaLib->NewVexa("Orders");
        auto tmplLib = app.TmplLibs->Add("Forms");
        tmplLib->NewTmpl("Header");
        tmplLib->Tmpls()->Item("Header")->setText("%TABLE_NAME%");   // a template with text can be printed
        // One pass per tree. The library node is keyed by its name alone and the item node by
        // library, bar and item, which gives "Sales" and "Sales|Orders", then "Forms" and
        // "Forms|Header". The tests find nodes by these keys.
        for (auto [tree, lib, item, libImage, itemImage] :
             {std::tuple{Explorer()->tvwVexa, "Sales", "Orders", 15, 16},
              std::tuple{Explorer()->tvwTmpl, "Forms", "Header", 19, 20}}) {
            QTreeWidgetItem* node = tree->Add(tree->Find("Root"), lib, lib, libImage);
            tree->Add(node, QString(lib) + "|" + item, item, itemImage);
            node->setExpanded(true);
        }
        Explorer()->ShowWorkSpace();
    }
    bool On(const char* id) const { return app.MainForm->tlbCodeGen->Tool(id)->Enabled(); }
    QString Caption(const char* menu, const char* tool) const {
        return app.MainForm->tlbCodeGen->Menu(menu)->Item(tool)->Caption();
    }
    // The tools are recomputed right after the selection, so the next expectation sees the state
    // for this node. Tests that select a node or change a flag by other means call ToolBarStatus
    // themselves.
    void Select(clsKeyedTree* tree, const char* key) {
        tree->SelectNode(tree->Find(key));
        Explorer()->ToolBarStatus();
    }
};

TEST_F(ExplorerWindow, ToolsFollowTheTabAndTheSelectedNode) {
    // A data-object item while the templates are shown: viewable, not removable.
    Explorer()->setSelectedTab(3);
    Select(Explorer()->tvwVexa, "Sales|Orders");
    EXPECT_TRUE(On("ID_ViewDataObject"));
    EXPECT_FALSE(On("ID_RemoveDataObject"));
    // No ToolBarStatus call follows, so changing the tab has to update the tools by itself. Tab 1
    // shows the data objects, 2 the databases and 3 the templates.
    Explorer()->setSelectedTab(1);
    EXPECT_TRUE(On("ID_RemoveDataObject"));
    // The captions take different parts of the selected key "Sales|Orders": Rename and Save As
    // name the item, while Remove names the library that holds it.
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Rename"), "&Rename Orders");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_SaveAs"), "Save Orders &As...");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_RemoveLibrary"), "Re&move Sales");

    // The root: the File menu's commands off, their plain captions back.
    Select(Explorer()->tvwVexa, "Root");
    for (const char* id : {"ID_Rename", "ID_Save", "ID_SaveAs", "ID_RemoveLibrary", "ID_AddDataObject"})
        EXPECT_FALSE(On(id)) << id;
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Rename"), "&Rename");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_RemoveLibrary"), "Re&move");

    // A library node of the template tab.
    Explorer()->setSelectedTab(3);
    Select(Explorer()->tvwTmpl, "Forms");
    for (const char* id : {"ID_RemoveTemplateLibrary", "ID_NewTemplate", "ID_AddTemplate", "ID_Rename"})
        EXPECT_TRUE(On(id)) << id;
    EXPECT_FALSE(On("ID_ViewTemplate"));
    EXPECT_FALSE(On("ID_Properties"));
    EXPECT_TRUE(On("ID_Print"));   // the library holds a template
    EXPECT_FALSE(On("ID_Cut"));
    EXPECT_TRUE(On("ID_OpenAccessDatabase"));
    // A new workspace never changed: nothing to refresh; only the explorer open: nothing to close.
    app.WorkspaceDirty = false;
    Explorer()->ToolBarStatus();
    EXPECT_FALSE(On("ID_RefreshWorkSpace"));
    EXPECT_FALSE(On("ID_CloseAll"));
    app.WorkspaceDirty = true;
    Explorer()->ToolBarStatus();
    EXPECT_TRUE(On("ID_RefreshWorkSpace"));
}

// The nodes are put into the tree by hand and no database is opened for them, so the status update
// meets a relation it cannot look up. It must still reach the steps after that lookup.
TEST_F(ExplorerWindow, ARelationOfADatabaseNotOpenStopsNoLaterStep) {
    clsKeyedTree* db = Explorer()->tvwDB;
    QTreeWidgetItem* base = db->Add(db->Find("Root"), "/d/x.mdb", "/d/x.mdb", 4);
    // A category key has two parts, path and plural kind; an object key has three, path, singular
    // kind and name, as in "/d/x.mdb|Relation|r".
    QTreeWidgetItem* cat = db->Add(base, "/d/x.mdb|Relations", "Relations", 1);
    QTreeWidgetItem* rel = db->Add(cat, "/d/x.mdb|Relation|r", "r", 10);
    QTreeWidgetItem* table = db->Add(base, "/d/x.mdb|Table|t", "t", 5);
    Explorer()->setSelectedTab(2);

    // A table enables Properties and the database's remove command; item commands go off.
    db->SelectNode(table);
    Explorer()->ToolBarStatus();
    EXPECT_TRUE(On("ID_Properties"));
    EXPECT_TRUE(On("ID_RemoveLibrary"));
    EXPECT_FALSE(On("ID_Rename"));
    // Print and Cut are forced on so that finding them off afterwards proves the relation's update
    // switched them off. Properties needs no such step, since the table has just enabled it.
    app.MainForm->tlbCodeGen->Tool("ID_Print")->setEnabled(true);
    app.MainForm->tlbCodeGen->Tool("ID_Cut")->setEnabled(true);

    db->SelectNode(rel);
    Explorer()->ToolBarStatus();
    EXPECT_FALSE(On("ID_Properties"));
    EXPECT_FALSE(On("ID_Print"));
    EXPECT_FALSE(On("ID_Cut"));
    // The routine's name in the log would mean that the update ended in a reported error, even if
    // the tools happened to look right.
    EXPECT_FALSE(Log().contains("mdcCodeGen_ToolBarStatus"));
}

TEST_F(ExplorerWindow, LabelEditsRefuseWhatANameCannotBe) {
    static constexpr const char* kRefusedCharacters =
        "Names cannot contain any of the characters < > ? | * \" \\ /. Please remove them from the entered name.";
    clsKeyedTree* tree = Explorer()->tvwVexa;
    tree->setFocus();
    // F2 on the root opens no edit.
    tree->SelectNode(tree->Find("Root"));
    QTest::keyClick(tree, Qt::Key_F2);
    // The tree's editor is a line edit somewhere below it, so finding none means that no edit was
    // opened.
    EXPECT_EQ(tree->findChild<QLineEdit*>(), nullptr);

    // A sign does not save a number: "-5" is refused like "123". "12|" gets the character message
    // because the bar keeps it from being a number.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "Names cannot be blank."},
        {"123", "Names cannot consist only of numbers. Please add a letter to the entered name."},
        {"-5", "Names cannot consist only of numbers. Please add a letter to the entered name."},
        {"Be|ta", kRefusedCharacters}, {"a<b", kRefusedCharacters}, {"a>b", kRefusedCharacters},
        {"a?b", kRefusedCharacters},   {"a*b", kRefusedCharacters}, {"a\"b", kRefusedCharacters},
        {"a\\b", kRefusedCharacters}, {"a/b", kRefusedCharacters}, {"12|", kRefusedCharacters},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the comparison below demands exactly one message and it must
        // belong to this name.
        box.shown.clear();
        tree->SelectNode(tree->Find("Sales"));
        QTest::keyClick(tree, Qt::Key_F2);
        auto* editor = tree->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << c.typed;
        editor->selectAll();
        // The old text is deleted explicitly because the blank case types nothing; without this,
        // Return would commit "Sales" unchanged and no message would appear.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(Prompts(), QStringList({c.message})) << c.typed;
        EXPECT_EQ(tree->Find("Sales")->text(0), "Sales") << c.typed;
        // Qt views free a closed editor with deferred deletion. It has to be gone before the next
        // case, or findChild could return the old editor instead of the new one.
        Flush();
    }
}

TEST_F(ExplorerWindow, TheContextMenuKeysAskForTheTreesMenu) {
    Explorer()->tvwTmpl->setFocus();
    QTest::keyClick(Explorer()->tvwTmpl, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(app.PopUpMenuKind, 3);
    EXPECT_TRUE(app.MainForm->tmrPopUp->isActive());
    // The key only records which menu is wanted and starts this timer. Stopping it keeps the menu
    // request from being carried out during the remaining steps.
    app.MainForm->tmrPopUp->stop();
    // Reset so that the 0 expected after plain F10 shows that the key asked for nothing. Only F10
    // with Shift, or the Menu key, makes a request.
    app.PopUpMenuKind = 0;
    QTest::keyClick(Explorer()->tvwVexa, Qt::Key_F10);
    EXPECT_EQ(app.PopUpMenuKind, 0);
    QTest::keyClick(Explorer()->tvwVexa, Qt::Key_Menu);
    EXPECT_EQ(app.PopUpMenuKind, 1);
    app.MainForm->tmrPopUp->stop();
    // Enter on a library node opens nothing and is taken.
    EXPECT_EQ(Explorer()->tvwVexa_KeyPress(13), 0);
    // A key that is not handled comes back unchanged, here 65 for the letter A, whereas 0 means
    // that it was taken.
    EXPECT_EQ(Explorer()->tvwVexa_KeyPress(65), 65);
}

TEST_F(ExplorerWindow, TheNamePromptChecksItsName) {
    dlgNew* d = Explorer()->NamePrompt();
    // exec() blocks until the dialog closes, so the typing is queued beforehand and runs inside
    // the dialog's own event loop. The closing Escape is essential: Return is refused here, and
    // without Escape exec() would not return.
    QTimer::singleShot(0, [this, d] {
        QTest::keyClicks(d->txtName, "   ");
        EXPECT_FALSE(d->cmdAct[0]->isEnabled());
        QTest::keyClicks(d->txtName, "1<2>3");   // refused characters never arrive
        // The three blanks typed earlier are still in the box, so the digits that get through are
        // appended to them.
        EXPECT_EQ(d->txtName->text(), "   123");
        QTest::keyClick(d->txtName, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Prompts(), QStringList({"Names cannot consist only of numbers. Please add a letter to the entered name."}));
        QTest::keyClick(d->txtName, Qt::Key_Escape);
    });
    d->exec();
    EXPECT_TRUE(d->DlgCancel);

    QTimer::singleShot(0, [d] {
        // The same dialog is used again, so any text left in the box is selected and replaced by
        // the typing.
        d->txtName->selectAll();
        QTest::keyClicks(d->txtName, " 5a ");
        QTest::keyClick(d->txtName, Qt::Key_Return);
    });
    d->exec();
    EXPECT_FALSE(d->DlgCancel);
    // Surrounding blanks are trimmed from the result, and one letter is enough for a name that
    // starts with a digit.
    EXPECT_EQ(d->Name(), "5a");
}

TEST_F(ExplorerWindow, ADatabaseNodeIsDraggedOnlyPastThirtyTwips) {
    clsKeyedTree* db = Explorer()->tvwDB;
    QTreeWidgetItem* base = db->Add(db->Find("Root"), "/d/x.mdb", "/d/x.mdb", 4);
    QTreeWidgetItem* cat = db->Add(base, "/d/x.mdb|Tables", "Tables", 1);
    QTreeWidgetItem* table = db->Add(cat, "/d/x.mdb|Table|t", "t", 5);
    // An item in a collapsed branch has no visible rectangle, so both parents are expanded before
    // the mouse is aimed at their children.
    base->setExpanded(true);
    cat->setExpanded(true);
    Explorer()->setSelectedTab(2);
    QTreeWidgetItem* dragged = nullptr;
    // Takes the place of the real drag start and only records which node would have been dragged.
    Explorer()->DragStarter = [&](QTreeWidgetItem* node) { dragged = node; };

    // Presses at the node's centre and moves right by the given distance, converted to pixels: at
    // 15 twips per pixel, 30 becomes 2 pixels and 45 becomes 3. The move event is built by hand so
    // that it reports the left button as held. The button stays down, and callers release it
    // before the next attempt.
    auto pressAndMove = [&](QTreeWidgetItem* node, int twips) {
        const QPoint at = db->visualItemRect(node).center();
        QTest::mousePress(db->viewport(), Qt::LeftButton, {}, at);
        const QPoint to = at + QPoint(twips / app.TwipsPerPixelX, 0);
        QMouseEvent move(QEvent::MouseMove, to, db->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(db->viewport(), &move);
    };
    pressAndMove(table, 30);   // exactly 30 twips starts nothing
    EXPECT_EQ(dragged, nullptr);
    QTest::mouseRelease(db->viewport(), Qt::LeftButton);
    pressAndMove(cat, 45);   // a category is not dragged
    EXPECT_EQ(dragged, nullptr);
    QTest::mouseRelease(db->viewport(), Qt::LeftButton);
    pressAndMove(table, 45);
    EXPECT_EQ(dragged, table);
    EXPECT_TRUE(Explorer()->Dragging());
    // The button is still down from the last attempt, so it is Escape alone that ends the drag
    // state.
    QTest::keyClick(db, Qt::Key_Escape);
    EXPECT_FALSE(Explorer()->Dragging());
}

// Checks only that both pictures can be saved to the temporary folder; judging how they look is
// left to whoever opens them.
TEST_F(ExplorerWindow, LooksRight) {
    Explorer()->tvwVexa->SelectNode(Explorer()->tvwVexa->Find("Sales|Orders"));
    Explorer()->setSelectedTab(1);
    // The explorer where it shows: the dock pane or its own window, inside the frame.
    app.MainForm->resize(800, 560);
    EXPECT_TRUE(app.MainForm->grab().save(QDir::tempPath() + "/explorer-window.png"));
    dlgNew* d = Explorer()->NamePrompt();
    d->setWindowTitle("New Data Object Library");
    d->lblNew->setText("Data Object Library &Name:");
    d->show();
    EXPECT_TRUE(d->grab().save(QDir::tempPath() + "/explorer-dlgnew.png"));
    d->hide();
}

} // namespace

namespace {

// A document window whose close the user refuses in its save prompt.
class RefusingWindow : public QWidget {
protected:
    // Ignoring the event makes the surrounding subwindow stay open too, and the flag records that
    // the user cancelled.
    void closeEvent(QCloseEvent* e) override {
        App().CancelClose = true;
        e->ignore();
    }
};

TEST_F(ExplorerWindow, CloseAllStopsAtTheWindowThatRefuses) {
    QMdiArea* area = app.MainForm->mdiArea;
    // A QPointer turns null when its window is deleted. Together with delete-on-close this tells a
    // closed window from one still open, provided Flush runs before the checks.
    QPointer<QMdiSubWindow> first = area->addSubWindow(new QWidget);
    QPointer<QMdiSubWindow> second = area->addSubWindow(new RefusingWindow);
    QPointer<QMdiSubWindow> third = area->addSubWindow(new QWidget);
    for (QMdiSubWindow* w : {first.data(), second.data(), third.data()}) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    Explorer()->ToolBarStatus();
    EXPECT_TRUE(On("ID_CloseAll"));
    General::CloseAllWindows();
    Flush();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // The third window would have closed willingly, so its survival shows that the loop stopped at
    // the refusal instead of skipping over it.
    EXPECT_FALSE(third.isNull());
    EXPECT_TRUE(app.CancelClose);
    EXPECT_NE(area->subWindowList().indexOf(Explorer()->Window()), -1);   // the explorer is never closed
}

TEST_F(ExplorerWindow, TheCloseBoxOnlyHidesTheFloatingExplorer) {
    // The close box belongs to the floating form, so a docked explorer is first taken out of its
    // pane. The flag is cleared before ShowWorkSpace is called.
    if (app.WorkspaceDocked) {
        app.MainForm->picDock->hide();
        Explorer()->TakeBackHolder();
        app.WorkspaceDocked = false;
    }
    Explorer()->ShowWorkSpace();
    ASSERT_TRUE(Explorer()->Window()->isVisible());
    Explorer()->Window()->close();
    Flush();
    EXPECT_FALSE(Explorer()->Window()->isVisible());
    Explorer()->ShowWorkSpace();
    EXPECT_TRUE(Explorer()->Window()->isVisible());
    // The tree still holds its library, so closing hid the window without emptying the workspace.
    EXPECT_EQ(Libraries(Explorer()->tvwVexa), QStringList({"Sales"}));
}

} // namespace

namespace {

// These members are reached by name at run time, so renaming one would still compile and fail only
// when called. This list catches that.
TEST_F(ExplorerWindow, TheDispatchersMembersAnswerByName) {
    for (const char* member : {"ShowWorkSpace", "NewVexaLib", "NewTmplLib", "OpenVexaLib", "OpenTmplLib",
                               "OpenWorkSpace", "SaveWorkSpace", "WorkSpaceCheckDirty", "SaveAll", "CloseAll",
                               "ClearWorkspace", "CloseVexaLib", "CloseTmplLib", "ToolBarStatus", "tvwVexa_KeyPress",
                               "tvwTmpl_KeyPress", "Dragging", "setDragging"})
        EXPECT_TRUE(HasMember(Explorer(), member)) << member;
    // The call by name must give the same answer as a direct one: 0, meaning that Enter was taken.
    EXPECT_EQ(CallByNameFor<int>(Explorer(), "tvwTmpl_KeyPress", Q_ARG(int, 13)), 0);
    // Each tab's page gives the tab strip its help context.
    Explorer()->setSelectedTab(3);
    EXPECT_EQ(clsHelp::HelpContext(Explorer()->tabMain), 2030);
    Explorer()->setSelectedTab(2);
    EXPECT_EQ(clsHelp::HelpContext(Explorer()->tabMain), 2020);
}

} // namespace
