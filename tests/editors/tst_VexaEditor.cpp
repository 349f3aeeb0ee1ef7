// The data-object editor in a main frame, fed from real schema readers: the
// Access fixture through its plugin and the SQL Server reader over scripted
// catalogue answers.
#include "CreateObject.h"
#include "FindDialogs.h"
#include "clsFind.h"
#include "clsRegSettings.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "mdcTmpl.h"
#include "DBKey.h"
#include "JetDatabase.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "TreeImages.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsDB.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "clsRichTextBox.h"
#include "clsSQLDB.h"
#include "clsScriptedConn.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "colDBs.h"
#include "colVexaFlds.h"
#include "mdcCodeGen.h"
#include "mdcVexa.h"
#include "mdfMain.h"

#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The lower-case path serves as database name, collection key and tag prefix. OpenFruit opens the
// file by the path as spelled, since a lowered one need not exist where file names are
// case-sensitive.
const QString kFruit = QStringLiteral(POLLARK_FIXTURES "/fruit.mdb").toLower();
// Drop builds its tree keys from this text, so it has to equal the prefix that InitTrees gives the
// nodes. OpenPubs takes the database name from the connection, not from here.
const QString kPubs = QStringLiteral("qmdsn - pubs");

// The explorer with the drag flag and the node loading that the editor calls.
class DragExplorer : public mdcCodeGen {
    Q_OBJECT
public:
    using mdcCodeGen::mdcCodeGen;
    // A plain flag stands in for a real tree drag, so a test can start one without mouse events
    // and see whether the editor ended it.
    bool Dragging() const override { return dragging; }
    void setDragging(bool on) override { dragging = on; }
    // Finds the database that owns the node by the first part of its key and lets it load the
    // children. A node of a database that is not open is counted but loads nothing. The count lets
    // a test tell that the editor asked for the loading itself.
    void tvwDBInteract(QTreeWidgetItem* node) override {
        ++interactions;
        const QString key = clsKeyedTree::Key(node);
        if (auto db = App().DBs->Item(DBKey::Owner(key)))
            db->InitObjs(node);
    }
    bool dragging = false;
    int interactions = 0;
};

// Fixture holding a whole program state: main form, explorer, tree, database collection and a
// library "Orders" with the data object "Customer". Databases are left out, so each test opens
// just those it needs.
class VexaEditor : public ::testing::Test {
protected:
    // The order matters: the explorer is built on the main form and the tree on a frame of the
    // explorer. The root node goes in here, ahead of the database nodes that OpenFruit and
    // OpenPubs add.
    VexaEditor() {
        app.MainForm = new mdfMain();
        auto dialog = std::make_unique<clsScriptedCommonDialog>();
        // The raw pointer is taken before the dialog moves into the main form, which owns it from
        // then on. Tests queue file answers through it, so it is good only while the form keeps
        // this dialog.
        files = dialog.get();
        app.MainForm->cdlgMain = std::move(dialog);
        explorer = new DragExplorer(app.MainForm);
        app.Explorer = explorer;
        explorer->Form_Load();
        tree = new clsKeyedTree(explorer->fraTab[1]);
        explorer->tvwDB = tree;
        tree->Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
        app.DBs = std::make_shared<colDBs>();
        lib = std::make_shared<clsVexaLib>();
        lib->setName("Orders");
        lib->NewVexa("Customer");
        vexa = lib->Vexas()->Item("Customer");
        app.MainForm->resize(900, 700);
    }
    // A destructor body runs before any member is destroyed. The application thus lets go while
    // lib, vexa and conn still exist; being declared after app, they would otherwise be gone
    // first.
    ~VexaEditor() override { app.Abandon(); }

    // An ASSERT here leaves only this helper, not the calling test, which would carry on without a
    // database and fail at its first Drop.
    void OpenFruit() {
        std::shared_ptr<clsDB> db = CreateObject("Pollark.clsJetDB");
        ASSERT_NE(db, nullptr);
        db->setConn(JetDatabase::Open(QStringLiteral(POLLARK_FIXTURES "/fruit.mdb")));
        db->setName(kFruit);
        db->setFileType(0);
        db->setDBTreeView(tree);
        db->InitTrees();
        // The collection is where Drop and tvwDBInteract look the database up, by this same key.
        // Without the entry the nodes would be in the tree but could not be expanded.
        app.DBs->Add(db, kFruit);
    }
    void OpenPubs() {
        conn = std::make_shared<clsScriptedConn>();
        // One connection holds the answers of all three scripts, loaded before the database gets
        // it, because InitTrees may already query the catalogue.
        for (const char* f : {"server7.txt", "procs7.txt", "refresh7.txt"})
            conn->Load(f);
        auto db = std::make_shared<clsSQLDB>();
        db->setConn(conn);
        db->setName(conn->Name());
        db->setFileType(2);
        db->setDBTreeView(tree);
        db->InitTrees();
        app.DBs->Add(db, kPubs);
    }

