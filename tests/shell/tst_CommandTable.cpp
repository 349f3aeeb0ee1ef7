/*
 * Checks the command table that TRDunmere builds on a bare main window: its tools, the menus and
 * bands that show them, and the layout file that saves and restores them. The fixture gives each
 * case a new frame and a new table, so a case may rename, disable or remove entries without
 * touching the next. A tool holds the state its entries share, while menus and bands hold entries
 * in an order of their own. Expected values are written out here, so a change to the table needs
 * the same change in these cases.
 */
#include "Err.h"
#include "clsHelp.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace {

class CommandTableTest : public ::testing::Test {
protected:
    CommandTableTest() : bars(new TRDunmere(&frame)) {}
    // Declared before bars because members are built in this order, and the table's constructor is
    // given a window that is already complete.
    QMainWindow frame;
    TRDunmere* bars;

    // Gives a menu as one string per entry, in order: the ID, a space and the caption, or "-" for
    // a separator. The first entry of ID_mnuFile gives "ID_NewWorkSpace &New Workspace". Entries
    // that are hidden at the start are listed too, since the loop goes by Count and not by
    // visibility.
    QStringList EntryList(const QString& menu) const {
        QStringList out;
        TRMenu* m = bars->Menu(menu);
        // Positions in a menu start at 1 and Count itself is a valid one.
        for (qint32 i = 1; i <= m->Count(); ++i)
            out << (m->Item(i)->ID() == "separator" ? QString("-") : m->Item(i)->ID() + ' ' + m->Item(i)->Caption());
        return out;
    }
};

// The order is part of the expectation: the first case compares this list as a whole with the IDs
// of Tools().
const char* const kIds[] = {
    "ID_mnuFile", "ID_Exit", "ID_NewDataObjectLibrary", "ID_ExistDataObjectLibrary", "ID_RemoveDataObjectLibrary",
    "ID_OpenWorkSpace", "ID_SaveWorkSpace", "ID_OpenAccessDatabase", "ID_OpenODBCDatabase", "ID_RemoveDatabase",
    "ID_NewTemplateLibrary", "ID_ExistTemplateLibrary", "ID_RemoveTemplateLibrary", "ID_NewTemplate", "ID_Save",
    "ID_Print", "ID_PrintSetup", "ID_mnuEdit", "ID_Undo", "ID_Redo", "ID_Cut", "ID_Copy", "ID_Paste", "ID_Delete",
    "ID_Find", "ID_FindNext", "ID_FindPrevious", "ID_Replace", "ID_SelectAll", "ID_GenerateCode",
    "ID_DataTypeTranslations", "ID_Options", "ID_mnuTools", "ID_mnuHelp", "ID_About", "ID_DDRemove", "ID_Open",
    "ID_mnuOpen", "ID_mnuRemove", "ID_NewDataObject", "ID_New", "ID_mnuNew", "ID_mnuVexa", "ID_mnuTmpl", "ID_mnuDB",
    "ID_MRU1", "ID_MRU2", "ID_MRU3", "ID_MRU4", "ID_SaveWorkSpaceAs", "ID_Properties", "ID_WorkSpaceExplorer",
    "ID_ViewTemplate", "ID_ViewDataObject", "ID_Hide", "ID_Dockable", "ID_NewWorkSpace", "ID_mnuWindow", "ID_Arrange",
    "ID_TileV", "ID_TileH", "ID_Cascade", "ID_mnuVexaItem", "ID_Promote", "ID_Demote", "ID_Rename", "ID_mnuAdd",
    "ID_AddDataObject", "ID_AddTemplate", "ID_RemoveDataObject", "ID_RemoveTemplate", "ID_RemoveLibrary", "ID_mnuView",
    "ID_mnuLibrary", "ID_SaveAs", "ID_RefreshWorkSpace", "ID_OpenDataObjectLibrary", "ID_OpenTemplateLibrary",
    "ID_WIN1", "ID_WIN2", "ID_WIN3", "ID_WIN4", "ID_WIN5", "ID_WIN6", "ID_WIN7", "ID_WIN8", "ID_MoreWindows",
    "ID_Contents", "ID_Index", "ID_GenerateCodeWizard", "ID_CloseAll", "ID_Tutorial", "ID_HowToHelp", "ID_WhatsThis"};

} // namespace

