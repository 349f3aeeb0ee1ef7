// The shared tools follow the document windows: none left means no edit or
// find tool, and a template that gets the focus back from a modal box has its
// own tools again, with the explorer docked or floating. A command left on for
// a window that has gone would act on whatever the explorer has selected.
#include "CallByName.h"
#include "ExplorerFixture.h"
#include "FindDialogs.h"
#include "ShowModal.h"
#include "TREntry.h"
#include "TRMenu.h"
#include "clsFind.h"
#include "clsFocus.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexaLib.h"
#include "clsWindowMenu.h"
#include "colTmplLibs.h"
#include "colTmpls.h"
#include "colVexaLibs.h"
#include "colVexas.h"
#include "dlgAbout.h"
#include "CodeView.h"
#include "mdcCode.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTreeWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

class WindowToolStates : public ExplorerFixture {
protected:
    mdfMain* Frame() const { return app.MainForm; }
    TRTool* Tool(const char* id) const { return Frame()->tlbCodeGen->Tool(id); }
    void Click(const char* id) { Frame()->tlbCodeGen_ToolClick(Tool(id)); }
    bool On(const char* id) const { return Tool(id)->Enabled(); }
    // Window > the window's entry.
    void ChooseWindow(const QWidget* window) {
        for (qint32 n = 1; n <= app.WindowMenu->Count(); ++n)
            if (app.WindowMenu->Window(n) == window) {
                Click(QStringLiteral("ID_WIN%1").arg(n).toLatin1().constData());
                return;
            }
        ADD_FAILURE() << "the window is not in the Window menu";
    }

    void StartWithTemplate() {
        Start();
        QApplication::setActiveWindow(Frame());
        QGuiApplication::clipboard()->setText("clip");
        lib = std::make_shared<clsTmplLib>();
        lib->setName("Forms");
        lib->NewTmpl("Orders");
        tmpl = lib->Tmpls()->Item("Orders");
        tmpl->setText("alpha beta");
        w = mdcTmpl::OpenNew(lib, tmpl);
        QApplication::processEvents();
        QTest::mouseClick(w->txtTmpl->viewport(), Qt::LeftButton, {}, {5, 5});
        ASSERT_EQ(QApplication::focusWidget(), w->txtTmpl);
    }

    // The examples workspace opened from a copy.
    void StartWithExamples() {
        Start();
        QApplication::setActiveWindow(Frame());
        QGuiApplication::clipboard()->setText("clip");
        for (const QFileInfo& f : QDir(QStringLiteral(QM_EXAMPLES)).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), P(f.fileName())));
        dlg->Answers.push_back({P("Fruit Shop.qmw")});
        Click("ID_OpenWorkSpace");
    }
    // The explorer docked, or floating among the documents.
    void Dock(bool docked) {
        if (!docked) {
            Tool("ID_Dockable")->Action()->trigger();
            ASSERT_FALSE(app.WorkspaceDocked);
        }
    }
    // The explorer's node ("library|name") selected on its tab, its tree holding the focus.
    clsKeyedTree* Select(const QString& key) {
        const bool tmpl = key.startsWith("Starter");
        clsKeyedTree* tree = tmpl ? Explorer()->tvwTmpl : Explorer()->tvwVexa;
        QApplication::setActiveWindow(Frame());
        Explorer()->setSelectedTab(tmpl ? 3 : 1);
        tree->setCurrentItem(tree->Find(key));
        tree->setFocus();
        QApplication::processEvents();
        return tree;
    }
    // The item opened in its editor from the explorer's tree by Enter; the editor.
    QWidget* Open(const QString& key) {
        QTest::keyClick(Select(key), Qt::Key_Return);
        QApplication::processEvents();
        QMdiSubWindow* s = Frame()->mdiArea->activeSubWindow();
        return s ? s->widget() : nullptr;
    }
    // The examples with a template's and a data object's editor open, and a code window.
    void StartWithThreeWindows(QPointer<QWidget>& tmpl, QPointer<QWidget>& vexa, mdcCode*& code) {
        StartWithExamples();
        tmpl = Open("Starter Templates|Insert Function");
        vexa = Open("Fruit Shop|Fruit");
        ASSERT_TRUE(tmpl && vexa);
        code = mdcCode::OpenNew("generated", "Fruit - Insert Function");
        QApplication::processEvents();
    }
    void StartWithItem(const QString& key) {
        StartWithExamples();
        editor = Open(key);
        ASSERT_TRUE(editor && (editor->inherits("mdcVexa") || editor->inherits("mdcTmpl")));
    }
    // The items of a library of the examples; -1 once the library is closed.
    qint32 Items(const QString& library) const {
        if (const auto lib = app.VexaLibs->Item(library))
            return lib->Vexas()->Count();
        if (const auto lib = app.TmplLibs->Item(library))
            return lib->Tmpls()->Count();
        return -1;
    }
    QString Caption(const char* menu, const char* id) const {
        return Frame()->tlbCodeGen->Menu(menu)->Item(id)->Caption();
    }
    // Every tool's state by its ID.
    QMap<QString, bool> States() const {
        QMap<QString, bool> out;
        for (TRTool* t : Frame()->tlbCodeGen->Tools())
            out.insert(t->ID(), t->Enabled());
        return out;
    }

    std::shared_ptr<clsTmplLib> lib;
    std::shared_ptr<clsTmpl> tmpl;
    QPointer<mdcTmpl> w;
    QPointer<QWidget> editor;
};

