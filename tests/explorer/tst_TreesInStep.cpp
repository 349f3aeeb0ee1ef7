// The explorer's library trees against the open libraries, driven through the
// command dispatcher as a user drives them: after every step each library and
// each item has exactly one node, filed under its key, with its text, image
// and sorted place, and no other node is left in the tree.

#include "CodeOutput.h"
#include "ExplorerFixture.h"
#include "TreeImages.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "colTmplLibs.h"
#include "colTmpls.h"
#include "colVexaLibs.h"
#include "colVexas.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <memory>

namespace {

// Every node of the tree against the libraries: the first difference found, or empty.
template <class Libs>
QString Difference(const clsKeyedTree* tree, const Libs& libs, int libImage, int itemImage) {
    // The root is filed under the fixed key "Root", and the library nodes hang directly below it.
    // A second top-level node, or a root filed but not shown, fails here before anything else is
    // looked at.
    QTreeWidgetItem* root = tree->Find("Root");
    if (!root || tree->topLevelItemCount() != 1 || tree->topLevelItem(0) != root)
        return "the root";
    int nodes = 0;
    // The iterator takes a non-const tree, hence the cast; the loop only reads. It visits the
    // root, the library nodes and the item nodes, so the root is included in the count.
    for (QTreeWidgetItemIterator it(const_cast<clsKeyedTree*>(tree)); *it; ++it) {
        ++nodes;
        if (tree->Find(clsKeyedTree::Key(*it)) != *it)
            return "not filed under its key: " + clsKeyedTree::Key(*it);
    }
    // The walk above catches a node shown but not filed. This count catches the reverse, a key
    // still filed for a node that has left the tree: with one library of two items, 4 nodes are
    // shown, and a fifth filed key is reported.
    if (nodes != tree->Count())
        return QString("%1 nodes shown, %2 filed").arg(nodes).arg(tree->Count());
    // Neighbours are compared without regard to case, so "a", "B", "c" is in order. Equal texts
    // pass, and a parent with no child or one child is sorted.
    auto sorted = [](const QTreeWidgetItem* parent) {
        for (int i = 1; i < parent->childCount(); ++i)
            if (parent->child(i - 1)->text(0).compare(parent->child(i)->text(0), Qt::CaseInsensitive) > 0)
                return false;
        return true;
    };
    // Equal counts here, and a node found below for each library by name, together leave no room
    // for an extra library node. The same pairing is used for the items of each library.
    if (root->childCount() != libs.Count())
        return QString("%1 library nodes for %2 libraries").arg(root->childCount()).arg(libs.Count());
    if (!sorted(root))
        return "libraries out of order";
    for (const auto& lib : libs) {
        QTreeWidgetItem* node = tree->Find(lib->Name());
        // The stored key is compared with the name as well as being used for the lookup, so a node
        // left under an old spelling is caught however Find compares keys.
        if (!node || node->parent() != root || clsKeyedTree::Key(node) != lib->Name() ||
            node->text(0) != lib->Name() || clsKeyedTree::Image(node) != libImage)
            return "library node " + lib->Name();
        // The two kinds of library name their item collection differently, so the branch is chosen
        // at compile time and only that one is compiled. The lambda returns by value: items is a
        // copy, kept alive by the const reference for this pass of the loop.
        const auto& items = [&] {
            if constexpr (std::is_same_v<Libs, colVexaLibs>)
                return *lib->Vexas();
            else
                return *lib->Tmpls();
        }();
        if (node->childCount() != items.Count())
            return QString("%1 has %2 item nodes for %3 items").arg(lib->Name()).arg(node->childCount()).arg(items.Count());
        if (!sorted(node))
            return "items of " + lib->Name() + " out of order";
        for (const auto& item : items) {
            // An item's key is its library's name, a bar and its own name, such as "Sales|Fruit".
            // Items with the same name in two libraries therefore have different keys, and
            // renaming a library changes the keys of all its items.
            QTreeWidgetItem* itemNode = tree->Find(lib->Name() + '|' + item->Name());
            if (!itemNode || itemNode->parent() != node || itemNode->text(0) != item->Name() ||
                clsKeyedTree::Key(itemNode) != lib->Name() + '|' + item->Name() ||
                clsKeyedTree::Image(itemNode) != itemImage || itemNode->icon(0).isNull())
                return "item node " + lib->Name() + '|' + item->Name();
        }
    }
    // An empty string means no difference; the tests compare the result with "", so a failure
    // prints the first difference as its message.
    return {};
}

// Gives the tests one vocabulary for user actions: select a node, run a command, answer its
// dialogs, rename in place, bring an editor forward. File dialogs and message boxes are answered
// from queues filled beforehand, while the name prompt and the label editor are driven with real
// key and mouse events.
class TreesInStep : public ExplorerFixture {
protected:
    // Each test works on copies of the example files, because renames and saves write to them. A
    // failed copy ends the set-up, and Google Test then skips the test body.
    void SetUp() override {
        Start();
        for (const char* f : {"Starter Templates.qtl", "Insert Function.qmt", "Qt Record Class.qmt",
                              "Create Table Script.qmt", "Fruit Shop.qol", "Fruit.qmd", "Dried.qmd",
                              "Fruit Salad.qmd"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(QM_EXAMPLES "/") + f, P(f))) << f;
    }
    clsKeyedTree* Vexa() { return Explorer()->tvwVexa; }
    clsKeyedTree* Tmpl() { return Explorer()->tvwTmpl; }
    // The collection passed in also selects the item accessor inside Difference, so the tree, the
    // collection and the two images must be of the same kind.
    QString VexaDifference() { return Difference(Vexa(), *app.VexaLibs, IMG_PROJ, IMG_BOBJ); }
    QString TmplDifference() { return Difference(Tmpl(), *app.TmplLibs, IMG_TMPL_LIB, IMG_TMPL_EDIT); }