TEST_F(CommandTableTest, HasTheNinetyFourToolsInOrder) {
    QStringList ids;
    for (TRTool* t : bars->Tools())
        ids << t->ID();
    QStringList expected;
    for (const char* id : kIds)
        expected << id;
    // Comparing complete lists catches a missing, added, doubled or moved tool at once, which a
    // check of the number alone would not.
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(bars->Tool("id_exit"), nullptr);   // IDs compare exactly
}

TEST_F(CommandTableTest, StylesPicturesAndStartVisibility) {
    int menus = 0, pictures = 0;
    QStringList hidden;
    for (TRTool* t : bars->Tools()) {
        const bool isMenu = t->ID().startsWith("ID_mnu");
        // The prefix and the style must agree both ways: a menu without the prefix fails just as a
        // plain tool with it does.
        EXPECT_EQ(t->Style() == CommandTable::eToolStyle::Menu, isMenu) << t->ID().toStdString();
        menus += isMenu;
        if (!t->Picture().isNull()) {
            ++pictures;
            // A picture is found by its tool's ID, so renaming a tool means renaming its image in
            // the resources as well.
            EXPECT_TRUE(QFile::exists(":/images/" + t->ID() + ".svg"));
            // An icon can be non-null and still draw nothing, so one size is rendered to show that
            // the image can be read.
            EXPECT_FALSE(t->Picture().pixmap(16, 16).isNull()) << t->ID().toStdString();
        }
        if (!t->Visible())
            hidden << t->ID();
    }
    EXPECT_EQ(menus, 15);
    EXPECT_EQ(pictures, 45);
    // Sorted because the order is of no interest here. QString compares by character code, which
    // puts capitals first, so ID_MRU1 comes before ID_mnuDB in the expected list.
    hidden.sort();
    EXPECT_EQ(hidden, QStringList({"ID_MRU1", "ID_MRU2", "ID_MRU3", "ID_MRU4", "ID_mnuDB", "ID_mnuNew", "ID_mnuOpen",
                                   "ID_mnuRemove", "ID_mnuTmpl", "ID_mnuVexa", "ID_mnuVexaItem"}));
    EXPECT_TRUE(bars->Tool("ID_Dockable")->Action()->isCheckable());
    EXPECT_TRUE(bars->Tool("ID_WIN1")->Action()->isCheckable());
    for (const char* dd : {"ID_New", "ID_Open", "ID_DDRemove"})
        EXPECT_EQ(bars->Tool(dd)->Style(), CommandTable::eToolStyle::DropDown);
}

TEST_F(CommandTableTest, ShortcutsAreExactlyTheTablesOnes) {
    const std::map<QString, QString> shortcuts = {
        {"ID_NewWorkSpace", "Ctrl+N"}, {"ID_OpenWorkSpace", "Ctrl+O"}, {"ID_NewTemplate", "Ctrl+W"},
        {"ID_Save", "Ctrl+S"},         {"ID_Print", "Ctrl+P"},         {"ID_GenerateCode", "Ctrl+G"},
        {"ID_Undo", "Ctrl+Z"},         {"ID_Redo", "Ctrl+Y"},          {"ID_RefreshWorkSpace", "F5"},
        {"ID_Cut", "Ctrl+X"},          {"ID_Copy", "Ctrl+C"},          {"ID_Paste", "Ctrl+V"},
        {"ID_SelectAll", "Ctrl+A"},    {"ID_Find", "Ctrl+F"},          {"ID_FindNext", "F3"},
        {"ID_FindPrevious", "Shift+F3"}, {"ID_Replace", "Ctrl+H"},     {"ID_WhatsThis", "Shift+F1"}};
    // Walks the tools rather than the map, so a tool that gains a shortcut without being listed
    // fails too: its expected text is empty.
    for (TRTool* t : bars->Tools()) {
        const auto it = shortcuts.find(t->ID());
        const QString expected = it == shortcuts.end() ? QString() : it->second;
        EXPECT_EQ(t->Action()->shortcut().toString(), expected) << t->ID().toStdString();
    }
}