const char* const kTextTools[] = {"ID_Paste", "ID_Find", "ID_Replace", "ID_SelectAll"};
// What an item editor turns on for its own window.
const char* const kItemTools[] = {"ID_RemoveLibrary", "ID_Rename", "ID_Save",      "ID_SaveAs",
                                  "ID_Print",         "ID_CloseAll", "ID_Paste", "ID_SelectAll"};

} // namespace

TEST_F(WindowToolStates, ClosingTheLastDocumentWindowTakesTheEditAndFindToolsAway) {
    StartWithTemplate();
    ASSERT_TRUE(app.WorkspaceDocked);
    for (const char* id : kTextTools)
        EXPECT_TRUE(On(id)) << id;
    w->Window()->close();
    QApplication::processEvents();
    Flush();
    ASSERT_TRUE(w.isNull());
    for (const char* id : kTextTools)
        EXPECT_FALSE(On(id)) << id;
    Click("ID_Find");
    EXPECT_EQ(FindDialogs::FindDialog(), nullptr);
}

TEST_F(WindowToolStates, AfterAModalBoxTheTemplateWithTheFocusHasItsToolsWithTheExplorerFloating) {
    StartWithTemplate();
    Tool("ID_Dockable")->Action()->trigger();   // off: the explorer floats among the documents
    ASSERT_FALSE(app.WorkspaceDocked);
    Frame()->mdiArea->setActiveSubWindow(w->Window());
    QTest::mouseClick(w->txtTmpl->viewport(), Qt::LeftButton, {}, {5, 5});
    ASSERT_EQ(QApplication::focusWidget(), w->txtTmpl);

    // Help > About shown for real, activated as a window manager would, then OK.
    SetModalResponder({});
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<dlgAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QApplication::setActiveWindow(d);
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    Click("ID_About");
    QApplication::processEvents();

    EXPECT_EQ(QApplication::focusWidget(), w->txtTmpl);
    for (const char* id : kTextTools)
        EXPECT_TRUE(On(id)) << id;
    QTest::sendKeyEvent(QTest::Click, Frame()->windowHandle(), Qt::Key_F, "\x06", Qt::ControlModifier);
    EXPECT_NE(FindDialogs::FindDialog(), nullptr);
}

// The last item editor closed, of either kind, with the explorer docked or
// floating, shown or closed by its close box: with the explorer closed no
// command is left on to act on its selection; with it shown the tools are
// those of its selection.
struct LastEditor {
    bool tmpl;
    bool docked;
    bool explorerShown;
};

class LastEditorClosed : public WindowToolStates, public ::testing::WithParamInterface<LastEditor> {};

TEST_P(LastEditorClosed, LeavesNoCommandForTheWindowBehind) {
    const LastEditor c = GetParam();
    StartWithItem(c.tmpl ? "Starter Templates|Qt Record Class" : "Fruit Shop|Fruit Salad");
    ASSERT_NO_FATAL_FAILURE(Dock(c.docked));
    QWidget* sub = editor->parentWidget();
    Frame()->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(sub));
    editor->findChild<QTextEdit*>()->setFocus();
    QApplication::processEvents();
    for (const char* id : kItemTools)
        ASSERT_TRUE(On(id)) << id;
    if (!c.explorerShown) {
        if (c.docked)
            QTest::mouseClick(Frame()->cmdClose, Qt::LeftButton);
        else
            Explorer()->Window()->close();
        QApplication::processEvents();
    }
    sub->close();
    QApplication::processEvents();
    Flush();
    ASSERT_TRUE(editor.isNull());

    if (c.explorerShown) {
        const QMap<QString, bool> seen = States();
        Explorer()->ToolBarStatus();
        QStringList differ;
        for (auto [id, on] : States().asKeyValueRange())
            if (seen.value(id) != on)
                differ << id;
        EXPECT_TRUE(differ.isEmpty()) << differ.join(' ').toStdString();
        return;
    }
    for (const char* id : kItemTools)
        EXPECT_FALSE(On(id)) << id;
    for (const char* id : {"ID_RemoveDataObject", "ID_RemoveTemplate"})
        EXPECT_FALSE(On(id)) << id;
    // Triggered as a key or a click would: nothing happens.
    for (const char* id : {"ID_RemoveDataObject", "ID_RemoveTemplate", "ID_Save", "ID_RemoveLibrary"})
        Tool(id)->Action()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Items("Fruit Shop"), 3);
    EXPECT_EQ(Items("Starter Templates"), 3);
    EXPECT_TRUE(box.shown.empty()) << Prompts().join('|').toStdString();
    // The explorer brought back sets the tools of what it has selected.
    Click("ID_WorkSpaceExplorer");
    QApplication::processEvents();
    for (const char* id : {"ID_Save", "ID_Rename"})
        EXPECT_TRUE(On(id)) << id;
    for (const char* id : {"ID_Paste", "ID_SelectAll", "ID_CloseAll"})
        EXPECT_FALSE(On(id)) << id;
}