    // Pending events are handled first, so that the command sees the focus and active window left
    // by the step before. It must not be used after queuing a timer meant for a dialog; see Named.
    void Click(const char* id) {
        QApplication::processEvents();
        Run(id);
    }
    // Goes through the main form's tool bar handler with the tool of that id, so the command is
    // dispatched and not called directly.
    void Run(const char* id) {
        app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id));
        Flush();
    }
    // The next name prompt answered, then the command.
    void Named(const char* id, const QString& name) {
        // The order matters. Old events are drained first, then the timer is queued, then the
        // command runs without draining again: its modal prompt runs the event loop in which the
        // timer fires. With Click in place of Run, the timer would fire before the prompt exists
        // and find nothing to fill in.
        QApplication::processEvents();
        QTimer::singleShot(0, [name] {
            QWidget* d = QApplication::activeModalWidget();
            auto* box = d ? d->findChild<QLineEdit*>("txtName") : nullptr;
            // With no modal window, or one without the name box, nothing is typed or pressed.
            if (!box)
                return;
            box->selectAll();
            QTest::keyClicks(box, name);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdAct0"), Qt::LeftButton);
        });
        Run(id);
    }
    // The explorer in front with the node selected on its tab, its tree holding the focus.
    void Select(clsKeyedTree* tree, const QString& key) {
        QTreeWidgetItem* node = tree->Find(key);
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(node, nullptr) << key.toStdString();
        QApplication::setActiveWindow(app.MainForm);
        // The explorer's tab must match the tree: index 1 shows the Vexa tree and index 3 the Tmpl
        // tree.
        Explorer()->setSelectedTab(tree == Vexa() ? 1 : 3);
        // The explorer may sit in an MDI sub-window. If so, that window is made active, so that a
        // command acts on the tree's node and not on an editor left in front.
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(Explorer()->parentWidget()))
            app.MainForm->mdiArea->setActiveSubWindow(sub);
        tree->setCurrentItem(node);
        tree->setFocus();
        QApplication::processEvents();
    }
    // F2 on the node, the new text typed, Enter.
    void Rename(clsKeyedTree* tree, const QString& key, const QString& text) {
        // The key is the node's full key, but the text is only the new name: "Beta|a" with "d"
        // gives "Beta|d".
        Select(tree, key);
        Click("ID_Rename");
        // An item view creates its in-place editor as a child of its viewport, so finding a line
        // edit there shows that the rename command really started an edit.
        auto* box = tree->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return, Qt::NoModifier);
        // Qt's standard item delegate commits an edit through a queued call after Return, so
        // events must run before a caller looks at the renamed node.
        Flush();
        QApplication::processEvents();
    }
    void OpenTmplLib(const QString& file) {
        // The answer has to be in the queue before the command runs, since the file dialog is
        // asked during the command.
        dlg->Answers.push_back({file});
        Click("ID_ExistTemplateLibrary");
    }
    void OpenVexaLib(const QString& file) {
        dlg->Answers.push_back({file});
        Click("ID_ExistDataObjectLibrary");
    }
    // The editor's window made the active one, as a click on it does.
    template <typename W>
    W* ActiveEditor() {
        // Returns the first sub-window holding an editor of type W, in order of creation, or null
        // when there is none. Finding it has a side effect the tests rely on: it becomes active
        // and focused, so the next remove command applies to its item.
        Flush();
        for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget())) {
                QApplication::setActiveWindow(app.MainForm);
                app.MainForm->mdiArea->setActiveSubWindow(sub);
                w->setFocus();
                QApplication::processEvents();
                return w;
            }
        return nullptr;
    }
    int Editors() {
        Flush();
        int n = 0;
        // A sub-window counts once if it holds an editor of either kind; others, such as the
        // explorer's, add nothing.
        for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
            n += qobject_cast<mdcVexa*>(sub->widget()) || qobject_cast<mdcTmpl*>(sub->widget());
        return n;
    }
};

// Both the name shown in the tree and the base name of its file. The two part once the library is
// renamed, because the file keeps its name.
const QString kStarter = QStringLiteral("Starter Templates");

TEST_F(TreesInStep, ATemplateRemovedThenAddedAgainIsRemovedFromItsEditor) {
    OpenTmplLib(P("Starter Templates.qtl"));
    Select(Tmpl(), kStarter + "|Insert Function");
    Click("ID_RemoveTemplate");
    EXPECT_EQ(TmplDifference(), "");
    Select(Tmpl(), kStarter);
    // Adding the file back makes a new item under a key that was used before. The tests below then
    // show that neither the node nor the editor still refers to the removed one.
    dlg->Answers.push_back({P("Insert Function.qmt")});
    Click("ID_AddTemplate");
    EXPECT_EQ(TmplDifference(), "");
    ASSERT_NE(ActiveEditor<mdcTmpl>(), nullptr);
    // The library node is still the selected one in the tree, but the editor is active, so the
    // command must take its item from the editor.
    Click("ID_RemoveTemplate");
    EXPECT_EQ(Editors(), 0);
    EXPECT_EQ(app.TmplLibs->Item(kStarter)->Tmpls()->Item("Insert Function"), nullptr);
    EXPECT_EQ(TmplDifference(), "");
    EXPECT_EQ(Log(), "");
}

TEST_F(TreesInStep, ARenamedLibraryLeavesNoNodeBehindWhenClosed) {
    Named("ID_NewTemplateLibrary", "Alpha Tmpl");
    Rename(Tmpl(), "Alpha Tmpl", "Beta Tmpl");
    EXPECT_EQ(Libraries(Tmpl()), QStringList{"Beta Tmpl"});
    Select(Tmpl(), "Beta Tmpl");
    // This library has never been saved, so closing it asks whether to save; No discards it.
    box.answers = {vbNo};
    Click("ID_RemoveLibrary");
    EXPECT_EQ(app.TmplLibs->Count(), 0);
    EXPECT_EQ(TmplDifference(), "");

    // A library with a file is written at once under its new name, and opens again as one node.
    OpenTmplLib(P("Starter Templates.qtl"));
    Rename(Tmpl(), kStarter, "Beta Tmpl");
    Select(Tmpl(), "Beta Tmpl");
    Click("ID_RemoveLibrary");
    EXPECT_EQ(TmplDifference(), "");
    // The file name is unchanged while the name inside it is now "Beta Tmpl", so the node must
    // take its key from the file's content.
    OpenTmplLib(P("Starter Templates.qtl"));
    EXPECT_EQ(Libraries(Tmpl()), QStringList{"Beta Tmpl"});
    EXPECT_EQ(TmplDifference(), "");

    // New Workspace closes it the same way.
    Rename(Tmpl(), "Beta Tmpl", "Gamma Tmpl");
    box.answers = {vbNo};
    Click("ID_NewWorkSpace");
    EXPECT_EQ(app.TmplLibs->Count(), 0);
    EXPECT_EQ(TmplDifference(), "");
    OpenTmplLib(P("Starter Templates.qtl"));
    EXPECT_EQ(Libraries(Tmpl()), QStringList{"Gamma Tmpl"});
    EXPECT_EQ(TmplDifference(), "");
    // The list of boxes is not cleared during this test, so the limit covers all of it: at most
    // one question for closing the unsaved library and one for New Workspace. Closing a library
    // already written under its new name has no question left to ask.
    EXPECT_TRUE(box.shown.size() <= 2) << Prompts().join('|').toStdString();
    EXPECT_EQ(Log(), "");
}