    // Gives a new window on the fixture's current lib and vexa with each call. Library and data
    // object are set before FillFromVexa reads them, and the window is shown and sized because
    // Drop computes its points from row rectangles.
    mdcVexa* Open() {
        mdcVexa* w = mdcVexa::NewWindow();
        w->setVexaLib(lib);
        w->setVexa(vexa);
        w->FillFromVexa();
        w->SubWindow()->show();
        w->SubWindow()->resize(500, 900);
        return w;
    }

    // Drags a node onto the list: onto a row, or below the last. `path` runs from
    // the category; the category and the object are expanded first.
    void Drop(mdcVexa* w, const QString& db, const QString& path, int ontoRow = -1) {
        // With "Tables|Fruit|Field|Vit A" both "Tables" and "Tables|Fruit" are loaded, so the
        // field node can be found. With "Tables|Fruit" only "Tables" is: the last part is never
        // expanded here, which leaves loading the fields to the editor.
        const QStringList parts = path.split('|');
        QString key = db;
        for (int i = 0; i < 2 && i < parts.size(); ++i) {
            key += '|' + parts[i];
            QTreeWidgetItem* n = tree->Find(key);
            ASSERT_NE(n, nullptr) << key.toStdString();
            if (i + 1 < parts.size())
                app.DBs->Item(db)->InitObjs(n);
        }
        QTreeWidgetItem* node = tree->Find(db + '|' + path);
        ASSERT_NE(node, nullptr) << path.toStdString();
        tree->setCurrentItem(node);
        // The flag is raised by hand as the explorer would at the start of a drag. The check after
        // the drop holds the editor to lowering it again, whether it took the node or refused it.
        explorer->dragging = true;
        w->lvwVexa_DragDrop(tree, ontoRow >= 0 ? w->lvwVexa->visualItemRect(w->lvwVexa->topLevelItem(ontoRow)).center()
                                               : BelowLast(w));
        EXPECT_FALSE(explorer->dragging);
    }

    // A point of the list below its last item.
    static QPoint BelowLast(const mdcVexa* w) {
        // An empty list has no row to measure from, so a fixed point near the corner is used;
        // otherwise three pixels under the last row. The itemAt check guards against a point that
        // would count as a drop onto a row.
        const int n = w->lvwVexa->topLevelItemCount();
        const QPoint at(5, n == 0 ? 5 : w->lvwVexa->visualItemRect(w->lvwVexa->topLevelItem(n - 1)).bottom() + 3);
        EXPECT_EQ(w->lvwVexa->itemAt(at), nullptr);
        return at;
    }

    // The keys come in row order, so comparing two results checks the order as well as the
    // content.
    static QStringList Keys(const mdcVexa* w) {
        QStringList out;
        for (const auto& it : w->ListItems())
            out << it.Key;
        return out;
    }
    // Read through the clsRichTextBox wrapper, which gives line breaks as CR LF. The plain text of
    // a QTextEdit has a bare LF, so expectations written against that would not match.
    static QString Where(const mdcVexa* w) { return clsRichTextBox::Of(w->txtVexa)->Text(); }

    // Members are built in this order and destroyed in reverse, so the surroundings and the
    // scripted message box are in place before app exists and outlast it.
    TempSurroundings env;
    ScriptedMsgBox box;
    clsApp app;
    clsScriptedCommonDialog* files = nullptr;
    DragExplorer* explorer = nullptr;
    clsKeyedTree* tree = nullptr;
    std::shared_ptr<clsVexaLib> lib;
    std::shared_ptr<clsVexa> vexa;
    std::shared_ptr<clsScriptedConn> conn;
    QTemporaryDir dir;
};

const QStringList kFruitFields = {"Fruit.Fruit", "Fruit.Region", "Fruit.Vit A"};

} // namespace