INSTANTIATE_TEST_SUITE_P(Cases, LastEditorClosed,
                         ::testing::Values(LastEditor{false, true, false}, LastEditor{false, false, false},
                                           LastEditor{true, true, false}, LastEditor{true, false, false},
                                           LastEditor{false, true, true}, LastEditor{false, false, true},
                                           LastEditor{true, true, true}, LastEditor{true, false, true}),
                         [](const auto& info) {
                             const LastEditor& c = info.param;
                             return std::string(c.tmpl ? "Template" : "DataObject") +
                                    (c.docked ? "Docked" : "Floating") +
                                    (c.explorerShown ? "ExplorerShown" : "ExplorerClosed");
                         });

// Find on a template, its target moved to a data object's WHERE box by a
// click there, the template removed from the explorer's tree, the data
// object's window closed by its close box: Paste goes with the last window.
TEST_F(WindowToolStates, PasteGoesWithTheLastWindowAfterFindOnAWhereBox) {
    StartWithExamples();
    QPointer<QWidget> tmpl = Open("Starter Templates|Qt Record Class");
    ASSERT_TRUE(tmpl && tmpl->inherits("mdcTmpl"));
    Click("ID_Find");
    ASSERT_NE(FindDialogs::FindDialog(), nullptr);
    QPointer<QWidget> vexa = Open("Fruit Shop|Fruit Salad");
    ASSERT_TRUE(vexa && vexa->inherits("mdcVexa"));
    QTest::mouseClick(vexa->findChild<QTextEdit*>()->viewport(), Qt::LeftButton, {}, {5, 5});
    QApplication::processEvents();
    EXPECT_TRUE(On("ID_Paste"));

    box.answers = {vbYes};
    Select("Starter Templates|Qt Record Class");
    Click("ID_RemoveTemplate");
    QApplication::processEvents();
    Flush();
    ASSERT_TRUE(tmpl.isNull());
    EXPECT_EQ(Items("Starter Templates"), 2);
    vexa->parentWidget()->close();
    QApplication::processEvents();
    Flush();
    ASSERT_TRUE(vexa.isNull());
    EXPECT_FALSE(On("ID_Paste"));
    EXPECT_EQ(FindDialogs::FindDialog(), nullptr);
}

// Library > Remove Template with the only editor active closes it: Close All
// has nothing left to close.
TEST_F(WindowToolStates, RemovingTheTemplateOfTheOnlyEditorTakesCloseAllAway) {
    StartWithItem("Starter Templates|Qt Record Class");
    QTest::mouseClick(editor->findChild<QTextEdit*>()->viewport(), Qt::LeftButton, {}, {5, 5});
    QApplication::processEvents();
    ASSERT_TRUE(On("ID_CloseAll"));
    box.answers = {vbYes};
    Click("ID_RemoveTemplate");
    QApplication::processEvents();
    Flush();
    ASSERT_TRUE(editor.isNull());
    EXPECT_EQ(Items("Starter Templates"), 2);
    EXPECT_FALSE(On("ID_CloseAll"));
}

// A data object's editor minimised, a second opened, another data object
// selected in the explorer's tree, the explorer closed by its close box
// (docked or floating), then the second editor by its own: the minimised
// editor is left, and it becomes the active window. Its captions show, Save
// saves what it holds, Remove takes out its data object; nothing acts on the
// selection of the explorer that was closed.
class WindowLeftAfterClosing : public WindowToolStates, public ::testing::WithParamInterface<bool> {
protected:
    QByteArray Bytes(const QString& name) const {
        QFile f(P(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void CloseExplorer(bool docked) {
        if (docked)
            QTest::mouseClick(Frame()->cmdClose, Qt::LeftButton);
        else
            Explorer()->Window()->close();
        QApplication::processEvents();
    }
};

TEST_P(WindowLeftAfterClosing, TheMinimisedEditorLeftBecomesActive) {
    const bool docked = GetParam();
    StartWithExamples();
    ASSERT_NO_FATAL_FAILURE(Dock(docked));
    QPointer<QWidget> fruit = Open("Fruit Shop|Fruit");
    ASSERT_TRUE(fruit && fruit->inherits("mdcVexa"));
    auto* fruitWindow = qobject_cast<QMdiSubWindow*>(fruit->parentWidget());
    // Changed, so that Save has something to write.
    fruit->findChild<QTextEdit*>()->setPlainText("Price > 1");
    QApplication::processEvents();
    ASSERT_TRUE(CallByNameFor<bool>(fruit, "Dirty"));
    fruitWindow->showMinimized();
    QApplication::processEvents();
    QPointer<QWidget> dried = Open("Fruit Shop|Dried");
    ASSERT_TRUE(dried && dried->inherits("mdcVexa"));
    Select("Fruit Shop|Fruit Salad");
    CloseExplorer(docked);
    // The close box's press makes the editor active first.
    auto* driedWindow = qobject_cast<QMdiSubWindow*>(dried->parentWidget());
    Frame()->mdiArea->setActiveSubWindow(driedWindow);
    driedWindow->close();
    QApplication::processEvents();
    Flush();
    QApplication::processEvents();
    ASSERT_TRUE(dried.isNull());
    ASSERT_FALSE(fruit.isNull());

    EXPECT_EQ(Frame()->mdiArea->activeSubWindow(), fruitWindow);
    const clsFocus focus = clsFocus::Current();
    EXPECT_EQ(focus.Document, fruit.data());
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Save"), "&Save Fruit");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Rename"), "&Rename Fruit");

    const QByteArray salad = Bytes("Fruit Salad.qmd"), before = Bytes("Fruit.qmd");
    Tool("ID_Save")->Action()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Bytes("Fruit Salad.qmd"), salad);
    EXPECT_NE(Bytes("Fruit.qmd"), before);
    EXPECT_TRUE(Bytes("Fruit.qmd").contains("Price > 1"));

