/*
 * Checks the path a toolbar command takes, from the tool table through the registry to a handler
 * run by the main frame's click routine. The first tests fill a registry by hand or with
 * RegisterAllCommands and compare it with the table, the focus rules and the enable rules. The
 * Dispatcher fixture then builds a frame and an explorer, adds a row for a tool of its own and
 * clicks it, looking at the status panel, the message boxes, the error log and the focus passed
 * on. The last test covers App(), which hands out the newest living clsApp.
 */
#include "CommandTable.h"
#include "Err.h"
#include "Program.h"
#include "ScriptedModal.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsCommandRegistry.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using CommandTable::eToolStyle;

TEST(CommandRegistry, EveryToolHasExactlyOneRowOrIsAMenuHeader) {
    clsCommandRegistry registry;
    RegisterAllCommands(registry);   // a second row for an ID would raise here

    QSet<QString> table;
    for (const auto& def : CommandTable::Tools()) {
        const QString id = QString::fromUtf8(def.id);
        table.insert(id);
        // Comparing the two flags for inequality catches both mistakes: a tool with neither row
        // nor header, and one with both.
        const bool row = registry.Row(id) != nullptr;
        const bool header = registry.IsMenuHeader(id);
        EXPECT_NE(row, header) << def.id;
        // Only the menu tools are headers.
        EXPECT_EQ(header, def.style == eToolStyle::Menu) << def.id;
    }
    // The IDs are gathered in a set, so a repeated ID in the table lowers this count just as a
    // missing tool does. Adding or removing a tool means changing the number.
    EXPECT_EQ(table.size(), 94);
    // Nothing is registered that the table lacks.
    for (const QString& id : registry.IDs() + registry.MenuHeaders())
        EXPECT_TRUE(table.contains(id)) << id.toStdString();
    const QStringList ids = registry.IDs();
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
}

TEST(CommandRegistry, FocusRulesAndMenuBarHeaders) {
    clsCommandRegistry registry;
    RegisterAllCommands(registry);
    // A registered command left out of this set, other than ID_Print, is expected to be AsItIs, so
    // a new command under the explorer's guard has to be listed here too.
    const QSet<QString> guarded = {"ID_DDRemove",         "ID_RemoveLibrary",        "ID_New",
                                   "ID_NewWorkSpace",     "ID_Open",                 "ID_RemoveDataObject",
                                   "ID_RemoveDataObjectLibrary", "ID_RemoveTemplate", "ID_RemoveTemplateLibrary",
                                   "ID_Properties",       "ID_Rename",               "ID_Save",
                                   "ID_SaveAs",           "ID_SaveWorkSpace",        "ID_SaveWorkSpaceAs"};
    for (const QString& id : registry.IDs()) {
        const eFocusRule expected = id == "ID_Print"         ? eFocusRule::OwnGuard
                                    : guarded.contains(id) ? eFocusRule::ExplorerGuard
                                                           : eFocusRule::AsItIs;
        EXPECT_EQ(registry.Row(id)->Focus, expected) << id.toStdString();
    }
    QStringList bar;
    for (const QString& id : registry.MenuHeaders())
        if (registry.IsMenuBarHeader(id))
            bar << id;
    // Sorting makes the comparison independent of the order in which the registry returns its
    // headers; the expected list is therefore alphabetical.
    bar.sort();
    EXPECT_EQ(bar, QStringList({"ID_mnuEdit", "ID_mnuFile", "ID_mnuHelp", "ID_mnuLibrary", "ID_mnuTools",
                                "ID_mnuView", "ID_mnuWindow"}));
}

TEST(CommandRegistry, AnIDTakesOneRowOrOneHeader) {
    clsCommandRegistry registry;
    registry.Add("ID_Exit", eFocusRule::AsItIs, [](const CommandContext&) {});
    // Turns a raised Err into its number and gives 0 when nothing is raised, so a call that
    // wrongly succeeds fails the comparison as well.
    auto number = [](auto&& call) {
        try {
            call();
        } catch (const Err& e) {
            return e.Number();
        }
        return 0;
    };
    // Rows and headers share one set of IDs. The same number comes back for row on row, header on
    // row and, below, row on header.
    EXPECT_EQ(number([&] { registry.Add("ID_Exit", eFocusRule::AsItIs, [](const CommandContext&) {}); }), 457);
    EXPECT_EQ(number([&] { registry.AddMenuHeader("ID_Exit", false); }), 457);
    registry.AddMenuHeader("ID_mnuFile", true);
    EXPECT_EQ(number([&] { registry.Add("ID_mnuFile", eFocusRule::AsItIs, [](const CommandContext&) {}); }), 457);
    // ID_About is still free in this registry, so the different number comes from the empty
    // handler and not from a taken ID.
    EXPECT_EQ(number([&] { registry.Add("ID_About", eFocusRule::AsItIs, {}); }), 5);
    EXPECT_EQ(registry.Row("id_exit"), nullptr);   // IDs compare exactly
}