TEST_F(VexaEditor, ATableDroppedFromTheFixtureSavesAndReopensWithItsFieldsAndJoin) {
    OpenFruit();
    mdcVexa* w = Open();
    EXPECT_EQ(w->SubWindow()->windowTitle(), "Customer - Library: Orders");
    EXPECT_FALSE(w->Dirty());

    Drop(w, kFruit, "Tables|Fruit");
    // Drop left the table's node unloaded, so the one call shows that the editor had its fields
    // loaded through the explorer.
    EXPECT_EQ(explorer->interactions, 1);
    const clsVexaList::Items first = w->ListItems();
    ASSERT_GT(first.size(), 3u);
    EXPECT_EQ(first[0].Key, "Fruit.Fruit");
    EXPECT_EQ(first[0].TypeText, "dbText");
    // The tag joins database name and parent kind with a bar. It is what ties a row to its
    // database, since the key holds only table and field.
    EXPECT_EQ(first[0].Tag, kFruit + "|Tables");
    EXPECT_EQ(first[0].Icon, IMG_FIELD);
    EXPECT_TRUE(w->Dirty());
    EXPECT_EQ(Where(w), "");   // one table: nothing to join

    // A second, related table: its fields go before the row dropped on, and the join comes without a question.
    Drop(w, kFruit, "Tables|Fruit Salad", 1);
    // The drop was onto row 1, so row 0 keeps its place and the new fields start at index 1.
    const QStringList keys = Keys(w);
    EXPECT_EQ(keys[0], "Fruit.Fruit");
    EXPECT_TRUE(keys[1].startsWith("Fruit Salad."));
    EXPECT_EQ(Where(w), "Fruit.Fruit = Fruit Salad.Fruit");
    EXPECT_TRUE(box.shown.isEmpty());

    // Dropping the same table again adds nothing.
    w->setDirty(false);
    // The flag was cleared just before, so a clean window afterwards means that a drop adding no
    // row does not mark the data object changed.
    Drop(w, kFruit, "Tables|Fruit");
    EXPECT_EQ(Keys(w), keys);
    EXPECT_FALSE(w->Dirty());

    const QString file = dir.filePath("Customer.qmd");
    // Each file dialog takes one queued answer. This one serves the save; another with the same
    // path is queued later for AddVexa.
    files->Answers.push_back({file});
    ASSERT_TRUE(w->SaveVexa());
    EXPECT_FALSE(w->Dirty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(vexa->VexaFlds()->Count(), keys.size());
    // The collection counts from 1, unlike the list rows, and positions match: the second row is
    // stored with position 2.
    EXPECT_EQ(vexa->VexaFlds()->Item(1)->DBName(), kFruit);
    EXPECT_EQ(vexa->VexaFlds()->Item(2)->Position(), 2);
    EXPECT_EQ(vexa->VexaType(), eTable);
    // Copied while the window is still open, to be compared with what a later window shows for the
    // reread file.
    const clsVexaList::Items saved = w->ListItems();
    w->SubWindow()->close();
    QApplication::processEvents();

    // Read back from its file into another library.
    auto other = std::make_shared<clsVexaLib>();
    other->setName("Reread");
    files->Answers.push_back({file});
    ASSERT_EQ(other->AddVexa(*files), "Customer");
    // Open works on the fixture's members, so both are switched to the reread library before the
    // second window is made.
    lib = other;
    vexa = other->Vexas()->Item("Customer");
    mdcVexa* again = Open();
    EXPECT_EQ(Keys(again), keys);
    EXPECT_EQ(again->ListItems(), saved);
    EXPECT_EQ(Where(again), "Fruit.Fruit = Fruit Salad.Fruit");
    EXPECT_FALSE(again->Dirty());
}

TEST_F(VexaEditor, DropsAreRefusedFromASecondDatabaseAndFromAnyOtherSource) {
    OpenFruit();
    OpenPubs();
    mdcVexa* w = Open();
    // A path down to a single field adds just that field, whereas a table node brings all of its
    // fields.
    Drop(w, kFruit, "Tables|Fruit|Field|Vit A");
    EXPECT_EQ(Keys(w), QStringList({"Fruit.Vit A"}));
    w->setDirty(false);

    // The list already holds a row tagged with the fixture's name. The second database is
    // therefore refused with one message naming the first, and neither rows nor changed state
    // move.
    Drop(w, kPubs, "Tables|authors");
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "You can only add fields from a single database to a data object. This data "
                                   "object already contains fields from '" + kFruit + "'.");
    EXPECT_EQ(Keys(w), QStringList({"Fruit.Vit A"}));
    EXPECT_FALSE(w->Dirty());

    // Without the explorer's drag flag, or from another widget, nothing happens.
    tree->setCurrentItem(tree->Find(kFruit + "|Tables|Dried"));
    explorer->dragging = false;
    // The source is the right tree with a valid current node, so only the lowered flag can stop
    // this drop. The next one has the flag raised and fails on its source alone.
    w->lvwVexa_DragDrop(tree, {});
    QTreeWidget stranger;
    explorer->dragging = true;
    w->lvwVexa_DragDrop(&stranger, {});
    EXPECT_EQ(Keys(w), QStringList({"Fruit.Vit A"}));
    EXPECT_FALSE(w->Dirty());
}