TEST_F(CommandTableTest, ToolTipsAndDescriptions) {
    // A null description leaves that tool's description unchecked in this list, while "" demands
    // an empty one. Tool tips are compared to the last character, so the space at the end of "Exit
    // " counts.
    struct {
        const char* id;
        const char* toolTip;
        const char* description;
    } cases[] = {
        {"ID_Exit", "Exit ", "Exits Quillmaker."},
        {"ID_NewDataObjectLibrary", "New Data Object Library", nullptr},
        {"ID_ExistTemplateLibrary", "Open an Existing Template Library", nullptr},
        {"ID_RemoveDatabase", "Remove Database ", nullptr},
        {"ID_Copy", "Copy", "Copies the selected items to the Clipboard.  Use Paste to put them in the new location."},
        {"ID_Find", "Find", "Finds text in the select Template."},
        {"ID_SaveAs", "Save As", "Saves the select items to a different file name."},
        {"ID_OpenDataObjectLibrary", "Open Data Object Library", "Adds an Existing Data Object Library to the active Workspace"},
        {"ID_MRU3", "Recent File", "Opens this recently used file."},
        {"ID_mnuTools", "", "Contains extra commands for Quillmaker."},
        {"ID_mnuAdd", "Add", nullptr},
        {"ID_WIN4", "", ""},
        {"ID_mnuVexa", "", ""},
        {"ID_WhatsThis", "Show What's This Help", "Start What's This Help mode."},
    };
    for (auto& c : cases) {
        TRTool* t = bars->Tool(c.id);
        EXPECT_EQ(t->ToolTip(), c.toolTip) << c.id;
        if (c.description) {
            EXPECT_EQ(t->Description(), c.description) << c.id;
        }
    }
    const QStringList undescribed = {"ID_mnuVexa", "ID_mnuDB",   "ID_mnuTmpl", "ID_mnuVexaItem", "ID_mnuNew",
                                     "ID_mnuOpen", "ID_mnuRemove", "ID_MoreWindows"};
    // Holds in both directions: the listed tools and the ID_WIN ones must have no description, and
    // the rest must have one. ID_WIN4 is matched by its prefix, ID_WhatsThis is not.
    for (TRTool* t : bars->Tools()) {
        const bool none = undescribed.contains(t->ID()) || t->ID().startsWith("ID_WIN");
        EXPECT_EQ(t->Description().isEmpty(), none) << t->ID().toStdString();
    }
}

TEST_F(CommandTableTest, MenusHoldTheirEntriesInOrder) {
    EXPECT_EQ(EntryList("ID_mnuFile"),
              QStringList({"ID_NewWorkSpace &New Workspace", "ID_OpenWorkSpace &Open Workspace...", "-",
                           "ID_mnuAdd A&dd", "ID_RemoveLibrary Re&move Library", "-", "ID_Rename &Rename", "-",
                           "ID_SaveWorkSpace Sa&ve Workspace", "ID_SaveWorkSpaceAs Sav&e Workspace As...", "-",
                           "ID_Save &Save", "ID_SaveAs Save &As", "-", "ID_Print &Print...",
                           "ID_PrintSetup Print Set&up...", "ID_MRU1 &1", "ID_MRU2 &2", "ID_MRU3 &3", "ID_MRU4 &4",
                           "-", "ID_Exit E&xit"}));
    EXPECT_EQ(EntryList("ID_mnuAdd"),
              QStringList({"ID_NewDataObjectLibrary New Data O&bject Library...",
                           "ID_ExistDataObjectLibrary Exi&sting Data Object Library...", "-",
                           "ID_NewTemplateLibrary New Te&mplate Library...",
                           "ID_ExistTemplateLibrary &Existing Template Library...", "-",
                           "ID_OpenAccessDatabase Open &Access Database...", "ID_OpenODBCDatabase Open ODB&C Database..."}));
    EXPECT_EQ(EntryList("ID_mnuRemove"),
              QStringList({"ID_RemoveDataObjectLibrary Re&move Data Object Library", "ID_RemoveDatabase Remove &Database",
                           "ID_RemoveTemplateLibrary Remove Template Li&brary"}));
    // For these menus the number of entries is enough; separators are counted as entries.
    const std::map<QString, int> sizes = {{"ID_mnuEdit", 14}, {"ID_mnuLibrary", 7}, {"ID_mnuView", 8},
                                          {"ID_mnuTools", 6}, {"ID_mnuWindow", 15}, {"ID_mnuHelp", 8},
                                          {"ID_mnuVexa", 19}, {"ID_mnuTmpl", 17}, {"ID_mnuDB", 11},
                                          {"ID_mnuVexaItem", 15}, {"ID_mnuNew", 5}, {"ID_mnuOpen", 8}};
    for (const auto& [menu, n] : sizes)
        EXPECT_EQ(bars->Menu(menu)->Count(), n) << menu.toStdString();
    // Position 8 is the last of the eight entries expected above, so About closes the Help menu.
    EXPECT_EQ(bars->Menu("ID_mnuHelp")->Item(8)->Caption(), "&About Quillmaker...");
    // The text of the action is the caption, a tab and the shortcut; a menu draws what follows the
    // tab in a column of its own. The next case has to cut that part off before it compares names.
    EXPECT_EQ(bars->Menu("ID_mnuEdit")->Item("ID_Copy")->Action()->text(), "&Copy\tCtrl+C");
}

