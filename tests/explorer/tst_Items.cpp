// The explorer's item commands driven as a user drives them: nodes selected in
// the trees, the name prompt typed into, message boxes and file dialogs
// answered from a script.
#include "ScriptedMsgBox.h"
#include "Trees.h"
#include "clsKeyedTree.h"
#include "clsPulse.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsStore.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaFld.h"
#include "clsVexaLib.h"
#include "clsWindowMenu.h"
#include "TreeImages.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcCodeGen.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString KeyOf(const QTreeWidgetItem* node) { return clsKeyedTree::Key(node); }

// Answers the name prompt each time it is up, one step per showing.
class PromptScript {
public:
    using Step = std::function<void(QDialog&)>;
    // The timer ticks inside the prompt's own modal event loop, so a test can make the blocking
    // call that raises the prompt and have it answered meanwhile. The script must therefore exist
    // before that call. One tick runs one step, and ticks with no prompt up do nothing.
    explicit PromptScript(std::deque<Step> steps) : m_steps(std::move(steps)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Another modal dialog, or a prompt not yet on screen, is left alone and looked at
            // again 5 ms later, so no step is spent on it.
            if (!d || d->objectName() != "dlgNew" || !d->isVisible())
                return;
            // Cancelling lets the blocked call return. Without it the test would hang in the
            // prompt's event loop rather than fail on its count.
            if (m_steps.empty()) {   // a prompt the test did not expect
                ++unexpected;
                Cancel(*d);
                return;
            }
            // The step leaves the queue before it runs: its clicks may let events through, and a
            // tick that comes then must find the next step at the front, not this one again.
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            step(*d);
        });
        m_timer.start();
    }
    // The prompt must have a child named txtName, as the result is dereferenced unchecked.
    static QLineEdit& Box(QDialog& d) { return *d.findChild<QLineEdit*>("txtName"); }
    // `before`, if given, receives what the box held when the prompt came up, which shows whether
    // a refused name was offered again. The list is written when the step runs, so it has to
    // outlive the script.
    static Step TypeAndOK(const QString& text, QStringList* before = nullptr) {
        return [text, before](QDialog& d) {
            if (before)
                before->append(Box(d).text());
            // With the old text selected, the first key typed replaces it. An empty `text` types
            // no key, so the box would then keep what it held.
            Box(d).selectAll();
            QTest::keyClicks(&Box(d), text);
            QTest::mouseClick(d.findChild<QPushButton*>("cmdAct0"), Qt::LeftButton);
        };
    }
    static void Cancel(QDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>("cmdAct1"), Qt::LeftButton); }
    // Closes the prompt without a name and, given `before`, first records the text it came up
    // with. It ends a test in which an earlier name was refused and the prompt returned.
    static Step CancelStep(QStringList* before = nullptr) {
        return [before](QDialog& d) {
            if (before)
                before->append(Box(d).text());
            Cancel(d);
        };
    }
    // Counts the prompts that came after the steps had run out. Tests expect 0 here, as such a
    // prompt is cancelled and would otherwise leave no trace.
    int unexpected = 0;

private:
    std::deque<Step> m_steps;
    QTimer m_timer;
};

// Gives each test its own application object with a shown main window and a loaded explorer. Tests
// fill libraries through VexaLib() and TmplLib(), queue replies in `msgs` and `files`, call the
// explorer's commands directly, then compare the library, the tree, the open editors and the
// window menu, which a command has to keep in step.
class Items : public ::testing::Test {
protected:
    // The collections and the main window are set before the explorer is created and loaded, since
    // the explorer is built on that window. The scripted file dialog takes its place in the window
    // before any command can ask for a file.
    Items() {
        app.VexaLibs = std::make_shared<colVexaLibs>();
        app.TmplLibs = std::make_shared<colTmplLibs>();
        app.WindowMenu = std::make_shared<clsWindowMenu>();
        app.MainForm = new mdfMain();
        auto dialog = std::make_unique<clsScriptedCommonDialog>(app.MainForm);
        // The plain pointer is taken before the move empties `dialog`. The main window owns the
        // object from then on, so `files` is valid just as long as cdlgMain holds it.
        files = dialog.get();
        app.MainForm->cdlgMain = std::move(dialog);
        app.MainForm->resize(1000, 700);
        app.MainForm->show();
        QApplication::setActiveWindow(app.MainForm);
        // A constructor cannot use the ASSERT macros, which return from the function, so a window
        // that does not become active is reported and the test still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainForm));
        app.Explorer = new mdcCodeGen(app.MainForm);
        app.Explorer->Form_Load();
    }
    // Runs in the destructor's body, while `app` and the other members are still alive.
    ~Items() override { app.Abandon(); }