TEST(CommandRegistry, EnableRulesSetTheirToolsOnly) {
    clsApp app;
    mdfMain frame;
    clsCommandRegistry registry;
    registry.Add("ID_Copy", eFocusRule::AsItIs, [](const CommandContext&) {},
                 [](const clsFocus& f) { return f.EditorFocus(); });
    // This row has no enable rule. Its tool is switched off by hand before the rules are applied,
    // so a pass that enabled tools without a rule would show up in both checks below.
    registry.Add("ID_Paste", eFocusRule::AsItIs, [](const CommandContext&) {});
    frame.tlbCodeGen->Tool("ID_Paste")->setEnabled(false);
    registry.ApplyEnableRules(*frame.tlbCodeGen, clsFocus{});
    EXPECT_FALSE(frame.tlbCodeGen->Tool("ID_Copy")->Enabled());
    EXPECT_FALSE(frame.tlbCodeGen->Tool("ID_Paste")->Enabled());
    clsFocus editor;
    editor.Window = eFocusWindow::Tmpl;
    registry.ApplyEnableRules(*frame.tlbCodeGen, editor);
    EXPECT_TRUE(frame.tlbCodeGen->Tool("ID_Copy")->Enabled());
    EXPECT_FALSE(frame.tlbCodeGen->Tool("ID_Paste")->Enabled());
}

namespace {

// The main frame and the explorer without the rest of start-up, and a tool
// of the test's own whose row the test writes.
class Dispatcher : public ::testing::Test {
protected:
    // The frame comes first because the explorer's constructor takes it. Form_Load also fills the
    // tree, whose first top-level item a later test uses.
    Dispatcher() {
        app.MainForm = new mdfMain();
        app.Explorer = new mdcCodeGen(app.MainForm);
        app.Explorer->Form_Load();
    }
    // Abandon runs in the destructor's body, while the members below still exist.
    ~Dispatcher() override { app.Abandon(); }

    mdfMain* Frame() const { return app.MainForm; }
    QString Status() const { return Frame()->staPanel1->text(); }
    // Calls the frame's click routine directly, so the test tool can be dispatched without sitting
    // on a toolbar.
    void Click(TRTool* t) { Frame()->tlbCodeGen_ToolClick(t); }
    // Registers the test tool's row; the handler records what it was given.
    void Register(eFocusRule rule, std::function<void()> also = {}) {
        // The context is copied and the status read before the extra action runs, so both are kept
        // even when that action raises.
        app.Commands.Add("ID_Test", rule, [this, also](const CommandContext& c) {
            seen.push_back(c);
            statusWhileRunning = Status();
            if (also)
                also();
        });
    }

    // Members are built in this order and destroyed in reverse: the surroundings and the message
    // box script exist before the application state and outlast it, and def must precede the tool
    // built from it.
    TempSurroundings env;
    ScriptedMsgBox box;
    clsApp app;
    const CommandTable::ToolDef def{"ID_Test", "&Test", eToolStyle::Button, "", "General", "Tests the dispatcher.",
                                    nullptr, false, true, nullptr};
    TRTool tool{def, nullptr};
    std::vector<CommandContext> seen;
    QString statusWhileRunning;
};

} // namespace

TEST_F(Dispatcher, TheDescriptionShowsWhileTheCommandRunsAndGoesAfterIt) {
    Register(eFocusRule::AsItIs);
    Click(&tool);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Tool, &tool);
    EXPECT_EQ(statusWhileRunning, "Tests the dispatcher.");
    EXPECT_EQ(Status(), "");
}

TEST_F(Dispatcher, IgnoredClicksDoNothingAndClearTheStatus) {
    Register(eFocusRule::AsItIs);
    // Starts from a text that is not empty, so the final check proves the ignored click cleared
    // it.
    Frame()->staPanel1->setText("Opening...");
    app.IgnoreToolClick = true;
    Click(&tool);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Status(), "");
}