// Every menu path the help pages name ("File > Add > Open Access Database") is
// one a user can follow in the menu bar: each step a visible entry of the menu
// before it, the last one a command. A path written outside the pages' italic
// paths is caught too: every "word > Word" of a page's text must lie in one.
TEST_F(CommandTableTest, EveryMenuPathTheHelpNamesIsInTheMenus) {
    // Reduces the text of an entry to the words a page would use, without the mnemonic sign, the
    // tab with its shortcut, and the dots. "Open &Access Database..." becomes "Open Access
    // Database".
    auto plain = [](QString text) { return text.remove(u'&').section(u'\t', 0, 0).remove(QStringLiteral("...")); };
    const QRegularExpression italic(QStringLiteral("<i>([^<]*)</i>"));
    // Matches one step of a path, from the last letter of a name to the capital of the next. "File
    // > Add > Open Access Database" has two matches, "e > A" and "d > O".
    const QRegularExpression step(QStringLiteral("[A-Za-z] > [A-Z]"));
    int paths = 0;
    for (const clsHelp::Topic& topic : clsHelp::Topics()) {
        // The smart-field reference is docs/smart-fields.md as it stands, not
        // a page written for the help.
        if (topic.Title == QStringLiteral("Smart Field Reference"))
            continue;
        SCOPED_TRACE(topic.Title.toStdString());
        // The page is read as a document to get its text as a reader sees it, with tags gone and
        // entities decoded; the step pattern is counted in that text.
        QTextDocument page;
        page.setHtml(clsHelp::PageHtml(topic.Context));
        int stepsInPaths = 0;
        for (const QRegularExpressionMatch& m : italic.globalMatch(clsHelp::PageHtml(topic.Context))) {
            QTextDocument fragment;
            // The italic text may hold tags and entities of its own, so it takes the same way to
            // plain text before it is split at the arrows.
            fragment.setHtml(m.captured(1));
            const QStringList names = fragment.toPlainText().split(QStringLiteral(" > "));
            // Italic text without an arrow is mere emphasis, not a path.
            if (names.size() < 2)
                continue;
            ++paths;
            // A path of three names has two steps, the same number the pattern finds in it. The
            // sums for the page must agree at the end.
            stepsInPaths += static_cast<int>(names.size()) - 1;
            SCOPED_TRACE(names.join(QStringLiteral(" > ")).toStdString());
            QList<QAction*> entries = frame.menuBar()->actions();
            QAction* found = nullptr;
            for (const QString& name : names) {
                // Cleared for each name, so that a miss is not hidden by the entry found for the
                // name before.
                found = nullptr;
                for (QAction* a : entries)
                    if (a->isVisible() && !a->isSeparator() && plain(a->text()) == name)
                        found = a;
                ASSERT_NE(found, nullptr) << "no entry \"" << name.toStdString() << "\"";
                // Goes one level down. A command has no menu and leaves an empty list, so a
                // further name after it finds nothing and fails the assertion above.
                entries = found->menu() ? found->menu()->actions() : QList<QAction*>();
            }
            EXPECT_EQ(found->menu(), nullptr) << "the path ends on a menu, not a command";
        }
        EXPECT_EQ(page.toPlainText().count(step), stepsInPaths) << "a menu path outside the italic paths";
    }
    // Keeps the case from passing without having followed a path, as it would if the pages no
    // longer set their paths in italics.
    EXPECT_GE(paths, 5);
}