    mdcCodeGen& X() { return *app.Explorer; }

    // An open library with its node and item nodes, as opening it leaves them.
    std::shared_ptr<clsVexaLib> VexaLib(const QString& name, const QStringList& items) {
        auto lib = app.VexaLibs->Add(name);
        for (const QString& item : items)
            lib->NewVexa(item);
        // Cleared once the items are in, so that a later check of Dirty() tells what the tested
        // command did and not how the library was set up.
        lib->setDirty(false);
        Trees::InitVexaTrees(*lib, X().tvwVexa);
        return lib;
    }
    std::shared_ptr<clsTmplLib> TmplLib(const QString& name, const QStringList& items) {
        auto lib = app.TmplLibs->Add(name);
        for (const QString& item : items)
            lib->NewTmpl(item);
        lib->setDirty(false);
        Trees::InitTmplTrees(*lib, X().tvwTmpl);
        return lib;
    }
    // Found through the tree's key index, so that a node the index lost is missed.
    static QTreeWidgetItem* Node(clsKeyedTree* tree, const QString& key) { return tree->Find(key); }
    // A missing node fails the assertion, but that returns from this helper alone: the calling
    // test goes on with the selection it had before.
    static void Select(clsKeyedTree* tree, const QString& key) {
        QTreeWidgetItem* node = Node(tree, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->setCurrentItem(node);
    }
    // Gives the open editors of one kind. Widgets waiting for deleteLater() are destroyed first,
    // so an editor just closed is not counted. The subwindows come in the order of their creation,
    // which is why tests may take [0] as the editor opened first.
    template <typename W>
    QList<W*> Editors() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<W*> out;
        for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                out.push_back(w);
        return out;
    }
    // Lists the direct children in tree order as "text=key", for example "Beta=Main|Beta", so one
    // comparison covers order, label and key.
    static QStringList Children(QTreeWidgetItem* node) {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0) + "=" + KeyOf(node->child(i));
        return out;
    }
    // A label edit as the tree makes it: the member's cancel flag decides.
    bool RenameVexa(const QString& text) { return X().RenameVexa(false, text); }
    // The result is the cancel flag after the call: true means the new name was refused, false
    // that it was taken.
    bool RenameTmpl(const QString& text) { return X().RenameTmpl(false, text); }

    clsApp app;
    ScriptedMsgBox msgs;
    clsScriptedCommonDialog* files = nullptr;
};

// ---- opening and closing editors ---------------------------------------------