TEST_F(TreesInStep, ANewLibraryMayTakeTheNameARenamedOneGaveUp) {
    Named("ID_NewDataObjectLibrary", "Sales");
    Rename(Vexa(), "Sales", "Orders");
    Named("ID_NewDataObjectLibrary", "Sales");
    // A box here would mean that "Sales" was still held as taken after the rename to "Orders".
    EXPECT_TRUE(box.shown.empty()) << Prompts().join('|').toStdString();
    EXPECT_EQ(Libraries(Vexa()), QStringList({"Orders", "Sales"}));
    EXPECT_EQ(VexaDifference(), "");
    EXPECT_EQ(Log(), "");
}

TEST_F(TreesInStep, ALibraryReopenedAfterAnItemWasRemovedShowsAllItsItems) {
    OpenTmplLib(P("Starter Templates.qtl"));
    Select(Tmpl(), kStarter + "|Insert Function");
    Click("ID_RemoveTemplate");
    Select(Tmpl(), kStarter);
    // The removal is not saved, so the file still lists three templates. Reopening must show all
    // three, including the one whose key was removed from the tree earlier.
    box.answers = {vbNo};
    Click("ID_RemoveLibrary");
    EXPECT_EQ(TmplDifference(), "");
    OpenTmplLib(P("Starter Templates.qtl"));
    EXPECT_EQ(Children(Tmpl()->Find(kStarter)),
              QStringList({"Create Table Script", "Insert Function", "Qt Record Class"}));
    EXPECT_EQ(TmplDifference(), "");
    EXPECT_EQ(Log(), "");
}

TEST_F(TreesInStep, AnEditorRemovesItsOwnItemsNodeAndNoOther) {
    OpenTmplLib(P("Starter Templates.qtl"));
    Select(Tmpl(), kStarter);
    Named("ID_NewTemplate", "Fresh");
    ASSERT_NE(ActiveEditor<mdcTmpl>(), nullptr);
    Click("ID_RemoveTemplate");
    EXPECT_EQ(Tmpl()->Find(kStarter + "|Fresh"), nullptr);
    EXPECT_EQ(TmplDifference(), "");

    // The renamed item gives up the key that the next new item takes. Removing the new item from
    // its editor must then leave "Insert Fn" alone, although that one was once called "Insert
    // Function".
    Rename(Tmpl(), kStarter + "|Insert Function", "Insert Fn");
    Select(Tmpl(), kStarter);
    Named("ID_NewTemplate", "Insert Function");
    ASSERT_NE(ActiveEditor<mdcTmpl>(), nullptr);
    Click("ID_RemoveTemplate");
    EXPECT_NE(app.TmplLibs->Item(kStarter)->Tmpls()->Item("Insert Fn"), nullptr);
    EXPECT_EQ(Children(Tmpl()->Find(kStarter)), QStringList({"Create Table Script", "Insert Fn", "Qt Record Class"}));
    EXPECT_EQ(TmplDifference(), "");
    EXPECT_EQ(Log(), "");
}

TEST_F(TreesInStep, RenamedLibrariesAndItemsMoveToTheirSortedPlace) {
    // Created out of order on purpose: the tree shows Alpha, Beta, Gamma. Renaming Alpha to Delta
    // must move it from first place to between Beta and Gamma, not just change its text.
    for (const char* name : {"Beta", "Gamma", "Alpha"})
        Named("ID_NewDataObjectLibrary", name);
    Rename(Vexa(), "Alpha", "Delta");
    EXPECT_EQ(Libraries(Vexa()), QStringList({"Beta", "Delta", "Gamma"}));
    Select(Vexa(), "Beta");
    for (const char* name : {"b", "c", "a"})
        Named("ID_NewDataObject", name);
    // The items stand as a, b, c, so the renamed one has to move from first to last place.
    Rename(Vexa(), "Beta|a", "d");
    EXPECT_EQ(Children(Vexa()->Find("Beta")), QStringList({"b", "c", "d"}));
    EXPECT_EQ(VexaDifference(), "");
    // The renamed library's items go with it.
    Rename(Vexa(), "Beta", "Zeta");
    EXPECT_EQ(Libraries(Vexa()), QStringList({"Delta", "Gamma", "Zeta"}));
    EXPECT_EQ(VexaDifference(), "");
}