TEST_F(VexaEditor, AStoredProcedureGivesParametersAndResultColumns) {
    OpenPubs();
    mdcVexa* w = Open();
    // A procedure without parameters or result columns changes nothing.
    Drop(w, kPubs, "Stored Procedures|noinfo");
    EXPECT_TRUE(Keys(w).isEmpty());
    EXPECT_FALSE(w->Dirty());

    Drop(w, kPubs, "Stored Procedures|byroyalty");
    EXPECT_TRUE(w->Dirty());
    const clsVexaList::Items items = w->ListItems();
    // An ASSERT, because the checks below index into the items and would read past the end of a
    // shorter list.
    ASSERT_EQ(items.size(), 5u);
    // Parameters come ahead of result columns. A result column's key has three parts, procedure,
    // table and column, so equal column names from different tables stay apart.
    EXPECT_EQ(Keys(w), QStringList({"byroyalty.@percentage", "byroyalty.@name", "byroyalty.@odd",
                                    "byroyalty.titleauthor.au_id", "byroyalty.titles.title"}));
    EXPECT_EQ(items[0].Icon, IMG_PARAM);
    EXPECT_EQ(items[1].TypeText, "nvarchar(20)");
    EXPECT_EQ(items[3].Icon, IMG_FIELD);
    // The tree node sits under "Stored Procedures", but the tag carries the "SQL" form. The field
    // kind and data object type are decided from that form; the bare one gives neither.
    EXPECT_EQ(items[0].Tag, kPubs + "|SQL Stored Procedures");

    // The catalogue answers cover the columns of titleauthor only.
    w->lvwVexa->topLevelItem(4)->setSelected(true);
    w->DeleteItems();
    std::shared_ptr<colVexaFlds> flds;
    // The built collection comes back through the first argument. The data object's type is set
    // along the way, as the check of VexaType shows, but its own field collection stays empty.
    EXPECT_TRUE(w->StoreVexa(flds, false));
    ASSERT_EQ(flds->Count(), 4);
    EXPECT_EQ(flds->Item("byroyalty.@percentage")->FieldType(), "Param");
    EXPECT_EQ(flds->Item("byroyalty.@percentage")->DataType(), "int");
    EXPECT_EQ(flds->Item("byroyalty.titleauthor.au_id")->FieldType(), "ResultField");
    // Positions are numbered from the rows left after the deletion, so four rows end at position
    // 4.
    EXPECT_EQ(flds->Item(4)->Position(), 4);
    EXPECT_EQ(vexa->VexaType(), eStoredProc);
    EXPECT_EQ(vexa->VexaFlds()->Count(), 0);   // storing alone does not touch the data object's fields
}

TEST_F(VexaEditor, ACancelledOrRefusedSaveLeavesTheDataObjectAsItWas) {
    OpenFruit();
    mdcVexa* w = Open();
    Drop(w, kFruit, "Tables|Fruit");
    w->txtVexa->setPlainText("Fruit.Fruit = 'Fig'");

    // Yes at the prompt, then Cancel in the save dialog: 2, nothing taken, still changed.
    box.answers = {vbYes};
    // An empty file list is how the scripted dialog reports Cancel. The Yes given just before must
    // not have stored anything by then, which the next checks on fields and clause confirm.
    files->Answers.push_back({});
    EXPECT_EQ(w->CheckDirty(), eCheckDirty::Cancelled);
    EXPECT_EQ(vexa->VexaFlds()->Count(), 0);
    EXPECT_EQ(vexa->WhereClause(), "");
    EXPECT_TRUE(w->Dirty());
    EXPECT_EQ(box.shown.back().buttons, vbYesNoCancel | vbQuestion);
    EXPECT_EQ(box.shown.back().prompt, "Do you want to save changes to Data Object 'Customer'?");

    // The window's own close box asks the same; Cancel keeps it open and CancelClose stays off.
    QPointer<mdcVexa> guard(w);
    box.answers = {vbCancel};
    EXPECT_FALSE(w->SubWindow()->close());
    // Qt holds deferred deletions back until an event loop gets to them, and none runs here.
    // Sending them by hand makes the guard check meaningful: a window wrongly marked for deletion
    // would be gone by now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(box.shown.back().prompt, "Do you want to save changes to Data Object 'Customer'?");
    EXPECT_FALSE(app.CancelClose);
    // A close the program starts sets CancelClose on Cancel.
    box.answers = {vbCancel};
    EXPECT_FALSE(w->Unload());
    EXPECT_TRUE(app.CancelClose);

    // The database closed: the second not-open message; nothing is written.
    app.DBs->Remove(kFruit);
    // Earlier prompts are dropped so that the count of one covers this save alone.
    box.shown.clear();
    EXPECT_FALSE(w->SaveVexa());
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].prompt.startsWith("'" + kFruit + "' is not an open database in '"));
    EXPECT_TRUE(box.shown[0].prompt.endsWith("'. Please open '" + kFruit +
                                             "' before working with 'Customer - Library: Orders'."));
    EXPECT_EQ(vexa->VexaFlds()->Count(), 0);
    EXPECT_TRUE(w->Dirty());

    // No discards the changes and closes.
    box.answers = {vbNo};
    EXPECT_TRUE(w->Unload());
}