TEST_F(Items, DataObjectRowsShowTheTypeTextAndTheSource) {
    auto lib = VexaLib("Main", {"Orders"});
    auto vexa = lib->Vexas()->Item("Orders");
    vexa->setWhereClause("Qty > 1");
    struct Case {
        const char* name;
        const char* parent;
        const char* type;
        const char* length;
        const char* precision;
        const char* scale;
        bool nullable;
        bool identity;
        const char* expected;
    };
    // The parent type decides how much of the type is shown. Under "SQL Tables", length 50 gives
    // varchar(50) NULL, and precision 10 with scale 2 gives decimal(10,2) NOT NULL; an identity
    // column shows IDENTITY in place of the null text. Under the other two parents the bare type
    // stands, even for dbText with a length of 50.
    const Case cases[] = {
        {"t.a", "SQL Tables", "varchar", "50", "", "", true, false, "varchar(50) NULL"},
        {"t.b", "SQL Tables", "decimal", "", "10", "2", false, false, "decimal(10,2) NOT NULL"},
        {"t.c", "SQL Tables", "int", "", "", "", false, true, "int IDENTITY"},
        {"t.d", "SQL Tables", "integer", "", "", "", true, false, "integer() NULL"},
        {"p.e", "SQL Stored Procedures", "int", "", "", "", true, false, "int"},
        {"a.f", "Tables", "dbText", "50", "", "", true, false, "dbText"},
    };
    for (const Case& c : cases) {
        auto fld = std::make_shared<clsVexaFld>();
        fld->setName(c.name);
        fld->setParentType(c.parent);
        fld->setDataType(c.type);
        fld->setDataLength(c.length);
        fld->setPrecision(c.precision);
        fld->setDBScale(c.scale);
        fld->setAllowNull(c.nullable);
        fld->setIdentity(c.identity);
        fld->setFieldType("Field");
        fld->setDBName("pubs");
        // Parents starting with S, the two SQL ones, get a server as their source; "Tables" gets
        // the database name itself.
        fld->setDataSourceName(c.parent[0] == 'S' ? "srv" : "pubs");
        vexa->VexaFlds()->AddNew(fld);
    }
    X().DisplayVexa("Main", "Orders");
    const auto editors = Editors<mdcVexa>();
    ASSERT_EQ(editors.size(), 1);
    mdcVexa* w = editors[0];
    // Stops the test on a wrong count, because topLevelItem() returns null past the end and the
    // loop below dereferences it.
    ASSERT_EQ(w->lvwVexa->topLevelItemCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(w->lvwVexa->topLevelItem(i)->text(1), cases[i].expected);
    }
    EXPECT_EQ(w->txtVexa->toPlainText(), "Qty > 1");
    // Filling the list and the text box sets off the same widgets a user edits, and that must not
    // count as a change.
    EXPECT_FALSE(w->Dirty());
    EXPECT_EQ(w->windowTitle(), "Orders - Library: Main");
    EXPECT_EQ(app.WindowMenu->Name(1), "Orders - Library: Main");
    EXPECT_EQ(w->WindowName(), "Orders - Library: Main");
}

// A data object of many thousand fields takes longer to put in its editor's
// list than a window may stay unanswered: the window is served while the
// list fills, before the editor shows, and the list holds every field.
TEST_F(Items, ABigDataObjectsEditorFillsWithTheWindowServed) {
    auto vexa = VexaLib("Main", {"Orders"})->Vexas()->Item("Orders");
    // Names run from F1 to F5000. Odd numbers are dbText and even ones dbLong, and each seventh
    // field is a Param, so neighbouring rows differ and a shifted list would be noticed.
    for (int i = 1; i <= 5000; ++i) {
        auto fld = vexa->VexaFlds()->Add(QStringLiteral("Orders.F%1").arg(i));
        fld->setParentType("Tables");
        fld->setDataType(i % 2 ? "dbText" : "dbLong");
        fld->setDBName("/data/shop.mdb");
        fld->setFieldType(i % 7 ? "Field" : "Param");
    }
    bool servedBeforeShown = false;
    QTimer watch;
    // DisplayVexa() is one blocking call, so this timer can fire during it only if the fill lets
    // events through. The flag needs three things at once: the editor's subwindow exists, a pulse
    // is beating, and the subwindow is still hidden.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
            if (qobject_cast<mdcVexa*>(sub->widget()) && clsPulse::Beating() && !sub->isVisible())
                servedBeforeShown = true;
    });
    watch.start(0);
    X().DisplayVexa("Main", "Orders");
    watch.stop();
    EXPECT_TRUE(servedBeforeShown);
    const auto editors = Editors<mdcVexa>();
    ASSERT_EQ(editors.size(), 1);
    const clsVexaList::Items rows = editors[0]->ListItems();
    ASSERT_EQ(rows.size(), 5000u);
    // Samples 11 rows, from 0 to 4990 in steps of 499. The odd step alternates the two data types,
    // and rows 1497 and 4990 hold F1498 and F4991, multiples of 7, so the Param icon is covered
    // too. Rows count from 0 and Item() from 1, hence i + 1.
    for (int i = 0; i < 5000; i += 499) {
        const auto& fld = vexa->VexaFlds()->Item(i + 1);
        EXPECT_EQ(rows[size_t(i)], (VexaListItem{fld->Name(), fld->DataType(), "/data/shop.mdb|Tables",
                                                 fld->FieldType() == "Param" ? IMG_PARAM : IMG_FIELD, false}));
    }
    EXPECT_TRUE(editors[0]->SubWindow()->isVisible());
    EXPECT_TRUE(editors[0]->lvwVexa->selectedItems().isEmpty());
    EXPECT_FALSE(editors[0]->Dirty());
}