TEST_F(CommandTableTest, CategoriesGroupTheTools) {
    const std::map<QString, QStringList> categories = {
        {"File", {"ID_mnuFile", "ID_mnuAdd", "ID_Exit", "ID_NewWorkSpace", "ID_OpenWorkSpace", "ID_SaveWorkSpace",
                  "ID_SaveWorkSpaceAs", "ID_NewDataObjectLibrary", "ID_ExistDataObjectLibrary",
                  "ID_OpenDataObjectLibrary", "ID_RemoveDataObjectLibrary", "ID_NewTemplateLibrary",
                  "ID_ExistTemplateLibrary", "ID_OpenTemplateLibrary", "ID_RemoveTemplateLibrary",
                  "ID_OpenAccessDatabase", "ID_OpenODBCDatabase", "ID_RemoveDatabase", "ID_RemoveLibrary", "ID_Rename",
                  "ID_Save", "ID_SaveAs", "ID_Print", "ID_PrintSetup", "ID_MRU1", "ID_MRU2", "ID_MRU3", "ID_MRU4"}},
        {"Library", {"ID_mnuLibrary", "ID_NewDataObject", "ID_AddDataObject", "ID_RemoveDataObject", "ID_NewTemplate",
                     "ID_AddTemplate", "ID_RemoveTemplate"}},
        {"Edit", {"ID_mnuEdit", "ID_Undo", "ID_Redo", "ID_Cut", "ID_Copy", "ID_Paste", "ID_Delete", "ID_Find",
                  "ID_FindNext", "ID_FindPrevious", "ID_Replace", "ID_SelectAll"}},
        {"View", {"ID_mnuView", "ID_ViewDataObject", "ID_ViewTemplate", "ID_WorkSpaceExplorer", "ID_Properties",
                  "ID_RefreshWorkSpace"}},
        {"Tools", {"ID_mnuTools", "ID_GenerateCode", "ID_GenerateCodeWizard", "ID_DataTypeTranslations", "ID_Options"}},
        {"Window", {"ID_mnuWindow", "ID_TileH", "ID_TileV", "ID_Arrange", "ID_Cascade", "ID_CloseAll", "ID_WIN1",
                    "ID_WIN2", "ID_WIN3", "ID_WIN4", "ID_WIN5", "ID_WIN6", "ID_WIN7", "ID_WIN8", "ID_MoreWindows"}},
        {"Help", {"ID_mnuHelp", "ID_Contents", "ID_Index", "ID_WhatsThis", "ID_Tutorial", "ID_HowToHelp", "ID_About"}},
        {"General", {"ID_New", "ID_Open", "ID_DDRemove", "ID_Hide", "ID_Dockable", "ID_Promote", "ID_Demote"}},
        {"PopUps", {"ID_mnuVexa", "ID_mnuDB", "ID_mnuTmpl", "ID_mnuVexaItem", "ID_mnuNew", "ID_mnuOpen",
                    "ID_mnuRemove"}},
    };
    std::map<QString, QStringList> actual;
    for (TRTool* t : bars->Tools())
        actual[t->Category()] << t->ID();
    for (auto& [category, ids] : actual) {
        // A category that is not in the map is compared with an empty list and so fails, where
        // at() alone would throw.
        QStringList expected = categories.count(category) ? categories.at(category) : QStringList();
        // Both lists are sorted, so the order of the tools within a category is free.
        expected.sort();
        ids.sort();
        EXPECT_EQ(ids, expected) << category.toStdString();
    }
    // The loop above sees just the categories that have tools; the sizes show whether an expected
    // one is missing.
    EXPECT_EQ(actual.size(), categories.size());
}

TEST_F(CommandTableTest, EntriesAreRemovedByPositionOrByID) {
    TRMenu* file = bars->Menu("ID_mnuFile");
    const qint32 count = file->Count();
    file->Remove("ID_Rename");
    // Index gives 0 for an ID the menu does not hold, which cannot be mistaken for a position,
    // since those start at 1.
    EXPECT_EQ(file->Index("ID_Rename"), 0);
    EXPECT_EQ(file->Count(), count - 1);
    // The first separator of the menu goes, and the tool's other entries stay.
    file->Remove("separator");
    // ID_mnuAdd stood fourth, after two commands and the separator; with the separator gone it
    // moves up to third.
    EXPECT_EQ(file->Item(3)->ID(), "ID_mnuAdd");
    EXPECT_NE(bars->Menu("ID_mnuVexa")->Index("ID_Rename"), 0);
    // Written as a try block because the number of the error matters too; the failure is reached
    // when Remove returns without throwing.
    try {
        file->Remove("ID_Rename");
        ADD_FAILURE() << "no error";
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), 5);
    }
    // By now the menu has two entries fewer than count, so this position lies well past its end.
    EXPECT_THROW(file->Remove(count + 5), Err);
}