    // Remove acts on the window's data object, as its own command does: no
    // question, as it has nothing unsaved.
    Tool("ID_RemoveDataObject")->Action()->trigger();
    QApplication::processEvents();
    Flush();
    EXPECT_TRUE(fruit.isNull());
    const auto lib = app.VexaLibs->Item("Fruit Shop");
    ASSERT_TRUE(lib);
    EXPECT_FALSE(lib->Vexas()->Item("Fruit"));
    EXPECT_TRUE(lib->Vexas()->Item("Fruit Salad"));
    EXPECT_TRUE(lib->Vexas()->Item("Dried"));
}

INSTANTIATE_TEST_SUITE_P(Explorer, WindowLeftAfterClosing, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Docked" : "Floating"); });

// The explorer floating, a template typed into, the explorer brought forward
// from the Window menu and another template selected there, the explorer
// closed by its close box: the editor left is the active window, and Save
// saves it, not the template selected in the explorer.
TEST_F(WindowToolStates, ClosingTheFloatingExplorerLeavesTheEditorActive) {
    StartWithExamples();
    Tool("ID_Dockable")->Action()->trigger();
    ASSERT_FALSE(app.WorkspaceDocked);
    QPointer<QWidget> script = Open("Starter Templates|Create Table Script");
    ASSERT_TRUE(script && script->inherits("mdcTmpl"));
    auto* scriptWindow = qobject_cast<QMdiSubWindow*>(script->parentWidget());
    QTextEdit* text = script->findChild<QTextEdit*>();
    text->setFocus();
    QTest::keyClicks(text, "-- typed");
    QTest::keyClick(text, Qt::Key_Return);
    QApplication::processEvents();

    // Window > the explorer's entry.
    Frame()->mdiArea->setActiveSubWindow(Explorer()->Window());
    Select("Starter Templates|Insert Function");
    ASSERT_EQ(Frame()->mdiArea->activeSubWindow(), Explorer()->Window());
    Explorer()->Window()->close();
    QApplication::processEvents();

    EXPECT_EQ(Frame()->mdiArea->activeSubWindow(), scriptWindow);
    EXPECT_EQ(QApplication::focusWidget(), text);
    EXPECT_EQ(Frame()->tlbCodeGen->Menu("ID_mnuFile")->Item("ID_Save")->Caption(), "&Save Create Table Script");
    QFile insert(P("Insert Function.qmt")), created(P("Create Table Script.qmt"));
    ASSERT_TRUE(insert.open(QIODevice::ReadOnly) && created.open(QIODevice::ReadOnly));
    const QByteArray insertBefore = insert.readAll(), createdBefore = created.readAll();
    insert.close();
    created.close();
    Tool("ID_Save")->Action()->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(insert.open(QIODevice::ReadOnly) && created.open(QIODevice::ReadOnly));
    EXPECT_EQ(insert.readAll(), insertBefore);
    EXPECT_NE(created.readAll(), createdBefore);
    EXPECT_FALSE(CallByNameFor<bool>(script, "Dirty"));
}

namespace {
// A click on a window's title, then one move onto its close box and a click
// there, as a quick hand gives them.
void ClickTitleThenClose(QMdiSubWindow* w) {
    QStyleOptionTitleBar option;
    option.initFrom(w);
    option.titleBarFlags = w->windowFlags();
    option.titleBarState = w->windowState();
    option.subControls = QStyle::SC_All;
    option.text = w->windowTitle();
    option.icon = w->windowIcon();
    const int height = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, w);
    option.rect = QRect(0, 0, w->width(), height);
    const QPoint title = w->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, w).center();
    const QPoint close =
        w->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, w).center();
    ASSERT_EQ(w->style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, close, w),
              QStyle::SC_TitleBarCloseButton);
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseMove, title, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseMove, title + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, title, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, close, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, close, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, close, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}
} // namespace

TEST_F(WindowToolStates, TheFirstClickOnTheCloseBoxAfterOneOnTheTitleCloses) {
    StartWithExamples();
    QPointer<QWidget> tmpl = Open("Starter Templates|Insert Function");
    ASSERT_TRUE(tmpl);
    ClickTitleThenClose(qobject_cast<QMdiSubWindow*>(tmpl->parentWidget()));
    Flush();
    EXPECT_TRUE(tmpl.isNull());

    Tool("ID_Dockable")->Action()->trigger();
    ASSERT_FALSE(app.WorkspaceDocked);
    ASSERT_TRUE(Explorer()->Window()->isVisible());
    ClickTitleThenClose(Explorer()->Window());
    EXPECT_FALSE(Explorer()->Window()->isVisible());
}