// An editor is identified by library and item together: asking again for the same pair brings its
// window up, while the same item name in another library opens a second one.
TEST_F(Items, OneEditorPerItemAndAnotherForASameNamedItemOfAnotherLibrary) {
    VexaLib("Main", {"Orders"});
    VexaLib("Other", {"Orders"});
    TmplLib("Main", {"Form"});
    TmplLib("Other", {"Form"});

    X().DisplayVexa("Main", "Orders");
    X().DisplayVexa("Other", "Orders");
    ASSERT_EQ(Editors<mdcVexa>().size(), 2);
    // The oldest editor is Main's. Other's was opened after it, so the next call has to change the
    // active window for the check below to pass.
    mdcVexa* first = Editors<mdcVexa>()[0];
    X().DisplayVexa("Main", "Orders");
    EXPECT_EQ(Editors<mdcVexa>().size(), 2);
    EXPECT_EQ(app.MainForm->mdiArea->activeSubWindow(), first->SubWindow());

    X().DisplayTmpl("Main", "Form");
    X().DisplayTmpl("Main", "Form");
    EXPECT_EQ(Editors<mdcTmpl>().size(), 1);
    X().DisplayTmpl("Other", "Form");
    EXPECT_EQ(Editors<mdcTmpl>().size(), 2);
}

// The handler takes no position, so the test moves the real pointer. An editor may open only where
// the selected node is an item and the pointer lies on that same node.
TEST_F(Items, DoubleClickOpensOnlyTheSelectedItemUnderThePointer) {
    VexaLib("Main", {"Orders", "Parts"});
    clsKeyedTree* tree = X().tvwVexa;
    X().setSelectedTab(1);
    // visualItemRect() gives an empty rectangle for a node hidden under a collapsed parent, and
    // the pointer would then miss it.
    tree->expandAll();
    auto pointAt = [tree](const QString& key) {
        const QRect r = tree->visualItemRect(Node(tree, key));
        QCursor::setPos(tree->viewport()->mapToGlobal(r.center()));
    };
    Select(tree, "Main|Orders");
    pointAt("Main|Parts");   // beside the selected node
    X().DblClickVexa();
    EXPECT_TRUE(Editors<mdcVexa>().isEmpty());
    Select(tree, "Main");
    pointAt("Main");   // a library node
    X().DblClickVexa();
    EXPECT_TRUE(Editors<mdcVexa>().isEmpty());
    Select(tree, "Main|Parts");
    pointAt("Main|Parts");
    X().DblClickVexa();
    ASSERT_EQ(Editors<mdcVexa>().size(), 1);
    EXPECT_EQ(Editors<mdcVexa>()[0]->ItemName(), "Parts");
}

// Both kinds have a library called Shared, so a walk that matched windows by library name alone
// would close the data object's editor along with the templates.
TEST_F(Items, ClosingALibrarysWindowsLeavesTheOtherKindsLibraryOfThatName) {
    VexaLib("Shared", {"Orders"});
    TmplLib("Shared", {"Form", "List", "Grid"});
    X().DisplayVexa("Shared", "Orders");
    for (const char* t : {"Form", "List", "Grid"})
        X().DisplayTmpl("Shared", t);
    for (mdcTmpl* t : Editors<mdcTmpl>())
        t->setDirty(true);

    // The second of three save prompts cancelled: the walk stops there.
    msgs.answers = {vbNo, vbCancel};
    // No closes the first template's editor and Cancel stops at the second: two prompts shown, two
    // of three template editors left, and false returned. The kind is 3 for templates and 1 for
    // data objects, the same numbers as their tabs.
    EXPECT_FALSE(X().CloseAllLibraryWindows(3, "Shared"));
    EXPECT_EQ(msgs.shown.size(), 2);
    EXPECT_EQ(Editors<mdcTmpl>().size(), 2);
    EXPECT_EQ(Editors<mdcVexa>().size(), 1);

    msgs.answers = {vbNo, vbNo};
    // The two editors left are still marked changed, so two answers are queued, and this time the
    // walk reaches its end.
    EXPECT_TRUE(X().CloseAllLibraryWindows(3, "Shared"));
    EXPECT_TRUE(Editors<mdcTmpl>().isEmpty());
    EXPECT_EQ(Editors<mdcVexa>().size(), 1);
    EXPECT_TRUE(X().CloseAllLibraryWindows(1, "Shared"));
    EXPECT_TRUE(Editors<mdcVexa>().isEmpty());
}