TEST_F(CommandTableTest, BandsAndTheMenuBar) {
    EXPECT_EQ(bars->BandNames(), QStringList({"MenuBar", "Standard", "Edit"}));
    QStringList shown;
    // The menu bar is read through its visible actions, so a menu that is held there but hidden
    // would not count as shown.
    for (QAction* a : frame.menuBar()->actions())
        if (a->isVisible())
            shown << a->text();
    EXPECT_EQ(shown, QStringList({"&File", "&Edit", "&Library", "&View", "&Tools", "&Window", "&Help"}));
    EXPECT_EQ(bars->Band("Standard")->IDs(),
              QStringList({"ID_New", "ID_Open", "ID_DDRemove", "separator", "ID_SaveWorkSpace", "separator",
                           "ID_WorkSpaceExplorer", "ID_Properties", "separator", "ID_GenerateCode",
                           "ID_GenerateCodeWizard", "separator", "ID_CloseAll"}));
    EXPECT_EQ(bars->Band("Edit")->Count(), 12);
    // The drop-down buttons open their menus.
    QToolBar* standard = bars->ToolBar("Standard");
    // The button belongs to the action of the entry, not to the tool's ID, so it is looked up
    // through the band. The cast gives null for another kind of widget, and the assertion stops
    // the case before the pointer is used.
    auto* newButton = qobject_cast<QToolButton*>(standard->widgetForAction(bars->Band("Standard")->Item(1)->Action()));
    ASSERT_NE(newButton, nullptr);
    // In this mode the button has a separate arrow part for the menu, and a click on the rest
    // triggers the action itself.
    EXPECT_EQ(newButton->popupMode(), QToolButton::MenuButtonPopup);
    // The button must open the very widget of ID_mnuNew, not a copy, so that later changes to that
    // menu show here too.
    EXPECT_EQ(bars->Band("Standard")->Item(1)->Action()->menu(), bars->Menu("ID_mnuNew")->Widget());
}

TEST_F(CommandTableTest, CaptionsArePerEntryStateIsPerTool) {
    const char* menus[] = {"ID_mnuFile", "ID_mnuVexa", "ID_mnuTmpl", "ID_mnuVexaItem"};
    // The new caption goes to one entry; the loop then expects the old one in the other three
    // menus.
    bars->Menu("ID_mnuVexa")->Item("ID_Rename")->setCaption("&Rename Orders");
    for (const char* m : menus)
        EXPECT_EQ(bars->Menu(m)->Item("ID_Rename")->Caption(), QString(m) == "ID_mnuVexa" ? "&Rename Orders" : "&Rename");
    EXPECT_EQ(bars->Menu("ID_mnuFile")->Item("ID_SaveAs")->Caption(), "Save &As");

    // Set on the tools and read from the entries: each of the four menus has its own action for
    // Rename and for Save, and the change must reach them all.
    bars->Tool("ID_Rename")->setEnabled(false);
    bars->Tool("ID_Save")->setVisible(false);
    for (const char* m : menus) {
        EXPECT_FALSE(bars->Menu(m)->Item("ID_Rename")->Action()->isEnabled()) << m;
        EXPECT_FALSE(bars->Menu(m)->Item("ID_Save")->Action()->isVisible()) << m;
    }
    // State 1 stands for checked and must show on the entry's action in a menu as well.
    bars->Tool("ID_Dockable")->setState(1);
    EXPECT_TRUE(bars->Menu("ID_mnuDB")->Item("ID_Dockable")->Action()->isChecked());
}