TEST_F(Dispatcher, MenuBarHeadersKeepTheirDescriptionOtherMenusClearIt) {
    TRDunmere* bars = Frame()->tlbCodeGen;
    Click(bars->Tool("ID_mnuFile"));
    EXPECT_EQ(Status(), bars->Tool("ID_mnuFile")->Description());
    // Keeps the comparison above from passing merely because both texts are empty.
    EXPECT_FALSE(Status().isEmpty());
    Click(bars->Tool("ID_mnuRemove"));
    EXPECT_EQ(Status(), "");
    // A command clears it too (the About box closes at once here).
    Click(bars->Tool("ID_mnuHelp"));
    ScriptedModal modal;
    Click(bars->Tool("ID_About"));
    EXPECT_EQ(modal.shown, QStringList{"dlgAbout"});
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(Dispatcher, AFailingCommandIsReportedUnderTheDispatchersName) {
    Register(eFocusRule::AsItIs, [] { Raise(ErrNo::FileNotFound); });
    Click(&tool);
    // Stops the test here if no box was shown, since the next lines index the first entry.
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].buttons, vbCritical | vbOKOnly);
    EXPECT_TRUE(box.shown[0].prompt.startsWith("53-"));
    EXPECT_EQ(Status(), "");
    QFile log(env.DataFolder() + "/error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" mdfMain_tlbCodeGen_ToolClick - 53-"));
}

TEST_F(Dispatcher, HandlersAreGivenTheFocusTheTabAndTheSelectedNode) {
    Register(eFocusRule::ExplorerGuard);
    mdcCodeGen* explorer = app.Explorer;
    Frame()->show();
    explorer->Window()->show();
    // Qt gives a widget keyboard focus only in the active window, so the setFocus calls below
    // depend on this activation and the wait after it.
    QApplication::setActiveWindow(Frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));

    // On the explorer: the tab and the kind of the selected node.
    explorer->setSelectedTab(1);
    QTreeWidgetItem* root = explorer->tvwVexa->topLevelItem(0);
    // The library and the item are made alike apart from caption and parent, so their expected
    // kinds follow from depth: the root at 0, a library at 1, an item at 2.
    auto* library = new QTreeWidgetItem(root, {"Orders"});
    auto* item = new QTreeWidgetItem(library, {"Customer"});
    explorer->tvwVexa->setFocus();
    struct {
        QTreeWidgetItem* node;
        eExplorerNode kind;
    } nodes[] = {{nullptr, eExplorerNode::None}, {root, eExplorerNode::Root}, {library, eExplorerNode::Library},
                 {item, eExplorerNode::Item}};
    for (const auto& n : nodes) {
        explorer->tvwVexa->setCurrentItem(n.node);
        Click(&tool);
        ASSERT_FALSE(seen.empty());
        const clsFocus& f = seen.back().Focus;
        EXPECT_EQ(f.ActiveControl, explorer->tvwVexa);
        EXPECT_EQ(f.Window, eFocusWindow::Explorer);
        EXPECT_EQ(f.Tab, 1);
        EXPECT_EQ(f.Tree, explorer->tvwVexa);
        EXPECT_EQ(f.NodeKind, n.kind);
    }

    // The dock pane itself counts as the explorer; a control of the frame's own as the frame.
    Frame()->picDock->show();
    Frame()->picDock->setFocusPolicy(Qt::StrongFocus);
    Frame()->picDock->setFocus();
    Click(&tool);
    EXPECT_EQ(seen.back().Focus.Window, eFocusWindow::Explorer);
    Frame()->mdiArea->setFocus();
    Click(&tool);
    // The previous click recorded Explorer, so Main here also proves that the handler ran again,
    // although its row has the ExplorerGuard rule.
    EXPECT_EQ(seen.back().Focus.Window, eFocusWindow::Main);
}

TEST(App, IsTheNewestStateAndAbsentWithoutOne) {
    auto number = [] {
        try {
            App();
        } catch (const Err& e) {
            return e.Number();
        }
        return 0;
    };
    // Holds only while no clsApp is alive, so earlier tests must have destroyed theirs.
    EXPECT_EQ(number(), 91);
    try {
        App();
    } catch (const Err& e) {
        EXPECT_EQ(e.Description(), "Object variable or With block variable not set: the program is not started");
    }
    {
        // The two states nest: the inner one hides the outer while it lives, and its end brings
        // the outer back. The workspace name tells them apart.
        clsApp outer;
        outer.WorkspaceFile = "outer.qmw";
        {
            clsApp inner;
            EXPECT_EQ(&App(), &inner);
            EXPECT_TRUE(App().WorkspaceFile.isEmpty());
            // The rows are present straight after construction, so a new state needs no separate
            // registration call. This count changes with the number of commands.
            EXPECT_EQ(App().Commands.IDs().size(), 79);
        }
        EXPECT_EQ(App().WorkspaceFile, "outer.qmw");
    }
    EXPECT_EQ(number(), 91);
}