// ---- creating, adding, removing --------------------------------------------

TEST_F(Items, NewNameClashingOnlyInCaseIsRefusedAndThePromptComesBackWithIt) {
    auto lib = VexaLib("Main", {"Orders"});
    Select(X().tvwVexa, "Main|Orders");
    QStringList seen;
    // The first name differs from Orders in case and in outer spaces. The second step records what
    // the returning prompt holds: the text as typed, spaces included, whereas the message quotes
    // it trimmed.
    PromptScript script({PromptScript::TypeAndOK(" orders "), PromptScript::CancelStep(&seen)});
    X().NewVexa();

    EXPECT_EQ(script.unexpected, 0);
    EXPECT_EQ(seen, QStringList{" orders "});
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "Data Object 'orders' already exists. Please select another name.");
    // A refused name must leave no mark: the library, the tree, the editors and the dirty flag
    // stand as before.
    EXPECT_EQ(lib->Vexas()->Count(), 1);
    EXPECT_EQ(Node(X().tvwVexa, "Main")->childCount(), 1);
    EXPECT_TRUE(Editors<mdcVexa>().isEmpty());
    EXPECT_FALSE(lib->Dirty());
}

TEST_F(Items, NewTemplateIsCreatedTrimmedAtItsSortedPlaceAndOpened) {
    auto lib = TmplLib("Main", {"Beta", "Delta"});
    Select(X().tvwTmpl, "Main|Delta");   // an item node: its library takes the new item
    // "-123" is refused as a number despite its sign, which brings the prompt up again for the
    // second step. "  Charlie " is then accepted without its spaces.
    PromptScript script({PromptScript::TypeAndOK("-123"), PromptScript::TypeAndOK("  Charlie ")});
    X().NewTmpl();

    EXPECT_EQ(script.unexpected, 0);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt,
              "Names cannot consist only of numbers. Please add a letter to the entered name.");
    EXPECT_EQ(lib->Tmpls()->Count(), 3);
    EXPECT_NE(lib->Tmpls()->Item("Charlie"), nullptr);
    EXPECT_EQ(lib->Tmpls()->Item("-123"), nullptr);
    // The new node goes between Beta and Delta, not at the end where a plain append would put it.
    EXPECT_EQ(Children(Node(X().tvwTmpl, "Main")),
              QStringList({"Beta=Main|Beta", "Charlie=Main|Charlie", "Delta=Main|Delta"}));
    EXPECT_EQ(KeyOf(X().tvwTmpl->currentItem()), "Main|Charlie");
    ASSERT_EQ(Editors<mdcTmpl>().size(), 1);
    EXPECT_EQ(Editors<mdcTmpl>()[0]->ItemName(), "Charlie");
}