TEST_F(CommandTableTest, ADisabledToolNeitherTriggersNorAnswersItsShortcut) {
    frame.show();
    // Qt delivers shortcuts to the active window, so keys sent before this would be lost and the
    // case would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QStringList clicks;
    QObject::connect(bars, &TRDunmere::ToolClick, [&](TRTool* t) { clicks << t->ID(); });

    QTest::keyClick(&frame, Qt::Key_G, Qt::ControlModifier);
    // The tool has entries in several places, yet the key must report it once. If more than one
    // enabled action claimed Ctrl+G, Qt would treat the shortcut as ambiguous and trigger none of
    // them.
    EXPECT_EQ(clicks, QStringList({"ID_GenerateCode"}));
    bars->Menu("ID_mnuVexa")->Item("ID_GenerateCode")->Action()->trigger();
    EXPECT_EQ(clicks.size(), 2);
    clicks.clear();

    // The three ways to the tool are then tried in turn: its key, a menu entry and a toolbar
    // button.
    bars->Tool("ID_GenerateCode")->setEnabled(false);
    QTest::keyClick(&frame, Qt::Key_G, Qt::ControlModifier);
    bars->Menu("ID_mnuTools")->Item("ID_GenerateCode")->Action()->trigger();
    bars->Band("Standard")->Item("ID_GenerateCode")->Action()->trigger();
    EXPECT_TRUE(clicks.isEmpty());

    // Another tool still answers, which shows that the silence above came from the disabled tool
    // and not from a lost connection or an inactive window.
    QTest::keyClick(&frame, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(clicks, QStringList({"ID_FindPrevious"}));
}

TEST_F(CommandTableTest, LayoutRoundTrip) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/Quillmkr.tbc";
    frame.show();
    // Taking a toolbar out of the window also hides it, so it needs the show() below after it is
    // added to the bottom area.
    frame.removeToolBar(bars->ToolBar("Edit"));
    frame.addToolBar(Qt::BottomToolBarArea, bars->ToolBar("Edit"));
    bars->ToolBar("Edit")->show();
    bars->ToolBar("Standard")->hide();
    // Remove is given a position here, so the ID is first turned into one.
    bars->Band("Standard")->Remove(bars->Band("Standard")->Index("ID_CloseAll"));
    // Puts an entry in front of the others, in a menu that has no such entry at the start.
    bars->Menu("ID_mnuHelp")->Add("ID_Options", 1);
    bars->SaveLayout(file);

    // A second window with a table of its own starts from the standard layout, so the changes made
    // above can reach it through the file and no other way.
    QMainWindow other;
    TRDunmere fresh(&other);
    other.show();
    fresh.LoadLayout(file);
    EXPECT_EQ(other.toolBarArea(fresh.ToolBar("Edit")), Qt::BottomToolBarArea);
    EXPECT_EQ(other.toolBarArea(fresh.ToolBar("Standard")), Qt::TopToolBarArea);
    // isHidden tells whether the toolbar itself was hidden, whatever its window does; isVisible
    // would also depend on the window.
    EXPECT_TRUE(fresh.ToolBar("Standard")->isHidden());
    EXPECT_FALSE(fresh.ToolBar("Edit")->isHidden());
    EXPECT_EQ(fresh.Band("Standard")->IDs(), bars->Band("Standard")->IDs());
    EXPECT_EQ(fresh.Menu("ID_mnuHelp")->IDs(), bars->Menu("ID_mnuHelp")->IDs());
    // The entry was added by its ID alone, and after loading it must still carry a caption.
    EXPECT_EQ(fresh.Menu("ID_mnuHelp")->Item(1)->Caption(), "&Options...");
    QStringList shown;
    for (QAction* a : other.menuBar()->actions())
        if (a->isVisible())
            shown << a->text();
    EXPECT_EQ(shown.size(), 7);
    // The menu bar must open the menus of the table that loaded the file, not those of the one
    // that saved it.
    EXPECT_EQ(other.menuBar()->actions().at(0)->menu(), fresh.Menu("ID_mnuFile")->Widget());
    // A loaded entry follows its tool's state like any other.
    fresh.Tool("ID_Options")->setEnabled(false);
    EXPECT_FALSE(fresh.Menu("ID_mnuHelp")->Item(1)->Action()->isEnabled());
}

TEST_F(CommandTableTest, ADamagedLayoutIsRefusedAndChangesNothing) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/Quillmkr.tbc";
    const QStringList before = bars->Menu("ID_mnuFile")->IDs();
    // Four kinds of damage: text that is not JSON, a version of 9 where the others have 1, a menu
    // given as a number, and a band in an area that does not exist. The last two can be parsed, so
    // they are refused for their content.
    for (const QByteArray& content : {QByteArray("not json"), QByteArray("{\"version\": 9}"),
                                      QByteArray("{\"version\": 1, \"menus\": {\"ID_mnuFile\": 5}}"),
                                      QByteArray("{\"version\": 1, \"menuBar\": [], \"bands\": [{\"name\": \"Edit\", \"area\": \"sky\", \"entries\": []}]}")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closed before loading, so that the content has left the buffer and is in the file when
        // LoadLayout reads it.
        f.close();
        try {
            bars->LoadLayout(file);
            ADD_FAILURE() << content.constData();
        } catch (const Err& e) {
            EXPECT_EQ(e.Number(), 13);
        }
        // Compared after each failure, so a load that changed the menu before it noticed the
        // damage would be caught here.
        EXPECT_EQ(bars->Menu("ID_mnuFile")->IDs(), before);
    }
    EXPECT_THROW(bars->LoadLayout(dir.path() + "/missing.tbc"), Err);
}