// Wherever the keys are, File > Rename is offered only where there is a name
// to change, and the status bar says what File > Remove and the toolbar's
// Remove do there: remove the editor's item, close the code window, or take
// the library or database of the explorer's selection out of the workspace.
TEST_F(WindowToolStates, RenameAndRemoveFollowWhatHasTheKeys) {
    QPointer<QWidget> tmpl, vexa;
    mdcCode* code = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithThreeWindows(tmpl, vexa, code));
    const auto into = [this](QWidget* control) {
        return [this, control] {
            QApplication::setActiveWindow(Frame());
            for (QWidget* w = control; w; w = w->parentWidget())
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                    Frame()->mdiArea->setActiveSubWindow(sub);
                    break;
                }
            control->setFocus();
            QApplication::processEvents();
            return control;
        };
    };
    const auto node = [this](int tab, QTreeWidget* tree, QTreeWidgetItem* item) {
        return [this, tab, tree, item] {
            QApplication::setActiveWindow(Frame());
            Explorer()->setSelectedTab(tab);
            tree->setCurrentItem(item);
            tree->setFocus();
            QApplication::processEvents();
            return static_cast<QWidget*>(tree);
        };
    };
    QTreeWidgetItem* database = Explorer()->tvwDB->topLevelItem(0)->child(0);
    ASSERT_NE(database, nullptr);
    const struct {
        const char* place;
        std::function<QWidget*()> keys;
        bool rename;
        const char* remove;
    } places[] = {
        {"template text", into(qobject_cast<mdcTmpl*>(tmpl)->txtTmpl), true,
         "Removes the Template of the active window from its Library."},
        {"data object fields", into(qobject_cast<mdcVexa*>(vexa)->lvwVexa), true,
         "Removes the Data Object of the active window from its Library."},
        {"code window", into(code->txtCode), false, "Closes the active Generated Code window."},
        {"template node", node(3, Explorer()->tvwTmpl, Explorer()->tvwTmpl->Find("Starter Templates|Insert Function")),
         true, "Removes the selected Template Library from the open Workspace."},
        {"data object library node", node(1, Explorer()->tvwVexa, Explorer()->tvwVexa->Find("Fruit Shop")), true,
         "Removes the selected Data Object Library from the open Workspace."},
        {"database node", node(2, Explorer()->tvwDB, database), false,
         "Removes the selected Database from the open Workspace."},
    };
    TREntry* remove = Frame()->tlbCodeGen->Menu("ID_mnuFile")->Item("ID_RemoveLibrary");
    TREntry* exit = Frame()->tlbCodeGen->Menu("ID_mnuFile")->Item("ID_Exit");
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        QWidget* control = p.keys();
        ASSERT_EQ(QApplication::focusWidget(), control);
        EXPECT_EQ(On("ID_Rename"), p.rename);
        remove->Action()->hover();
        EXPECT_EQ(Frame()->staPanel1->text().toStdString(), p.remove);
        EXPECT_EQ(remove->Action()->statusTip().toStdString(), p.remove);
        EXPECT_EQ(Tool("ID_DDRemove")->Description().toStdString(), p.remove);
        exit->Action()->hover();
    }
}