// A name pasted into the prompt past its 255 characters loses the emoji that
// does not fit whole, never half of it: the editor's title and the template
// file's NAME hold the name as kept, and the file holds UTF-8 only.
TEST_F(Items, APastedNameKeepsNoHalfOfACharacterAtTheLimit) {
    QTemporaryDir dir;
    auto lib = TmplLib("Main", {});
    Select(X().tvwTmpl, "Main");
    // The emoji takes two UTF-16 units, so 254 letters plus the emoji make 256, one over the
    // limit. A cut at 255 units would keep half of the pair; the name has to end at 254 instead.
    const QString kept(254, u'M');
    QGuiApplication::clipboard()->setText(kept + QString::fromUtf8("\xF0\x9F\x91\x8D"));   // a thumbs-up
    PromptScript script({[](QDialog& d) {
        QLineEdit& box = PromptScript::Box(d);
        box.selectAll();
        // Pasting hands the box the text in one piece, so the limit is met in the middle of the
        // emoji.
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(d.findChild<QPushButton*>("cmdAct0"), Qt::LeftButton);
    }});
    X().NewTmpl();
    EXPECT_EQ(script.unexpected, 0);
    ASSERT_EQ(lib->Tmpls()->Count(), 1);
    EXPECT_EQ(lib->Tmpls()->Item(1)->Name(), kept);
    ASSERT_EQ(Editors<mdcTmpl>().size(), 1);
    EXPECT_EQ(Editors<mdcTmpl>()[0]->windowTitle(), kept + " - Library: Main");

    // SaveItemAs() takes no argument, so the tab and the current node of its tree are set first to
    // name the item.
    X().setSelectedTab(3);
    Select(X().tvwTmpl, "Main|" + kept);
    files->Answers = {{dir.filePath("t.qmt")}};
    X().SaveItemAs();
    QFile file(dir.filePath("t.qmt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8(bytes);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_FALSE(bytes.contains("\\u")) << bytes.left(400).constData();   // no half of a pair, escaped
    // Read back through the store, so the name is compared as the application would load it and
    // not as the file happens to spell it.
    clsStore st;
    st.StoreFile(dir.filePath("t.qmt"));
    st.LoadStore();
    EXPECT_EQ(st.ReadValue("TEMPLATE", "NAME"), kept);
}

TEST_F(Items, AddingThreeTemplatesOpensNoEditorAndAddingOneOpensIt) {
    QTemporaryDir dir;
    auto source = std::make_shared<clsTmplLib>();
    for (const char* name : {"Zulu", "Alpha", "Mike", "Solo"}) {
        // Each template is saved on its own, outside any library, to give the add command real
        // files to load.
        clsTmpl t;
        t.setName(name);
        t.setText(QString("text of ") + name);
        t.setFileName(dir.filePath(QString(name) + ".qmt"));
        ASSERT_TRUE(t.Save());
    }
    auto lib = TmplLib("Main", {"Kilo"});
    Select(X().tvwTmpl, "Main");
    // One inner list is the reply to one dialog, so this is a single dialog in which three files
    // are picked.
    files->Answers = {{dir.filePath("Zulu.qmt"), dir.filePath("Alpha.qmt"), dir.filePath("Mike.qmt")}};
    X().AddTmpl();
    EXPECT_EQ(Children(Node(X().tvwTmpl, "Main")),
              QStringList({"Alpha=Main|Alpha", "Kilo=Main|Kilo", "Mike=Main|Mike", "Zulu=Main|Zulu"}));
    // The files were picked as Zulu, Alpha, Mike: the last one added is current, although Zulu is
    // last in the sorted tree.
    EXPECT_EQ(X().tvwTmpl->currentItem()->text(0), "Mike");
    EXPECT_TRUE(Editors<mdcTmpl>().isEmpty());

    files->Answers = {{dir.filePath("Solo.qmt")}};
    X().AddTmpl();
    ASSERT_EQ(Editors<mdcTmpl>().size(), 1);
    EXPECT_EQ(Editors<mdcTmpl>()[0]->ItemName(), "Solo");
    EXPECT_EQ(Editors<mdcTmpl>()[0]->txtTmpl->toPlainText(), "text of Solo");

    files->Answers = {{}};   // the add dialog cancelled
    X().AddTmpl();
    // Kilo, the three added together and Solo make five; the cancelled dialog adds none.
    EXPECT_EQ(lib->Tmpls()->Count(), 5);
    EXPECT_EQ(Node(X().tvwTmpl, "Main")->childCount(), 5);
}

// Two libraries hold a changed Form with an open editor. Removing Main's must ask about that one
// editor and leave Other's open, so the match has to include the library.
TEST_F(Items, RemovingAnItemWithUnsavedChangesAsksAndCancelKeepsIt) {
    auto lib = TmplLib("Main", {"Form"});
    TmplLib("Other", {"Form"});
    X().DisplayTmpl("Main", "Form");
    X().DisplayTmpl("Other", "Form");
    for (mdcTmpl* t : Editors<mdcTmpl>())
        t->setDirty(true);
    X().setSelectedTab(3);
    Select(X().tvwTmpl, "Main|Form");

    // Cancel at the save question ends the whole removal, so the item, its node and both editors
    // stay.
    msgs.answers = {vbCancel};
    X().RemoveItem();
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "Do you want to save changes to Template 'Form'?");
    EXPECT_NE(lib->Tmpls()->Item("Form"), nullptr);
    EXPECT_NE(Node(X().tvwTmpl, "Main|Form"), nullptr);
    EXPECT_EQ(Editors<mdcTmpl>().size(), 2);

    // No drops the changes but goes on with the removal: the item, its node and its editor go, and
    // the library becomes dirty because its contents changed.
    msgs.answers = {vbNo};
    X().RemoveItem();
    EXPECT_EQ(lib->Tmpls()->Item("Form"), nullptr);
    EXPECT_EQ(Node(X().tvwTmpl, "Main|Form"), nullptr);
    ASSERT_EQ(Editors<mdcTmpl>().size(), 1);
    EXPECT_EQ(Editors<mdcTmpl>()[0]->LibraryName(), "Other");
    EXPECT_TRUE(lib->Dirty());

    // A library node selected: nothing happens.
    Select(X().tvwTmpl, "Other");
    X().RemoveItem();
    EXPECT_EQ(app.TmplLibs->Item("Other")->Tmpls()->Count(), 1);
}

// ---- renaming ------------------------------------------------------------

TEST_F(Items, RenamingALibraryRekeysItsChildrenAndRefusesAnotherOpenLibrarysName) {
    // An item named like its library is included, since rekeying has to change the library part of
    // "Main|Main" and leave the item part alone.
    auto lib = VexaLib("Main", {"Orders", "Main"});
    VexaLib("Other", {});
    TmplLib("Forms", {});
    X().DisplayVexa("Main", "Orders");
    mdcVexa* w = Editors<mdcVexa>()[0];
    Select(X().tvwVexa, "Main");

    // The clash is found without regard to case, and the true result tells the tree to drop the
    // edit.
    EXPECT_TRUE(RenameVexa("OTHER"));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "Data Object Library 'OTHER' already exists. Please select another name.");
    EXPECT_EQ(lib->Name(), "Main");
    // The bar separates library from item in a node's key, so a name containing one would make
    // keys ambiguous. This name and the blank one are refused without a message: the count of
    // shown boxes stays at 1.
    EXPECT_TRUE(RenameVexa("Ma|in"));
    EXPECT_TRUE(RenameVexa("   "));
    EXPECT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(lib->Name(), "Main");

    EXPECT_FALSE(RenameVexa("Forms"));   // a template library's name is free
    // In a real label edit the tree writes the accepted text into the node after the check. No
    // edit is under way here, so the test writes it.
    X().tvwVexa->currentItem()->setText(0, "Forms");
    EXPECT_EQ(lib->Name(), "Forms");
    EXPECT_EQ(app.VexaLibs->Item("Forms"), lib);
    EXPECT_EQ(app.VexaLibs->Item("Main"), nullptr);
    EXPECT_TRUE(lib->Dirty());
    EXPECT_FALSE(app.WorkspaceDirty);
    // Looks the node up by its new key and then reads the key stored on the node, so the tree's
    // index and the node must agree.
    EXPECT_EQ(KeyOf(Node(X().tvwVexa, "Forms")), "Forms");
    EXPECT_EQ(Children(Node(X().tvwVexa, "Forms")), QStringList({"Main=Forms|Main", "Orders=Forms|Orders"}));
    // The open editor follows the library's new name in three places: its title, its entry in the
    // window menu and its own window name.
    EXPECT_EQ(w->windowTitle(), "Orders - Library: Forms");
    EXPECT_EQ(app.WindowMenu->Name(1), "Orders - Library: Forms");
    EXPECT_EQ(w->WindowName(), "Orders - Library: Forms");
}