TEST_F(TreesInStep, NewItemsShowTheirImageAtOnce) {
    Named("ID_NewDataObjectLibrary", "Sales");
    Select(Vexa(), "Sales");
    Named("ID_NewDataObject", "Fruit");
    Named("ID_NewTemplateLibrary", "Forms");
    Select(Tmpl(), "Forms");
    Named("ID_NewTemplate", "Class");
    // The first tuple fixes the element type, and the second braced list is converted to it.
    for (auto [tree, key, image] : {std::tuple{Vexa(), "Sales|Fruit", IMG_BOBJ}, {Tmpl(), "Forms|Class", IMG_TMPL_EDIT}}) {
        QTreeWidgetItem* node = tree->Find(key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(clsKeyedTree::Image(node), image);
        // Selected and left again: the icon is still the item's.
        Select(tree, QString(key).section('|', 0, 0));
        // Copies of one QIcon share a cache key, so equal keys show that the node carries the very
        // icon TreeImages gives for this image number, not merely some icon.
        EXPECT_EQ(node->icon(0).cacheKey(), TreeImages::Icon(image).cacheKey()) << key;
    }
}

TEST_F(TreesInStep, ALibraryNameWithABarIsRefused) {
    QFile f(P("Bad.qtl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Apart from the name, this is a small library file with header, version and type. The bar
    // separates library from item in the tree's keys, so "Bad|Name" would read as an item Name in
    // a library Bad.
    f.write("#Quillmaker store 1\r\n[VERSION]\r\nTYPE=Template Library\r\nNUMBER=1.00\r\n[LIBRARY]\r\nNAME=Bad|Name\r\n#end\r\n");
    f.close();
    OpenTmplLib(P("Bad.qtl"));
    EXPECT_EQ(Prompts(), QStringList{"'" + P("Bad.qtl") + "' is not a valid Template Library file."});
    EXPECT_EQ(app.TmplLibs->Count(), 0);
    EXPECT_EQ(TmplDifference(), "");
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty array, just as an empty file does.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString InUse(const QString& path, const QString& owner) {
    // Must match the program's message word for word, since the prompts are compared as whole
    // strings.
    return "'" + path + "' is already used by " + owner + ". Please choose another file.";
}

// A library renamed, then a new library given its old name: the new one's save
// never offers the renamed one's file, refuses it when chosen, and the
// workspace then lists two files that reopen as the two libraries.
TEST_F(TreesInStep, ANewLibraryNeverTakesARenamedOnesFile) {
    OpenVexaLib(P("Fruit Shop.qol"));
    OpenTmplLib(P("Starter Templates.qtl"));
    dlg->Answers.push_back({P("Fruit Shop.qmw")});
    Click("ID_SaveWorkSpace");
    Rename(Tmpl(), kStarter, "Omega");
    const QByteArray omega = Bytes(P("Starter Templates.qtl"));
    ASSERT_TRUE(omega.contains("NAME=Omega"));
    // The folder for new template files is pointed at the test's own, where "Starter
    // Templates.qtl" already lies, so the suggested name has something to avoid.
    app.TmplDir = Dir();
    Named("ID_NewTemplateLibrary", kStarter);

    box.shown.clear();
    dlg->Calls.clear();
    // The answers are used in order: the renamed library's file, which is refused, then a free
    // file for the new library, then the new workspace file. That makes three dialogs and one
    // message.
    dlg->Answers = {{P("Starter Templates.qtl")}, {P("Fresh.qtl")}, {P("Fruit Shop 2.qmw")}};
    Click("ID_SaveWorkSpaceAs");
    ASSERT_EQ(dlg->Calls.size(), 3);
    // The library's own name would give "Starter Templates.qtl", which belongs to Omega, so the
    // suggestion gets a number.
    EXPECT_EQ(dlg->Calls[0].FileName, P("Starter Templates (2).qtl"));
    EXPECT_EQ(Prompts(), QStringList{InUse(P("Starter Templates.qtl"), "Template Library 'Omega'")});
    // Omega's file was read after its rename, so equal bytes show that the refused choice wrote
    // nothing.
    EXPECT_EQ(Bytes(P("Starter Templates.qtl")), omega);
    EXPECT_EQ(app.WorkspaceFile, P("Fruit Shop 2.qmw"));
    // Ruling out "./" also rules out "../": files beside the workspace are listed by plain name.
    EXPECT_FALSE(Bytes(P("Fruit Shop 2.qmw")).contains("./"));

    box.shown.clear();
    // Refreshing reads the libraries again from the workspace file, so what follows tests what was
    // saved and not what was in memory.
    Click("ID_RefreshWorkSpace");
    EXPECT_EQ(Libraries(Tmpl()), QStringList({"Omega", kStarter}));
    EXPECT_EQ(app.TmplLibs->Item(kStarter)->FileName(), P("Fresh.qtl"));
    EXPECT_EQ(Children(Tmpl()->Find("Omega")), QStringList({"Create Table Script", "Insert Function", "Qt Record Class"}));
    EXPECT_EQ(Prompts(), QStringList());
    EXPECT_EQ(TmplDifference(), "");
    EXPECT_EQ(Log(), "");
}

// Every save that asks for a file keeps off the files of the other open
// libraries and items, of either kind: the owner is named and the dialog asks
// again; the owner's file is left as it was.
TEST_F(TreesInStep, NoSaveTakesAFileAnotherOpenLibraryOrItemUses) {
    OpenVexaLib(P("Fruit Shop.qol"));
    OpenTmplLib(P("Starter Templates.qtl"));
    dlg->Answers.push_back({P("Fruit Shop.qmw")});
    Click("ID_SaveWorkSpace");
    // Each row selects a node, runs a save command, chooses a file already in use and names the
    // owner expected in the message. The rows cross the kinds: an item against an item, an item
    // against a library, a library against a library of the other kind, and the workspace against
    // a library.
    const struct {
        bool tmpl;
        QString node;
        const char* command;
        QString chosen;
        QString owner;
    } cases[] = {
        {true, kStarter + "|Qt Record Class", "ID_SaveAs", P("Insert Function.qmt"),
         "Template 'Insert Function' of Template Library 'Starter Templates'"},
        {true, kStarter + "|Qt Record Class", "ID_SaveAs", P("Fruit Shop.qol"), "Data Object Library 'Fruit Shop'"},
        {false, "Fruit Shop|Dried", "ID_SaveAs", P("Fruit.qmd"), "Data Object 'Fruit' of Data Object Library 'Fruit Shop'"},
        {false, "Fruit Shop", "ID_SaveAs", P("Starter Templates.qtl"), "Template Library 'Starter Templates'"},
        {false, "Fruit Shop", "ID_SaveWorkSpaceAs", P("Fruit Shop.qol"), "Data Object Library 'Fruit Shop'"},
    };
    for (const auto& c : cases) {
        const QByteArray before = Bytes(c.chosen);
        Select(c.tmpl ? Tmpl() : Vexa(), c.node);
        box.shown.clear();
        dlg->Calls.clear();
        dlg->Answers = {{c.chosen}};   // then the dialog is cancelled
        Click(c.command);
        // One call for the refused choice and one for the dialog asking again. By then the answers
        // are used up, which cancels it.
        EXPECT_EQ(dlg->Calls.size(), 2) << c.chosen.toStdString();
        EXPECT_EQ(Prompts(), QStringList{InUse(c.chosen, c.owner)});
        EXPECT_EQ(Bytes(c.chosen), before) << c.chosen.toStdString();
    }
    // Refused and cancelled saves must not leave the chosen path behind as the new file name
    // either.
    EXPECT_EQ(app.TmplLibs->Item(kStarter)->Tmpls()->Item("Qt Record Class")->FileName(), P("Qt Record Class.qmt"));
    EXPECT_EQ(app.VexaLibs->Item("Fruit Shop")->FileName(), P("Fruit Shop.qol"));
    EXPECT_EQ(app.WorkspaceFile, P("Fruit Shop.qmw"));

    // A new item is never offered an open item's file.
    app.TmplDir = Dir();
    Named("ID_NewTemplateLibrary", "Other");
    Select(Tmpl(), "Other");
    Named("ID_NewTemplate", "Insert Function");
    ASSERT_NE(ActiveEditor<mdcTmpl>(), nullptr);
    dlg->Calls.clear();
    dlg->Answers = {{}};
    Click("ID_Save");
    ASSERT_EQ(dlg->Calls.size(), 1);
    // "Insert Function.qmt" is used by an item of another library, Starter Templates, so being
    // unique within "Other" is not enough.
    EXPECT_EQ(dlg->Calls[0].FileName, P("Insert Function (2).qmt"));
    EXPECT_EQ(Log(), "");
}

// The open workspace's file and an open Access database are used as a
// library's or item's file is: no library save takes them, and no generated
// code is written over them; each is named and left as it was.
TEST_F(TreesInStep, NoSaveTakesTheOpenWorkspaceOrAnOpenDatabase) {
    for (const char* f : {"Fruit Shop.qmw", "fruit.mdb"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_EXAMPLES "/") + f, P(f))) << f;
    dlg->Answers.push_back({P("Fruit Shop.qmw")});
    Click("ID_OpenWorkSpace");
    // Opening the workspace also opens its database; without it the refusals below would have no
    // owner to name.
    ASSERT_EQ(app.DBs->Count(), 1);
    dlg->Answers.push_back({P("ws2.qmw")});
    Click("ID_SaveWorkSpaceAs");
    ASSERT_EQ(app.WorkspaceFile, P("ws2.qmw"));
    // The workspace is named by its file without the extension, the database by its full path.
    const QString workspace = "Workspace 'ws2'", database = "Access Database '" + P("fruit.mdb") + "'";
    // Nor does the workspace itself go over the database.
    box.shown.clear();
    dlg->Answers = {{P("fruit.mdb")}};
    Click("ID_SaveWorkSpaceAs");
    EXPECT_EQ(Prompts(), QStringList{InUse(P("fruit.mdb"), database)});
    EXPECT_EQ(app.WorkspaceFile, P("ws2.qmw"));
    app.TmplDir = Dir();
    Named("ID_NewTemplateLibrary", "Fresh");
    // "Fresh" has no file yet, so a plain Save has to ask for one too; the other rows use Save As
    // on things that already have a file.
    const struct {
        bool tmpl;
        QString node;
        const char* command;
        QString chosen;
        QString owner;
    } cases[] = {
        {true, kStarter, "ID_SaveAs", P("ws2.qmw"), workspace},
        {true, kStarter, "ID_SaveAs", P("fruit.mdb"), database},
        {false, "Fruit Shop|Dried", "ID_SaveAs", P("ws2.qmw"), workspace},
        {true, "Fresh", "ID_Save", P("fruit.mdb"), database},
        {true, "Fresh", "ID_Save", P("ws2.qmw"), workspace},
    };
    const QByteArray ws = Bytes(P("ws2.qmw")), mdb = Bytes(P("fruit.mdb"));
    // A missing file would read as empty both before and after, and so would pass as unchanged;
    // the size shows that a real database was copied.
    ASSERT_GT(mdb.size(), 100000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString() + " " + c.node.toStdString());
        Select(c.tmpl ? Tmpl() : Vexa(), c.node);
        box.shown.clear();
        dlg->Calls.clear();
        dlg->Answers = {{c.chosen}};   // then the dialog is cancelled
        Click(c.command);
        EXPECT_EQ(dlg->Calls.size(), 2);
        EXPECT_EQ(Prompts(), QStringList{InUse(c.chosen, c.owner)});
        EXPECT_EQ(Bytes(P("ws2.qmw")), ws);
        EXPECT_EQ(Bytes(P("fruit.mdb")), mdb);
    }
    EXPECT_EQ(app.TmplLibs->Item(kStarter)->FileName(), P("Starter Templates.qtl"));
    EXPECT_EQ(app.TmplLibs->Item("Fresh")->FileName(), "");

    // Generated code asks for another file, and never takes theirs there either.
    box.shown.clear();
    dlg->Calls.clear();
    // Three files are tried. The workspace passed in is refused without a dialog, the first
    // dialog's database is refused next, and the second dialog's code.txt is taken: two messages,
    // two dialogs. The file variable is passed on and comes back holding the path really written.
    dlg->Answers = {{P("fruit.mdb")}, {P("code.txt")}};
    QString file = P("ws2.qmw");
    EXPECT_TRUE(CodeGen::SaveCode(file, "int x;", true));
    EXPECT_EQ(file, P("code.txt"));
    EXPECT_EQ(Bytes(P("code.txt")), "int x;");
    EXPECT_EQ(Prompts(), QStringList({InUse(P("ws2.qmw"), workspace), InUse(P("fruit.mdb"), database)}));
    EXPECT_EQ(dlg->Calls.size(), 2);
    file = P("fruit.mdb");
    // With no answer left the dialog is cancelled, so the save returns false and the database
    // stays as it was.
    dlg->Answers = {};
    EXPECT_FALSE(CodeGen::SaveCode(file, "int x;", false));
    EXPECT_EQ(Bytes(P("ws2.qmw")), ws);
    EXPECT_EQ(Bytes(P("fruit.mdb")), mdb);

    // The workspace itself is saved to its own file, and lists each file once.
    Select(Tmpl(), "Fresh");
    box.answers = {vbNo};   // Fresh is closed unsaved
    Click("ID_RemoveLibrary");
    Click("ID_SaveWorkSpace");
    EXPECT_EQ(Bytes(P("ws2.qmw")).count("fruit.mdb"), 2);   // FILE3= and its section
    EXPECT_EQ(Log(), "");
}

// Save Workspace As asks for the files of new libraries and items before the
// workspace's own: the open workspace's file is refused there, named as the
// workspace, and stays as it was. The workspace itself may be saved as its
// own file again.
TEST_F(TreesInStep, DuringSaveWorkspaceAsNoSaveTakesTheOpenWorkspacesFile) {
    for (const char* f : {"Fruit Shop.qmw", "fruit.mdb"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_EXAMPLES "/") + f, P(f))) << f;
    dlg->Answers.push_back({P("Fruit Shop.qmw")});
    Click("ID_OpenWorkSpace");
    ASSERT_EQ(app.WorkspaceFile, P("Fruit Shop.qmw"));
    const QByteArray workspace = Bytes(P("Fruit Shop.qmw"));
    app.TmplDir = app.VexaDir = Dir();
    // The rows build on each other: Zeta is still open without a file when Kiwi is added. The
    // second row's dialogs are nevertheless both for Kiwi, so data objects are asked for before
    // template libraries.
    const struct {
        const char* title;
        std::function<void()> make;
    } cases[] = {
        {"Save Template Library - Zeta", [&] { Named("ID_NewTemplateLibrary", "Zeta"); }},
        {"Save Data Object - Kiwi",
         [&] {
             Select(Vexa(), "Fruit Shop");
             Named("ID_NewDataObject", "Kiwi");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        c.make();
        box.shown.clear();
        dlg->Calls.clear();
        dlg->Answers = {{P("Fruit Shop.qmw")}};   // then the dialog is cancelled
        Click("ID_SaveWorkSpaceAs");
        // The refused choice and its repeat both carry the title of the new library or item.
        // Cancelling ends the whole command, so the workspace's own dialog is never reached.
        ASSERT_EQ(dlg->Calls.size(), 2);
        for (const auto& call : dlg->Calls)
            EXPECT_EQ(call.DialogTitle, c.title);
        EXPECT_EQ(Prompts(), QStringList{InUse(P("Fruit Shop.qmw"), "Workspace 'Fruit Shop'")});
        EXPECT_EQ(Bytes(P("Fruit Shop.qmw")), workspace);
        EXPECT_EQ(app.WorkspaceFile, P("Fruit Shop.qmw"));
    }

    // Given files of their own, the workspace is saved as its own file.
    box.shown.clear();
    dlg->Calls.clear();
    // In the order they are asked for: the data object, the template library, and last the
    // workspace, which may take its own file.
    dlg->Answers = {{P("Kiwi.qmd")}, {P("Zeta.qtl")}, {P("Fruit Shop.qmw")}};
    Click("ID_SaveWorkSpaceAs");
    EXPECT_EQ(dlg->Calls.size(), 3);
    EXPECT_EQ(Prompts(), QStringList());
    EXPECT_EQ(app.WorkspaceFile, P("Fruit Shop.qmw"));
    const QByteArray saved = Bytes(P("Fruit Shop.qmw"));
    EXPECT_TRUE(saved.contains("=Zeta.qtl")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("[Fruit Shop.qmw]")) << saved.toStdString();   // not listed as a library
    Click("ID_RefreshWorkSpace");
    EXPECT_EQ(Libraries(Tmpl()), QStringList({kStarter, "Zeta"}));
    EXPECT_NE(app.VexaLibs->Item("Fruit Shop")->Vexas()->Item("Kiwi"), nullptr);
    EXPECT_EQ(Prompts(), QStringList());
    EXPECT_EQ(Log(), "");
}

// A new library whose first save failed has no file: the next save asks
// for one again instead of failing on the same name.
TEST_F(TreesInStep, AFailedFirstSaveOfANewLibraryAsksForAFileAgain) {
    app.TmplDir = Dir();
    Named("ID_NewTemplateLibrary", "Fresh");
    Select(Tmpl(), "Fresh");
    // 304 characters with the extension, more than the 255 that common file systems allow in one
    // name, so the write fails whatever the rights on the folder.
    const QString tooLong = P(QString(300, 'x') + ".qtl");
    dlg->Answers = {{tooLong}};
    Click("ID_Save");
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_TRUE(Prompts()[0].contains("too long")) << Prompts()[0].toStdString();
    // Had the failed path been kept, the next Save would go straight to it without a dialog. The
    // library also stays changed, so its content still counts as unsaved.
    EXPECT_EQ(app.TmplLibs->Item("Fresh")->FileName(), "");
    EXPECT_TRUE(app.TmplLibs->Item("Fresh")->Dirty());

    box.shown.clear();
    dlg->Calls.clear();
    dlg->Answers = {{P("Fresh.qtl")}};
    Click("ID_Save");
    EXPECT_EQ(dlg->Calls.size(), 1u);
    EXPECT_EQ(Prompts(), QStringList());
    EXPECT_EQ(app.TmplLibs->Item("Fresh")->FileName(), P("Fresh.qtl"));
    EXPECT_TRUE(QFileInfo(P("Fresh.qtl")).isFile());
}

// A new item's name holding a character that names cannot hold is refused
// as a label edit refuses it, and the prompt comes back holding it.
TEST_F(TreesInStep, ANewItemsNameWithACharacterNamesCannotHoldIsSaid) {
    OpenVexaLib(P("Fruit Shop.qol"));
    Select(Vexa(), "Fruit Shop");
    const qint32 before = app.VexaLibs->Item("Fruit Shop")->Vexas()->Count();
    auto alive = std::make_shared<bool>(true);
    // The step function reschedules itself, so it is held through a shared pointer that it also
    // captures. Each timer gets a copy, and the copies share the flag, the step count and the
    // text.
    auto answer = std::make_shared<std::function<void()>>();
    auto step = std::make_shared<int>(0);
    auto again = std::make_shared<QString>();
    ScriptedMsgBox* said = &box;
    *answer = [alive, answer, step, again, said] {
        // A timer may still be pending when the command has returned; the flag makes that late
        // call do nothing.
        if (!*alive)
            return;
        auto* d = qobject_cast<dlgNew*>(QApplication::activeModalWidget());
        // The first step needs only the visible prompt. The second also waits until a message has
        // been shown, since otherwise it could read the box before the name was refused.
        const bool ready = d && d->isVisible() && (*step == 0 || !said->shown.isEmpty());
        if (!ready) {
            QTimer::singleShot(10, *answer);
            return;
        }
        if ((*step)++ == 0) {
            d->txtName->selectAll();
            QTest::keyClicks(d->txtName, "X|Y");
            // The next look is scheduled before the click, so that it is already waiting if the
            // click does not return until the message and the prompt that follows are dealt with.
            QTimer::singleShot(10, *answer);
            QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
            return;
        }
        *again = d->txtName->text();
        // Escape closes the prompt that came back; without it the command below would not return.
        QTest::keyClick(d->txtName, Qt::Key_Escape);
    };
    QTimer::singleShot(0, *answer);
    // Run and not Click, as in Named: the timer must fire inside the prompt's event loop.
    Run("ID_NewDataObject");
    *alive = false;
    *answer = nullptr;   // it holds itself
    EXPECT_EQ(Prompts(), QStringList{"Names cannot contain any of the characters < > ? | * \" \\ /. "
                                     "Please remove them from the entered name."});
    EXPECT_EQ(*again, "X|Y");
    EXPECT_EQ(app.VexaLibs->Item("Fruit Shop")->Vexas()->Count(), before);
    EXPECT_EQ(VexaDifference(), "");
    // A refused and then cancelled name makes no item, no node and no editor.
    EXPECT_EQ(Editors(), 0);
}

// A library renamed while its folder is gone: the failed save is said, and the
// library stays changed, so that closing it asks. An item renamed there keeps
// its old name, in the library and in the tree.
TEST_F(TreesInStep, ARenameWhoseSaveFailedIsNotForgotten) {
    ASSERT_TRUE(QDir().mkpath(P("sub")));
    for (const char* f : {"Starter Templates.qtl", "Insert Function.qmt", "Qt Record Class.qmt", "Create Table Script.qmt"})
        ASSERT_TRUE(QFile::copy(P(f), P(QString("sub/") + f))) << f;
    OpenTmplLib(P("sub/Starter Templates.qtl"));
    // The library stays open with its path in "sub", which no longer exists, so its saves fail
    // from here on.
    ASSERT_TRUE(QDir().rename(P("sub"), P("moved")));

    box.shown.clear();
    Rename(Tmpl(), kStarter, "Beta");
    EXPECT_EQ(box.shown.size(), 1u) << Prompts().join('|').toStdString();
    // The two renames end differently when the save fails: the library keeps its new name and is
    // marked as changed, while the item below goes back to its old one.
    ASSERT_NE(app.TmplLibs->Item("Beta"), nullptr);
    EXPECT_TRUE(app.TmplLibs->Item("Beta")->Dirty());
    EXPECT_EQ(TmplDifference(), "");

    box.shown.clear();
    Rename(Tmpl(), "Beta|Insert Function", "Insert Fn");
    EXPECT_EQ(box.shown.size(), 1u) << Prompts().join('|').toStdString();
    EXPECT_EQ(Children(Tmpl()->Find("Beta")), QStringList({"Create Table Script", "Insert Function", "Qt Record Class"}));
    EXPECT_EQ(TmplDifference(), "");

    box.shown.clear();
    // Cancel both proves that the question is asked and keeps the library open, as the last check
    // shows.
    box.answers = {vbCancel};
    Select(Tmpl(), "Beta");
    Click("ID_RemoveLibrary");
    EXPECT_EQ(Prompts(), QStringList{"Do you want to save changes to Template Library 'Beta'?"});
    EXPECT_EQ(Libraries(Tmpl()), QStringList{"Beta"});
}

// A few hundred steps picked at random from a fixed seed, over two libraries of
// each kind, with and without open editors; the trees are checked after each.
TEST_F(TreesInStep, RandomStepsKeepTheTreesInStep) {
    auto write = [this](const QString& name, const QByteArray& text) {
        QFile f(P(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#Quillmaker store 1\n" + text + "#end\n");
    };
    // The second library of each kind lists a file the first one uses too, so the same item name
    // appears under two library nodes at once.
    write("Second.qtl", "[VERSION]\nTYPE=Template Library\nNUMBER=1.00\n[LIBRARY]\nNAME=Second\nFILE1=Insert Function.qmt\n");
    write("Second.qol", "[VERSION]\nTYPE=Data Object Library\nNUMBER=1.00\n[LIBRARY]\nNAME=Second\nFILE1=Fruit.qmd\n");
    const QStringList tmplFiles = {P("Starter Templates.qtl"), P("Second.qtl")};
    const QStringList vexaFiles = {P("Fruit Shop.qol"), P("Second.qol")};
    for (const QString& f : tmplFiles)
        OpenTmplLib(f);
    for (const QString& f : vexaFiles)
        OpenVexaLib(f);
    // The refresh step needs a workspace file to read, so one is saved before the random steps
    // begin.
    dlg->Answers.push_back({P("Work.qmw")});
    Click("ID_SaveWorkSpace");
    ASSERT_EQ(app.WorkspaceFile, P("Work.qmw"));
    ASSERT_EQ(TmplDifference() + VexaDifference(), "");

    // The fixed seed gives the same numbers on every run, so a failing sequence can be repeated.
    QRandomGenerator random(20240611);
    // The bound is the list's size and is itself excluded, so the list must not be empty; the
    // callers check that first.
    auto pick = [&random](const QStringList& from) { return from[random.bounded(static_cast<int>(from.size()))]; };
    // The names mix upper and lower case to exercise the sorting, and some match names from the
    // example files, so that names given up by one item are taken by another.
    const QStringList itemNames = {"a", "B", "Fruit", "Insert Function", "Zed", "fruit salad"};
    const QStringList libNames = {"Alpha", "beta", "Second", "Starter Templates", "Fruit Shop"};
    QStringList done;
    for (int step = 0; step < 300; ++step) {
        const bool tmpl = random.bounded(2) == 0;
        clsKeyedTree* tree = tmpl ? Tmpl() : Vexa();
        // What is open now, by name.
        QStringList libs;
        if (tmpl)
            for (const auto& lib : *app.TmplLibs)
                libs << lib->Name();
        else
            for (const auto& lib : *app.VexaLibs)
                libs << lib->Name();
        auto itemsOf = [&](const QString& lib) {
            QStringList out;
            if (tmpl) {
                for (const auto& item : *app.TmplLibs->Item(lib)->Tmpls())
                    out << item->Name();
            } else {
                for (const auto& item : *app.VexaLibs->Item(lib)->Vexas())
                    out << item->Name();
            }
            return out;
        };
        // Names differing only in case count as taken: with "Beta" open, "beta" is not offered. A
        // step therefore never tries a name that clashes with an open one of its kind.
        auto unused = [](const QStringList& from, const QStringList& taken) {
            QStringList out;
            for (const QString& name : from)
                if (!taken.contains(name, Qt::CaseInsensitive))
                    out << name;
            return out;
        };
        // Every question answered No, every information box closed.
        box.answers = std::deque<int>(20, vbNo);
        // A file answer that the last step did not use is dropped, or the next file dialog would
        // take it.
        dlg->Answers.clear();
        const QString lib = libs.isEmpty() ? QString() : pick(libs);
        const QStringList items = lib.isEmpty() ? QStringList() : itemsOf(lib);
        const QString item = items.isEmpty() ? QString() : pick(items);
        QString what;
        // Eleven cases, 0 to 10. A case that cannot apply, such as renaming an item in an empty
        // library, breaks out with the description still empty.
        switch (random.bounded(11)) {
        case 0:   // a new item
            if (lib.isEmpty() || unused(itemNames, items).isEmpty())
                break;
            what = "new item in " + lib;
            Select(tree, lib);
            Named(tmpl ? "ID_NewTemplate" : "ID_NewDataObject", pick(unused(itemNames, items)));
            break;
        case 1:   // an item file added
            if (lib.isEmpty())
                break;
            what = "add to " + lib;
            Select(tree, lib);
            // The file may already be in the library, by design: whatever the program does then,
            // the tree has to match the collection.
            dlg->Answers.push_back({tmpl ? pick({P("Insert Function.qmt"), P("Qt Record Class.qmt")})
                                         : pick({P("Fruit.qmd"), P("Dried.qmd")})});
            Click(tmpl ? "ID_AddTemplate" : "ID_AddDataObject");
            break;
        case 2:   // an item removed in the explorer
            if (item.isEmpty())
                break;
            what = "remove " + lib + "|" + item;
            Select(tree, lib + "|" + item);
            Click(tmpl ? "ID_RemoveTemplate" : "ID_RemoveDataObject");
            break;
        case 3:   // an item removed from its open editor
            // The check itself brings an editor of the chosen kind to the front, and the command
            // then acts on that editor and not on the tree's selection.
            if (tmpl ? !ActiveEditor<mdcTmpl>() : !ActiveEditor<mdcVexa>())
                break;
            what = "remove from an editor";
            Click(tmpl ? "ID_RemoveTemplate" : "ID_RemoveDataObject");
            break;
        case 4:   // an item renamed
            if (item.isEmpty() || unused(itemNames, items).isEmpty())
                break;
            what = "rename " + lib + "|" + item;
            Rename(tree, lib + "|" + item, pick(unused(itemNames, items)));
            break;
        case 5:   // a library renamed
            if (lib.isEmpty() || unused(libNames, libs).isEmpty())
                break;
            what = "rename " + lib;
            Rename(tree, lib, pick(unused(libNames, libs)));
            break;
        case 6:   // a library closed
            if (lib.isEmpty())
                break;
            what = "close " + lib;
            Select(tree, lib);
            Click("ID_RemoveLibrary");
            break;
        case 7:   // a library file opened again
            what = "open a library file";
            // The library may still be open, perhaps under another name, or its name may be taken
            // by another library; the tree must match in each case.
            if (tmpl)
                OpenTmplLib(pick(tmplFiles));
            else
                OpenVexaLib(pick(vexaFiles));
            break;
        case 8:   // the workspace refreshed, changes dropped
            what = "refresh";
            Click("ID_RefreshWorkSpace");
            break;
        case 9:   // a new library
            if (unused(libNames, libs).isEmpty())
                break;
            what = "new library";
            Named(tmpl ? "ID_NewTemplateLibrary" : "ID_NewDataObjectLibrary", pick(unused(libNames, libs)));
            break;
        case 10:   // an item's editor opened
            if (item.isEmpty())
                break;
            what = "view " + lib + "|" + item;
            Select(tree, lib + "|" + item);
            Click(tmpl ? "ID_ViewTemplate" : "ID_ViewDataObject");
            break;
        }
        // A skipped step changed nothing, so it is neither logged nor checked.
        if (what.isEmpty())
            continue;
        done << QString::number(step) + ": " + what;
        // Both trees are checked although the step worked on one kind only, so a change that
        // spills over into the other is caught at the step that caused it. On failure the whole
        // list of steps so far is printed.
        const QString difference = TmplDifference() + VexaDifference();
        ASSERT_EQ(difference, "") << done.join('\n').toStdString();
        ASSERT_EQ(Log(), "") << done.join('\n').toStdString();
        // A dialog left open would swallow the input of later steps, so the run stops at the step
        // that left it.
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << done.join('\n').toStdString();
    }
    // Guards against a run that passes because most steps were skipped: more than 200 of the 300
    // must have done something.
    EXPECT_GT(done.size(), 200);
}

} // namespace