TEST_F(VexaEditor, KeysDifferingOnlyInCaseStayOneFieldSoTheDataObjectSaves) {
    OpenFruit();
    mdcVexa* w = Open();
    // A row with a lower-case key and the same tag is planted directly, so the following drop
    // brings in a field whose key differs only in case.
    w->setListItems({{"fruit.fruit", "dbText", kFruit + "|Tables", IMG_FIELD}}, -1);
    Drop(w, kFruit, "Tables|Fruit");
    EXPECT_EQ(Keys(w)[0], "fruit.fruit");
    // QStringList counts with exact case, so zero means the dropped spelling was skipped in favour
    // of the row already there.
    EXPECT_EQ(Keys(w).count("Fruit.Fruit"), 0);
    files->Answers.push_back({dir.filePath("c.qmd")});
    EXPECT_TRUE(w->SaveVexa());
}

TEST_F(VexaEditor, PromoteDemoteDeleteAndMovesByDragEditTheList) {
    OpenFruit();
    mdcVexa* w = Open();
    Drop(w, kFruit, "Tables|Fruit");
    const QStringList start = Keys(w);
    // Demoting the first row needs a second one to change places with.
    ASSERT_GE(start.size(), 2);
    w->setDirty(false);

    // The first item selected: Promote leaves it, Demote moves it.
    w->lvwVexa->topLevelItem(0)->setSelected(true);
    w->PromoteItems();
    EXPECT_EQ(Keys(w), start);
    EXPECT_FALSE(w->Dirty());
    // Row 0 goes down to index 1 and start[1] takes the top. The current item moves along with it,
    // so a repeated command keeps acting on the same field.
    w->DemoteItems();
    EXPECT_EQ(Keys(w)[1], start[0]);
    EXPECT_EQ(w->lvwVexa->currentItem()->text(0), start[0]);
    EXPECT_TRUE(w->Dirty());

    // Dragging an item onto itself changes nothing; below the last moves it to the end.
    w->setDirty(false);
    // The point is measured once and used for both drags, which works because the first drop
    // leaves the rows as they are. After the demotion row 0 is start[1], hence the key expected at
    // the end.
    const QPoint onFirst = w->lvwVexa->visualItemRect(w->lvwVexa->topLevelItem(0)).center();
    ASSERT_TRUE(w->BeginItemDrag(onFirst));
    w->lvwVexa_DragDrop(w->lvwVexa, onFirst);
    EXPECT_FALSE(w->Dirty());
    ASSERT_TRUE(w->BeginItemDrag(onFirst));
    // The list itself is the drag source here, which makes it a move and not an addition. The drop
    // also ends the item drag begun above.
    w->lvwVexa_DragDrop(w->lvwVexa, BelowLast(w));
    EXPECT_EQ(Keys(w).last(), start[1]);
    EXPECT_TRUE(w->Dirty());
    EXPECT_FALSE(w->ItemDragging());

    // Delete with the key takes the selection; with nothing selected nothing changes.
    w->setDirty(false);
    w->lvwVexa->clearSelection();
    QTest::keyClick(w->lvwVexa, Qt::Key_Delete);
    EXPECT_EQ(Keys(w).size(), start.size());
    EXPECT_FALSE(w->Dirty());
    w->lvwVexa->topLevelItem(0)->setSelected(true);
    QTest::keyClick(w->lvwVexa, Qt::Key_Delete);
    EXPECT_EQ(Keys(w).size(), start.size() - 1);
    EXPECT_TRUE(w->Dirty());
}