// Library and item are both called Main, so the node's key "Main|Main" has to be taken as an
// item's: the library keeps its name and the result is "Main|Header".
TEST_F(Items, RenamingAnItemNamedLikeItsLibraryRenamesTheItemAndItsWindowEntry) {
    auto lib = TmplLib("Main", {"Main", "Other"});
    X().DisplayTmpl("Main", "Main");
    X().DisplayTmpl("Main", "Other");
    mdcTmpl* renamed = Editors<mdcTmpl>()[0];
    Select(X().tvwTmpl, "Main|Main");

    // Differs from the item Other in case alone, which is enough for a refusal.
    EXPECT_TRUE(RenameTmpl("other"));   // taken in the library
    EXPECT_EQ(lib->Tmpls()->Item("Main")->Name(), "Main");
    EXPECT_FALSE(RenameTmpl("Header"));
    EXPECT_EQ(lib->Name(), "Main");
    EXPECT_NE(lib->Tmpls()->Item("Header"), nullptr);
    EXPECT_EQ(KeyOf(X().tvwTmpl->currentItem()), "Main|Header");
    EXPECT_EQ(renamed->windowTitle(), "Header - Library: Main");
    // The list keeps its order; its entry still brings the renamed window up.
    ASSERT_EQ(app.WindowMenu->Count(), 2);
    // The editor opened first stands second, below the one for Other that was opened after it, and
    // renaming does not move it.
    EXPECT_EQ(app.WindowMenu->Name(2), "Header - Library: Main");
    EXPECT_EQ(app.WindowMenu->Window(2), renamed);
    // Other's editor was opened last, so the entry has to bring a different window to the front
    // for the next check to hold.
    app.WindowMenu->ShowEntry(2);
    EXPECT_EQ(app.MainForm->mdiArea->activeSubWindow(), renamed->Window());
}