TEST_F(CommandTableTest, ToolTipOptions) {
    TREntry* generate = bars->Band("Standard")->Item("ID_GenerateCode");
    EXPECT_EQ(generate->Action()->toolTip(), "Generate Code");
    // The option is turned on after the entries exist, so it has to update tool tips already set.
    bars->setShowShortcuts(true);
    EXPECT_EQ(generate->Action()->toolTip(), "Generate Code (Ctrl+G)");
    // A tool without a shortcut keeps its plain tip, with no empty brackets.
    EXPECT_EQ(bars->Band("Standard")->Item("ID_CloseAll")->Action()->toolTip(), "Close All Windows");

    frame.show();
    QWidget* button = bars->ToolBar("Standard")->widgetForAction(generate->Action());
    // The event is built by hand in place of a resting pointer; it carries the same point in the
    // button's and in the screen's coordinates.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    // Turned off first, while no tip is showing; the same event is then sent again with the option
    // on.
    bars->setShowToolTips(false);
    QCoreApplication::sendEvent(button, &help);
    EXPECT_EQ(QToolTip::text(), "");
    bars->setShowToolTips(true);
    QCoreApplication::sendEvent(button, &help);
    EXPECT_EQ(QToolTip::text(), "Generate Code (Ctrl+G)");
    // The tip belongs to the whole application, so it is taken down before another case looks at
    // it.
    QToolTip::hideText();
}

TEST_F(CommandTableTest, HoverAndDropDownEventsNameTheirTool) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QStringList events;
    QObject::connect(bars, &TRDunmere::ToolEnter, [&](TRTool* t) { events << "enter " + t->ID(); });
    QObject::connect(bars, &TRDunmere::ToolLeave, [&](TRTool* t) { events << "leave " + t->ID(); });
    QPoint dropAt;
    QObject::connect(bars, &TRDunmere::ToolDropDown, [&](TRTool* t, const QPoint& at) {
        events << "drop " + t->ID();
        dropAt = at;
    });

    QToolBar* standard = bars->ToolBar("Standard");
    auto buttonOf = [&](const QString& id) {
        return qobject_cast<QToolButton*>(standard->widgetForAction(bars->Band("Standard")->Item(id)->Action()));
    };
    QToolButton* save = buttonOf("ID_SaveWorkSpace");
    QToolButton* open = buttonOf("ID_Open");
    ASSERT_TRUE(save && open);

    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    // Three events are sent but four are expected: entering the second button without leaving the
    // first makes the table report the leaving itself, before the new entry.
    QCoreApplication::sendEvent(save, &enter);
    QCoreApplication::sendEvent(open, &enter);   // moving on leaves the first
    QCoreApplication::sendEvent(open, &leave);
    EXPECT_EQ(events, QStringList({"enter ID_SaveWorkSpace", "leave ID_SaveWorkSpace", "enter ID_Open", "leave ID_Open"}));
    events.clear();

    // The arrow part of a drop-down button; its menu opens modally, so close it once it shows.
    QTimer closer;
    // The click below does not return until the menu closes, so the timer must already be running.
    // It fires inside the menu's loop and tries again every 20 ms until a popup is there.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(20);
    // Three pixels from the right edge and halfway down lies in the arrow part.
    QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(open->width() - 3, open->height() / 2));
    EXPECT_TRUE(events.contains("drop ID_Open"));
    // The reported point is the button's lower left corner on the screen, where its menu would
    // hang.
    EXPECT_EQ(dropAt, open->mapToGlobal(QPoint(0, open->height())));
    events.clear();
    QTest::mouseClick(save, Qt::LeftButton);   // a plain button has no arrow
    EXPECT_FALSE(events.join(',').contains("drop"));

    // Menus report the entry the pointer rests on, and its leaving as the menu closes.
    QAction* entry = bars->Menu("ID_mnuFile")->Item("ID_Exit")->Action();
    // The signals are emitted by hand, so no menu has to be opened. An action has a signal for
    // being hovered but none for being left, which is why the leaving is tied to the menu's
    // hiding.
    emit entry->hovered();
    EXPECT_EQ(events.last(), "enter ID_Exit");
    emit qobject_cast<QMenu*>(bars->Menu("ID_mnuFile")->Widget())->aboutToHide();
    EXPECT_EQ(events.last(), "leave ID_Exit");
}