// Ctrl+W is New Template wherever the focus is: a template's text, a data
// object's field list, a code window, the floating explorer's tree. It types
// nothing. An editor's own close is Ctrl+F4.
TEST_F(WindowToolStates, CtrlWIsNewTemplateInEveryWindow) {
    QPointer<QWidget> tmpl, vexa;
    mdcCode* code = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithThreeWindows(tmpl, vexa, code));
    Tool("ID_Dockable")->Action()->trigger();
    ASSERT_FALSE(app.WorkspaceDocked);

    auto focusOn = [this](QWidget* window, QWidget* control) {
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        QApplication::setActiveWindow(Frame());
        Frame()->mdiArea->setActiveSubWindow(sub);
        control->setFocus();
        QApplication::processEvents();
        return QApplication::focusWidget() == control;
    };
    QTextEdit* text = tmpl->findChild<QTextEdit*>();
    const QString textBefore = text->toPlainText();
    struct Place {
        const char* name;
        QWidget* window;
        QWidget* control;
    };
    const Place places[] = {
        {"template text", tmpl, text},
        {"data object fields", vexa, qobject_cast<mdcVexa*>(vexa)->lvwVexa},
        {"code window", code, code->txtCode},
        {"floating explorer", Explorer(), Explorer()->tvwTmpl},
    };
    for (const Place& p : places) {
        ASSERT_TRUE(focusOn(p.window, p.control))
            << p.name << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        bool asked = false;
        QTimer::singleShot(0, [&asked] {
            QWidget* d = QApplication::activeModalWidget();
            asked = d && d->findChild<QLineEdit*>("txtName");
            if (d)
                QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(p.control, Qt::Key_W, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(asked) << p.name;
        EXPECT_TRUE(tmpl && vexa) << p.name;
    }
    EXPECT_EQ(text->toPlainText(), textBefore);

    // Ctrl+F4 closes the editor with the focus, and only that one.
    ASSERT_TRUE(focusOn(tmpl, text));
    QTest::keyClick(text, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    Flush();
    EXPECT_TRUE(tmpl.isNull());
    EXPECT_FALSE(vexa.isNull());
}

// Hide, docked or floating, with another data object selected in the tree:
// the editor left becomes the active window; with none left, no command stays
// on for the hidden explorer's selection.
TEST_P(WindowLeftAfterClosing, HideLeavesTheEditorActiveOrNoCommandForTheHiddenTree) {
    const bool docked = GetParam();
    StartWithExamples();
    ASSERT_NO_FATAL_FAILURE(Dock(docked));
    QPointer<QWidget> fruit = Open("Fruit Shop|Fruit");
    ASSERT_TRUE(fruit);
    Select("Fruit Shop|Fruit Salad");
    Click("ID_Hide");
    QApplication::processEvents();
    EXPECT_EQ(clsFocus::Current().Document, fruit.data());
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Save"), "&Save Fruit");

    fruit->parentWidget()->close();
    QApplication::processEvents();
    Flush();
    Click("ID_WorkSpaceExplorer");
    Select("Fruit Shop|Fruit Salad");
    ASSERT_TRUE(On("ID_Save"));
    Click("ID_Hide");
    QApplication::processEvents();
    for (const char* id : {"ID_Save", "ID_SaveAs", "ID_Rename", "ID_RemoveDataObject"})
        EXPECT_FALSE(On(id)) << id;
}

// The Library menu's Remove commands name what they act on: the item of the
// editor that is the active window, not the explorer's selection; and the
// explorer's selection again once the explorer is active. The Remove of the
// other kind has nothing to act on in an editor and is off.
class LibraryRemoveCaptions : public WindowToolStates, public ::testing::WithParamInterface<bool> {};

TEST_P(LibraryRemoveCaptions, FollowTheActiveWindow) {
    const bool docked = GetParam();
    StartWithExamples();
    ASSERT_NO_FATAL_FAILURE(Dock(docked));
    QPointer<QWidget> tmpl = Open("Starter Templates|Qt Record Class");
    QPointer<QWidget> fruit = Open("Fruit Shop|Fruit");
    ASSERT_TRUE(tmpl && tmpl->inherits("mdcTmpl"));
    ASSERT_TRUE(fruit && fruit->inherits("mdcVexa"));
    auto* fruitWindow = qobject_cast<QMdiSubWindow*>(fruit->parentWidget());
    auto* tmplWindow = qobject_cast<QMdiSubWindow*>(tmpl->parentWidget());
    Select("Starter Templates|Create Table Script");
    clsKeyedTree* tree = Select("Fruit Shop|Fruit Salad");
    ASSERT_EQ(Caption("ID_mnuLibrary", "ID_RemoveDataObject"), "Remo&ve Data Object Fruit Salad");

    Frame()->mdiArea->setActiveSubWindow(fruitWindow);
    qobject_cast<mdcVexa*>(fruit)->lvwVexa->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(clsFocus::Current().Document, fruit.data());
    EXPECT_EQ(Caption("ID_mnuLibrary", "ID_RemoveDataObject"), "Remo&ve Data Object Fruit");
    EXPECT_TRUE(On("ID_RemoveDataObject"));
    EXPECT_EQ(Caption("ID_mnuLibrary", "ID_RemoveTemplate"), "Rem&ove Template");
    EXPECT_FALSE(On("ID_RemoveTemplate"));

    Frame()->mdiArea->setActiveSubWindow(tmplWindow);
    qobject_cast<mdcTmpl*>(tmpl)->txtTmpl->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(clsFocus::Current().Document, tmpl.data());
    EXPECT_EQ(Caption("ID_mnuLibrary", "ID_RemoveTemplate"), "Rem&ove Template Qt Record Class");
    EXPECT_TRUE(On("ID_RemoveTemplate"));
    EXPECT_EQ(Caption("ID_mnuLibrary", "ID_RemoveDataObject"), "Remo&ve Data Object");
    EXPECT_FALSE(On("ID_RemoveDataObject"));

    // The explorer made active by a click on its selected node.
    if (!docked)
        Frame()->mdiArea->setActiveSubWindow(Explorer()->Window());
    QTreeWidgetItem* salad = tree->Find("Fruit Shop|Fruit Salad");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(salad).center());
    QApplication::processEvents();
    ASSERT_TRUE(clsFocus::Current().ExplorerFocus());
    EXPECT_EQ(Caption("ID_mnuLibrary", "ID_RemoveDataObject"), "Remo&ve Data Object Fruit Salad");
    EXPECT_TRUE(On("ID_RemoveDataObject"));
    EXPECT_EQ(Caption("ID_mnuLibrary", "ID_RemoveTemplate"), "Rem&ove Template Create Table Script");

    // Remove from the Library menu with the editor active takes out the editor's data object.
    Frame()->mdiArea->setActiveSubWindow(fruitWindow);
    qobject_cast<mdcVexa*>(fruit)->lvwVexa->setFocus();
    QApplication::processEvents();
    Frame()->tlbCodeGen->Menu("ID_mnuLibrary")->Item("ID_RemoveDataObject")->Action()->trigger();
    QApplication::processEvents();
    Flush();
    EXPECT_TRUE(fruit.isNull());
    const auto lib = app.VexaLibs->Item("Fruit Shop");
    ASSERT_TRUE(lib);
    EXPECT_FALSE(lib->Vexas()->Item("Fruit"));
    EXPECT_TRUE(lib->Vexas()->Item("Fruit Salad"));
}

INSTANTIATE_TEST_SUITE_P(Explorer, LibraryRemoveCaptions, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Docked" : "Floating"); });

// Back in a template's editor from the docked tree, where another template
// was clicked, or after the explorer set the tools while the editor kept the
// keys: every tool the editor sets and every caption that names an item are
// again those of the editor, Ctrl+F finds in its text, and the Library menu's
// Remove Template names and removes the editor's template, not the tree's.
enum class eWayBack { ClickIntoText, WindowMenu, LibraryAddedFromEditor };

struct WayBack {
    eWayBack way;
    bool docked;
};

class BackInTheEditor : public WindowToolStates, public ::testing::WithParamInterface<WayBack> {
protected:
    // The tools an editor sets for itself, and the captions that name an item.
    static constexpr const char* kEditorTools[] = {
        "ID_RemoveLibrary", "ID_Rename",   "ID_Save",   "ID_SaveAs",       "ID_Print",   "ID_Properties",
        "ID_RemoveTemplate", "ID_RemoveDataObject", "ID_Undo", "ID_Redo", "ID_Cut",    "ID_Copy",
        "ID_Paste",         "ID_Delete",   "ID_Find",   "ID_FindNext",     "ID_FindPrevious", "ID_Replace",
        "ID_SelectAll",     "ID_Promote",  "ID_Demote", "ID_CloseAll"};
    static constexpr std::pair<const char*, const char*> kNamed[] = {
        {"ID_mnuFile", "ID_Rename"},        {"ID_mnuFile", "ID_Save"},
        {"ID_mnuFile", "ID_SaveAs"},        {"ID_mnuFile", "ID_RemoveLibrary"},
        {"ID_mnuLibrary", "ID_RemoveTemplate"}, {"ID_mnuLibrary", "ID_RemoveDataObject"}};

    // One line for each tool and caption, so that a difference reads plainly.
    std::string Seen() const {
        QStringList out;
        for (const char* id : kEditorTools)
            out << QStringLiteral("%1 %2").arg(id, On(id) ? "on" : "off");
        for (const auto& [menu, id] : kNamed)
            out << QStringLiteral("%1 %2").arg(id, Caption(menu, id));
        return out.join('\n').toStdString() + '\n';
    }
};

TEST_P(BackInTheEditor, TheEditorsCommandsNameAndActOnItsTemplate) {
    const WayBack c = GetParam();
    StartWithExamples();
    ASSERT_NO_FATAL_FAILURE(Dock(c.docked));
    app.Finder->setFindStr("class");   // so that Find Next has something to find
    QPointer<QWidget> record = Open("Starter Templates|Qt Record Class");
    ASSERT_TRUE(record && record->inherits("mdcTmpl"));
    QTextEdit* text = qobject_cast<mdcTmpl*>(record)->txtTmpl;
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, {5, 5});
    QApplication::processEvents();
    const std::string own = Seen();
    for (const char* line : {"ID_Find on\n", "ID_FindNext on\n", "ID_RemoveTemplate Rem&ove Template Qt Record Class\n"})
        ASSERT_NE(own.find(line), std::string::npos) << line;

    if (c.way == eWayBack::LibraryAddedFromEditor) {
        QFile spare(P("Spare Templates.qtl"));
        ASSERT_TRUE(spare.open(QIODevice::WriteOnly));
        spare.write("#Quillmaker store 1\n[VERSION]\nTYPE=Template Library\nNUMBER=1.00\n"
                    "[LIBRARY]\nNAME=Spare Templates\n#end\n");
        spare.close();
        dlg->Answers.push_back({P("Spare Templates.qtl")});
        Click("ID_ExistTemplateLibrary");
        QApplication::processEvents();
        ASSERT_TRUE(app.TmplLibs->Item("Spare Templates"));
        ASSERT_EQ(QApplication::focusWidget(), text);
    } else {
        // A real click on the tree's row "Insert Function", which takes the keys.
        if (!c.docked)
            Frame()->mdiArea->setActiveSubWindow(Explorer()->Window());
        clsKeyedTree* tree = Explorer()->tvwTmpl;
        QTreeWidgetItem* insert = tree->Find("Starter Templates|Insert Function");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(insert).center());
        QApplication::processEvents();
        ASSERT_TRUE(clsFocus::Current().ExplorerFocus());
        ASSERT_EQ(Caption("ID_mnuLibrary", "ID_RemoveTemplate"), "Rem&ove Template Insert Function");
        if (c.way == eWayBack::ClickIntoText)
            QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, {5, 5});
        else
            ChooseWindow(record);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), text);
    }
    EXPECT_EQ(Seen(), own);

    // Ctrl+F finds in the editor's text.
    QTest::sendKeyEvent(QTest::Click, Frame()->windowHandle(), Qt::Key_F, "\x06", Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_NE(FindDialogs::FindDialog(), nullptr);
    FindDialogs::CloseAll();
    QApplication::setActiveWindow(Frame());
    text->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), text);

    // Library > Remove Template takes out the template it names.
    Frame()->tlbCodeGen->Menu("ID_mnuLibrary")->Item("ID_RemoveTemplate")->Action()->trigger();
    QApplication::processEvents();
    Flush();
    EXPECT_TRUE(record.isNull());
    const auto lib = app.TmplLibs->Item("Starter Templates");
    ASSERT_TRUE(lib);
    EXPECT_FALSE(lib->Tmpls()->Item("Qt Record Class"));
    EXPECT_TRUE(lib->Tmpls()->Item("Insert Function"));
    EXPECT_TRUE(lib->Tmpls()->Item("Create Table Script"));
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, BackInTheEditor,
                         ::testing::Values(WayBack{eWayBack::ClickIntoText, true},
                                           WayBack{eWayBack::ClickIntoText, false},
                                           WayBack{eWayBack::WindowMenu, true},
                                           WayBack{eWayBack::LibraryAddedFromEditor, true}),
                         [](const auto& info) {
                             const WayBack& c = info.param;
                             const char* way = c.way == eWayBack::ClickIntoText ? "ClickIntoText"
                                               : c.way == eWayBack::WindowMenu  ? "WindowMenu"
                                                                                : "LibraryAddedFromEditor";
                             return std::string(way) + (c.docked ? "Docked" : "Floating");
                         });