// ---- save as ---------------------------------------------------------------

TEST_F(Items, SaveAsCancelledKeepsNamesAndFlags) {
    auto lib = VexaLib("Main", {"Orders"});
    lib->setFileName("/data/main.qol");
    lib->Vexas()->Item("Orders")->setFileName("/data/orders.qmd");
    X().setSelectedTab(1);

    Select(X().tvwVexa, "Main|Orders");
    // One reply holding no file stands for a cancelled dialog.
    files->Answers = {{}};
    X().SaveItemAs();
    // Shows that the dialog did come up, so the unchanged name below is due to the cancel and not
    // to a command that did nothing.
    EXPECT_EQ(files->Calls.size(), 1);
    EXPECT_EQ(lib->Vexas()->Item("Orders")->FileName(), "/data/orders.qmd");
    EXPECT_FALSE(lib->Dirty());

    Select(X().tvwVexa, "Main");
    files->Answers = {{}};
    X().SaveItemAs();
    EXPECT_EQ(files->Calls.size(), 2);
    EXPECT_EQ(lib->FileName(), "/data/main.qol");
    // The starting folder is still that of /data/main.qol; a cancelled dialog must not move it.
    EXPECT_EQ(lib->InitDir(), "/data");
    EXPECT_FALSE(lib->Dirty());
    EXPECT_FALSE(app.WorkspaceDirty);
}

TEST_F(Items, SaveAsWritesTheItemUnderItsNewFileAndMarksTheLibrary) {
    QTemporaryDir dir;
    auto lib = TmplLib("Main", {"Form"});
    lib->Tmpls()->Item("Form")->setText("body");
    X().setSelectedTab(3);
    Select(X().tvwTmpl, "Main|Form");
    files->Answers = {{dir.filePath("copy.qmt")}};
    X().SaveItemAs();
    EXPECT_EQ(lib->Tmpls()->Item("Form")->FileName(), dir.filePath("copy.qmt"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("copy.qmt")));
    // A library's file lists the files of its items, so an item saved under a new path leaves the
    // library itself with something to save.
    EXPECT_TRUE(lib->Dirty());
}

} // namespace