TEST_F(VexaEditor, RemoveItemAsksFirstAndTakesTheDataObjectOutOfItsLibrary) {
    OpenFruit();
    mdcVexa* w = Open();
    QPointer<mdcVexa> guard(w);
    // The drop makes the data object changed, so RemoveItem has something to ask about.
    Drop(w, kFruit, "Tables|Dried");
    box.answers = {vbCancel};
    w->RemoveItem();
    EXPECT_NE(lib->Vexas()->Item("Customer"), nullptr);
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(w->Dirty());
    box.answers = {vbNo};
    // No drops the changes but still goes on with the removal; only Cancel stops it. The window is
    // deleted later, so the deferred deletions are sent before the guard is read.
    w->RemoveItem();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(lib->Vexas()->Item("Customer"), nullptr);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(VexaEditor, PropertiesShowTheEighteenRowsAndLeaveTheDataObjectAlone) {
    OpenFruit();
    mdcVexa* w = Open();
    // Storing rows dropped from a table would set the type to eTable. Starting from eQuery makes
    // it visible if showing the properties leaves such a change behind.
    vexa->setVexaType(eQuery);
    Drop(w, kFruit, "Tables|Fruit");
    w->lvwVexa->setCurrentItem(w->lvwVexa->topLevelItem(1));
    QStringList names, values;
    QString caption;
    // ShowProperties blocks while its dialog is open, so the reading is queued first and runs
    // inside the dialog's own event loop. Escape has to be sent at the end or the call would not
    // return.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        caption = dlg->windowTitle();
        auto* list = dlg->findChild<clsListView*>("lvwDB");
        // Rows count from 1 in clsListView. The caption is the item's text and the value its first
        // sub-item.
        for (int r = 1; r <= list->ItemCount(); ++r) {
            names << list->ItemText(r);
            values << list->SubItem(r, 1);
        }
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    w->ShowProperties();
    EXPECT_EQ(caption, "Properties - " + w->lvwVexa->topLevelItem(1)->text(0));
    ASSERT_EQ(names.size(), 18);
    EXPECT_EQ(names.first(), "Allow Null");   // sorted by caption
    // Values are found by caption because the dialog sorts its rows. Row index 1 of the list is
    // position 2.
    EXPECT_EQ(values[names.indexOf("Position")], "2");
    EXPECT_EQ(values[names.indexOf("Database Name")], kFruit);
    EXPECT_EQ(values[names.indexOf("Field Type")], "Field");
    EXPECT_EQ(vexa->VexaType(), eQuery);
    EXPECT_EQ(vexa->VexaFlds()->Count(), 0);

    // With the database closed: the message, and the field as last saved (none here: an error, no dialog).
    app.DBs->Remove(kFruit);
    // No timer is set this time: with the database closed and no saved field, only message boxes
    // appear, and those are scripted. The second last is the notice, the last the error.
    w->ShowProperties();
    ASSERT_GE(box.shown.size(), 2);
    EXPECT_TRUE(box.shown[box.shown.size() - 2].prompt.contains("Properties will be shown as of the last time that "
                                                                "'Customer - Library: Orders' was saved."));
    EXPECT_EQ(box.shown.back().buttons, vbCritical | vbOKOnly);
}

TEST_F(VexaEditor, ToolStatesFollowTheFocusAndTheSelection) {
    OpenFruit();
    app.MainForm->show();
    QApplication::setActiveWindow(app.MainForm);
    // Keyboard focus counts only in an active window, so the tool checks would mean nothing before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainForm));
    vexa->setName(QString(40, 'N'));
    mdcVexa* w = Open();
    // A single row is both first and last, which is why Promote and Demote are both expected off.
    Drop(w, kFruit, "Tables|Fruit|Field|Fruit");
    TRDunmere* bars = app.MainForm->tlbCodeGen;
    auto on = [&](const char* id) { return bars->Tool(id)->Enabled(); };

    w->lvwVexa->setFocus();
    w->lvwVexa->setCurrentItem(w->lvwVexa->topLevelItem(0));
    w->ToolBarStatus();
    EXPECT_TRUE(on("ID_Properties"));
    EXPECT_FALSE(on("ID_Promote"));
    EXPECT_FALSE(on("ID_Demote"));
    EXPECT_TRUE(on("ID_Delete"));
    EXPECT_FALSE(on("ID_Cut"));
    EXPECT_FALSE(on("ID_Undo"));
    EXPECT_TRUE(on("ID_Save"));
    EXPECT_TRUE(on("ID_CloseAll"));
    EXPECT_FALSE(on("ID_RefreshWorkSpace"));
    // The 40-letter name is cut to 32 letters in the menu caption, then followed by a blank and
    // three dots.
    EXPECT_EQ(bars->Menu("ID_mnuFile")->Item("ID_Save")->Caption(), "&Save " + QString(32, 'N') + " ...");

    // Several selected: Promote and Demote follow the item with the focus.
    Drop(w, kFruit, "Tables|Fruit");
    // Row 1 has the focus and row 0 is selected as well. Promote is on although row 0 cannot go
    // higher, since only the focused row is asked.
    w->lvwVexa->setCurrentItem(w->lvwVexa->topLevelItem(1));
    w->lvwVexa->topLevelItem(0)->setSelected(true);
    w->ToolBarStatus();
    EXPECT_TRUE(on("ID_Promote"));
    EXPECT_TRUE(on("ID_Demote"));

    // The WHERE box: the clipboard tools follow its selection.
    w->txtVexa->setFocus();
    w->txtVexa->setPlainText("a = b");
    w->ToolBarStatus();
    EXPECT_FALSE(on("ID_Properties"));
    EXPECT_TRUE(on("ID_SelectAll"));
    EXPECT_FALSE(on("ID_Copy"));
    // ToolBarStatus is not called after this, so the checks show that a change of selection
    // updates the tools by itself.
    w->txtVexa->selectAll();
    EXPECT_TRUE(on("ID_Copy"));
    EXPECT_TRUE(on("ID_Delete"));

    // Minimised: nothing of the list or the box.
    w->lvwVexa->setFocus();
    w->SubWindow()->showMinimized();
    // The focus is put back on the list after minimising, so that the tools are off because of the
    // window's state and not for want of focus.
    w->lvwVexa->setFocus();
    w->ToolBarStatus();
    EXPECT_FALSE(on("ID_Properties"));
    EXPECT_FALSE(on("ID_Delete"));
}

TEST_F(VexaEditor, PromoteAndDemoteCommandsReachTheEditorWithTheFocus) {
    OpenFruit();
    app.MainForm->show();
    QApplication::setActiveWindow(app.MainForm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainForm));
    mdcVexa* w = Open();
    Drop(w, kFruit, "Tables|Fruit");
    const QStringList start = Keys(w);
    w->lvwVexa->setFocus();
    w->lvwVexa->setCurrentItem(w->lvwVexa->topLevelItem(2));
    TRDunmere* bars = app.MainForm->tlbCodeGen;
    // The click goes to the main form, which has to find the editor by itself; calling
    // PromoteItems on the window would skip that step. Row 2 goes up to 1, then two demotions take
    // it to 3.
    app.MainForm->tlbCodeGen_ToolClick(bars->Tool("ID_Promote"));
    EXPECT_EQ(Keys(w)[1], start[2]);
    app.MainForm->tlbCodeGen_ToolClick(bars->Tool("ID_Demote"));
    app.MainForm->tlbCodeGen_ToolClick(bars->Tool("ID_Demote"));
    EXPECT_EQ(Keys(w)[3], start[2]);
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(VexaEditor, TabIndentsASelectionOfTheWhereBoxAndTypesATabWithout) {
    mdcVexa* w = Open();
    w->txtVexa->setPlainText("a = 1\nAND b = 2");
    w->txtVexa->selectAll();
    QTest::keyClick(w->txtVexa, Qt::Key_Tab);
    // With a selection, Tab puts one tab before every line it covers and Shift+Tab takes it off
    // again. Moving the cursor to the end drops the selection, so the last Tab is typed as a
    // character.
    EXPECT_EQ(Where(w), "\ta = 1\r\n\tAND b = 2");
    QTest::keyClick(w->txtVexa, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Where(w), "a = 1\r\nAND b = 2");
    w->txtVexa->moveCursor(QTextCursor::End);
    QTest::keyClick(w->txtVexa, Qt::Key_Tab);
    EXPECT_EQ(Where(w), "a = 1\r\nAND b = 2\t");
    EXPECT_TRUE(w->Dirty());
}

// What the WHERE box puts on the clipboard keeps its line breaks as the box
// and its file hold them, CR LF, however it is copied or cut.
TEST_F(VexaEditor, TheWhereBoxCopiesItsLineBreaksAsCrLf) {
    const struct {
        const char* way;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* left;   // in the box afterwards
    } ways[] = {{"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "a\r\nb"},
                {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, "a\r\nb"},
                {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, ""},
                {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, ""}};
    for (const auto& c : ways) {
        SCOPED_TRACE(c.way);
        // Every pass opens a new window. Nothing is stored between passes, so the box starts empty
        // each time, as the check after typing relies on.
        mdcVexa* w = Open();
        w->txtVexa->setFocus();
        QTest::keyClicks(w->txtVexa, "a");
        QTest::keyClick(w->txtVexa, Qt::Key_Return);
        QTest::keyClicks(w->txtVexa, "b");
        ASSERT_EQ(Where(w), "a\r\nb");
        // Cleared so that the text copied by the pass before cannot make this one succeed.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(w->txtVexa, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->txtVexa, c.key, c.modifiers);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "a\r\nb");
        EXPECT_EQ(Where(w).toStdString(), c.left);
    }
}

TEST_F(VexaEditor, ATypedClauseIsReplacedOnlyWhenTheUserSaysSo) {
    OpenFruit();
    mdcVexa* w = Open();
    Drop(w, kFruit, "Tables|Fruit|Field|Fruit");
    w->txtVexa->setPlainText("Fruit.Fruit <> ''");
    box.answers = {vbNo};
    // Answering No keeps the typed clause but still adds the field, which is why Fruit Salad
    // appears in the join accepted later.
    Drop(w, kFruit, "Tables|Fruit Salad|Field|Fruit");
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "Would you like to replace the current WHERE clause with the appropriate table join?");
    EXPECT_EQ(box.shown[0].buttons, vbYesNo);
    EXPECT_EQ(Where(w), "Fruit.Fruit <> ''");
    box.answers = {vbYes};
    Drop(w, kFruit, "Tables|Dried|Field|Fruit");
    // The proposal is rebuilt from all tables in the list, not just the one dropped last, so the
    // pair passed over at the first question is in it too.
    EXPECT_EQ(Where(w), "Fruit.Fruit = Fruit Salad.Fruit\r\nAND Fruit.Fruit = Dried.Fruit");
}

TEST_F(VexaEditor, CaptionNamesTheDataObjectAndItsLibrary) {
    mdcVexa* w = Open();
    // A name of blanks only counts as no name, and the caption falls back to the text for a new
    // data object.
    vexa->setName("  ");
    w->DisplayCaption();
    EXPECT_EQ(w->SubWindow()->windowTitle(), "New Data Object - Library: Orders");
    // Setting the library refreshes the caption without a call to DisplayCaption; with none set,
    // the library part is left off.
    w->setVexaLib(nullptr);
    EXPECT_EQ(w->SubWindow()->windowTitle(), "New Data Object");
    EXPECT_EQ(w->CheckDirty(), eCheckDirty::Clean);
}

TEST_F(VexaEditor, ShiftF10OpensTheListsAndTheWhereBoxsMenusAsTheMenuKeyDoes) {
    app.MainForm->show();
    QApplication::setActiveWindow(app.MainForm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainForm));
    mdcVexa* w = Open();
    const std::pair<QWidget*, const char*> places[] = {{w->lvwVexa, "ID_mnuVexaItem"}, {w->txtVexa, "ID_mnuEdit"}};
    for (const auto& [control, menuId] : places) {
        SCOPED_TRACE(menuId);
        auto* menu = qobject_cast<QMenu*>(app.MainForm->tlbCodeGen->Menu(menuId)->Widget());
        ASSERT_NE(menu, nullptr);
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
        // The key goes to the main form's window handle and not to the control, so it reaches the
        // focused widget by the route of a real key press.
        QTest::sendKeyEvent(QTest::Click, app.MainForm->windowHandle(), Qt::Key_F10, QString(), Qt::ShiftModifier);
        EXPECT_TRUE(menu->isVisible());
        // An open popup menu takes the keyboard, so it is hidden before the next control is tried.
        menu->hide();
    }
}