// File > Remove names what it acts on: with a template's editor active, chosen
// from the Window menu, it names and removes the editor's template and leaves
// the library open; with the explorer's item node holding the keys it names
// the library, which it closes.
TEST_F(WindowToolStates, FileRemoveNamesTheItemItRemovesAndTheLibraryOnlyWhenItClosesIt) {
    StartWithExamples();
    QPointer<QWidget> insert = Open("Starter Templates|Insert Function");
    QPointer<QWidget> record = Open("Starter Templates|Qt Record Class");
    ASSERT_TRUE(insert && record);
    ChooseWindow(insert);
    QApplication::processEvents();
    ASSERT_EQ(clsFocus::Current().Document, insert.data());
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Save"), "&Save Insert Function");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_RemoveLibrary"), "Re&move Insert Function");

    Frame()->tlbCodeGen->Menu("ID_mnuFile")->Item("ID_RemoveLibrary")->Action()->trigger();
    QApplication::processEvents();
    Flush();
    EXPECT_TRUE(insert.isNull());
    const auto lib = app.TmplLibs->Item("Starter Templates");
    ASSERT_TRUE(lib);
    EXPECT_FALSE(lib->Tmpls()->Item("Insert Function"));
    EXPECT_TRUE(lib->Tmpls()->Item("Qt Record Class"));
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();

    // A data object's editor names its data object the same way.
    QPointer<QWidget> fruit = Open("Fruit Shop|Fruit");
    ASSERT_TRUE(fruit && fruit->inherits("mdcVexa"));
    qobject_cast<mdcVexa*>(fruit)->lvwVexa->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Caption("ID_mnuFile", "ID_RemoveLibrary"), "Re&move Fruit");

    // From the explorer's item node the same command closes the whole library.
    Select("Starter Templates|Create Table Script");
    EXPECT_EQ(Caption("ID_mnuFile", "ID_RemoveLibrary"), "Re&move Starter Templates");
    box.answers = {vbNo};
    Frame()->tlbCodeGen->Menu("ID_mnuFile")->Item("ID_RemoveLibrary")->Action()->trigger();
    QApplication::processEvents();
    Flush();
    EXPECT_FALSE(app.TmplLibs->Item("Starter Templates"));
    EXPECT_TRUE(record.isNull());
}

// A maximised editor whose area the docked explorer's splitter changes while
// the explorer's tree has the keys: the tools stay the tree's, and File >
// Save names and saves the template selected there.
TEST_F(WindowToolStates, AnEditorResizedBehindTheTreeWithTheKeysLeavesTheTreesCommands) {
    StartWithExamples();
    QPointer<QWidget> record = Open("Starter Templates|Qt Record Class");
    ASSERT_TRUE(record);
    qobject_cast<QMdiSubWindow*>(record->parentWidget())->showMaximized();
    QApplication::processEvents();
    clsKeyedTree* tree = Explorer()->tvwTmpl;
    QTreeWidgetItem* insert = tree->Find("Starter Templates|Insert Function");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(insert).center());
    QApplication::processEvents();
    ASSERT_TRUE(clsFocus::Current().ExplorerFocus());
    const QSize before = record->size();
    Frame()->setDockWidth(Frame()->DockWidth() + 600);
    Frame()->LayOut();
    QApplication::processEvents();
    ASSERT_NE(record->size(), before);
    ASSERT_TRUE(clsFocus::Current().ExplorerFocus());
    EXPECT_EQ(Caption("ID_mnuFile", "ID_Save").toStdString(), "&Save Insert Function");
    EXPECT_FALSE(On("ID_Find"));
}