// The Find dialog searched the WHERE box last: when its window goes and no
// template window is left, the dialog goes too.
TEST_F(VexaEditor, ClosingTheLastDocumentWindowThatFindSearchesClosesTheFindDialog) {
    app.RegSettings = std::make_shared<clsRegSettings>();
    app.Finder = std::make_shared<clsFind>(app.RegSettings);
    app.MainForm->show();
    QApplication::setActiveWindow(app.MainForm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.MainForm));
    auto tmplLib = std::make_shared<clsTmplLib>();
    tmplLib->setName("Forms");
    tmplLib->NewTmpl("Orders");
    // A guarded pointer, since the window may delete itself once it is unloaded.
    QPointer<mdcTmpl> t = mdcTmpl::OpenNew(tmplLib, tmplLib->Tmpls()->Item("Orders"));
    t->txtTmpl->setFocus();
    app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool("ID_Find"));
    ASSERT_NE(FindDialogs::FindDialog(), nullptr);

    mdcVexa* w = Open();
    app.MainForm->mdiArea->setActiveSubWindow(w->SubWindow());
    // The click in the WHERE box makes it the control the finder searches, in place of the
    // template's text. The check that follows confirms this before the template window goes.
    QTest::mouseClick(w->txtVexa->viewport(), Qt::LeftButton, {}, {5, 5});
    ASSERT_EQ(app.Finder->FindControl(), clsRichTextBox::Of(w->txtVexa));
    t->Unload();   // its library removed
    QApplication::processEvents();
    ASSERT_NE(FindDialogs::FindDialog(), nullptr);   // the WHERE box is still there to search
    w->SubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(FindDialogs::FindDialog(), nullptr);
}

#include "tst_VexaEditor.moc"
