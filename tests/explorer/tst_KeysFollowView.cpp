// The keyboard goes where the user looks: commands given while the menu bar
// holds the keyboard act on the control that had it before, Escape in a menu
// of the menu bar gives it back to that control, Close All leaves it with the
// explorer, a window chosen from the Window menu takes it, and so does the
// tree of a tab chosen by its access key, while a tab switch brings no other
// window to the front. The examples' workspace, driven with keys and through
// the dispatcher.

#include "ExplorerFixture.h"
#include "General.h"
#include "clsTmplLib.h"
#include "clsVexaLib.h"
#include "clsWindowMenu.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "ShowModal.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// How long a test waits for a state: long, as other builds may load the machine.
constexpr int kWait = 30000;

// The ways into the menu bar and out of its menus: a lone Alt leaves it
// holding the keyboard with no menu open; a menu it dropped down (by Alt+F or
// a click on File) and closed with Escape gives the keyboard back.
enum class eIntoMenus { LoneAlt, MenuClosedWithEscape, MenuClickedAndClosedWithEscape };

// Each window that comes up over the frame is closed with Escape once it has
// the keys, as a user closes it; its title is noted.
class EscapeEachWindow {
public:
    explicit EscapeEachWindow(QWidget* frame) : m_frame(frame) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* window = QApplication::activeWindow();
            QWidget* keys = QApplication::focusWidget();
            if (!window || window == m_frame || !window->isVisible() || QApplication::activePopupWidget() || !keys ||
                keys->window() != window)
                return;
            titles << window->windowTitle();
            QTest::keyClick(keys, Qt::Key_Escape);
        });
        m_timer.start();
    }
    QStringList titles;

private:
    QWidget* m_frame;
    QTimer m_timer;
};

class KeysFollowView : public ExplorerFixture {
protected:
    void SetUp() override {
        Start();
        for (const QFileInfo& f : QDir(QStringLiteral(QM_EXAMPLES)).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), P(f.fileName()))) << f.fileName().toStdString();
        dlg->Answers.push_back({P("Fruit Shop.qmw")});
        Click("ID_OpenWorkSpace");
        ASSERT_TRUE(app.VexaLibs->Item("Fruit Shop"));
        QApplication::setActiveWindow(app.MainForm);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return static_cast<bool>(app.MainForm->isActiveWindow()); }, kWait));
    }
    void Click(const char* id) {
        app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id));
        Flush();
    }
    // A file is written by a new file renamed over it: a new inode says it was.
    static ino_t Inode(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }
    // The template's editor, opened from the explorer, its text holding the keys.
    mdcTmpl* OpenTmpl(const QString& name) {
        QTreeWidgetItem* node = Explorer()->tvwTmpl->Find("Starter Templates|" + name);
        if (!node)
            return nullptr;
        Explorer()->tvwTmpl->setCurrentItem(node);
        Click("ID_ViewTemplate");
        for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
            if (auto* w = qobject_cast<mdcTmpl*>(sub->widget()); w && w->ItemName() == name) {
                w->txtTmpl->setFocus();
                return w;
            }
        return nullptr;
    }
    void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static QMenuBar* MenuBarWithTheKeys() { return qobject_cast<QMenuBar*>(QApplication::focusWidget()); }
    void IntoMenus(eIntoMenus way) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (way == eIntoMenus::LoneAlt) {
            QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(focus, Qt::Key_Alt, Qt::AltModifier);
        } else {
            if (way == eIntoMenus::MenuClickedAndClosedWithEscape) {
                QMenuBar* bar = app.MainForm->menuBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().value(0)).center());
            } else {
                QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
            }
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return static_cast<bool>(qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                kWait));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(!QApplication::activePopupWidget()); },
                                        kWait));
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, kWait));
            return;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(MenuBarWithTheKeys()); }, kWait));
    }
    // A shortcut key typed where the keyboard is now.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        Flush();
    }
    // A window gone, the window manager activates the frame again.
    void BackToTheFrame() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, kWait));
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(app.MainForm);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::activeWindow() == app.MainForm && QApplication::focusWidget(); }, kWait));
    }
    void HideExplorer() {
        app.MainForm->cmdClose_Click();
        Flush();
        ASSERT_FALSE(app.MainForm->picDock->isVisible());
    }
};

// The menu bar, holding the keyboard after a lone Alt, is no control of its
// own, and after a menu closed with Escape it holds the keyboard no longer:
// Ctrl+S saves the template typed into, not the explorer's selection, and the
// hidden explorer stays hidden.
TEST_F(KeysFollowView, CtrlSWithTheMenuBarHoldingTheKeysSavesTheEditorBefore) {
    for (const eIntoMenus way : {eIntoMenus::LoneAlt, eIntoMenus::MenuClosedWithEscape})
        for (const bool hidden : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "way " << static_cast<int>(way) << (hidden ? ", explorer hidden" : ""));
            Explorer()->setSelectedTab(3);
            mdcTmpl* editor = OpenTmpl("Qt Record Class");
            ASSERT_NE(editor, nullptr);
            // The explorer's selection is another template.
            Explorer()->tvwTmpl->setCurrentItem(
                Explorer()->tvwTmpl->Find("Starter Templates|Insert Function"));
            if (hidden)
                HideExplorer();
            editor->txtTmpl->setFocus();
            const QString word = QStringLiteral("Kumquat%1%2").arg(static_cast<int>(way)).arg(hidden);
            Type(word);
            ASSERT_TRUE(editor->Dirty());
            const ino_t other = Inode(P("Insert Function.qmt"));
            IntoMenus(way);
            Key(Qt::Key_S);
            EXPECT_FALSE(editor->Dirty());
            QFile saved(P("Qt Record Class.qmt"));
            EXPECT_TRUE(saved.open(QIODevice::ReadOnly) && saved.readAll().contains(word.toUtf8()));
            EXPECT_EQ(Inode(P("Insert Function.qmt")), other);
            EXPECT_EQ(app.MainForm->picDock->isVisible(), !hidden);
            EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();
            box.shown.clear();
            Click("ID_WorkSpaceExplorer");
        }
}

// A dialog opened while the menu bar holds the keys (a lone Alt), after a menu
// closed with Escape (a click on File, or Alt+F, then Escape), or with no menu
// in between, and closed
// with Escape: the control that had the keys has them again, the File menu
// names its target, and Ctrl+P and Ctrl+S act on it; with the explorer docked
// and floating.
TEST_F(KeysFollowView, AfterTheMenusAndADialogTheKeysAndCommandsStayWithTheirControl) {
    enum class eHolder { TemplateTree, TemplateText, FieldList };
    const struct {
        const char* dialog;   // the command that opens it
        eHolder holder;
    } rows[] = {{"ID_GenerateCode", eHolder::TemplateTree}, {"ID_GenerateCode", eHolder::TemplateText},
                {"ID_Options", eHolder::TemplateTree},      {"ID_Options", eHolder::TemplateText},
                {"ID_PrintSetup", eHolder::TemplateTree},   {"ID_PrintSetup", eHolder::TemplateText},
                {"ID_Find", eHolder::TemplateText},         {"ID_Properties", eHolder::FieldList},
                {"ID_New", eHolder::TemplateTree},          {"ID_About", eHolder::TemplateTree},
                {"ID_About", eHolder::TemplateText}};
    const std::optional<eIntoMenus> ways[] = {eIntoMenus::MenuClickedAndClosedWithEscape,
                                              eIntoMenus::MenuClosedWithEscape, eIntoMenus::LoneAlt, std::nullopt};
    // The dialogs run as the user sees them, each closed with Escape.
    SetModalResponder({});
    EscapeEachWindow escape(app.MainForm);
    mdcTmpl* tmpl = OpenTmpl("Qt Record Class");
    Explorer()->setSelectedTab(1);
    Explorer()->tvwVexa->setCurrentItem(Explorer()->tvwVexa->Find("Fruit Shop|Fruit Salad"));
    Click("ID_ViewDataObject");
    mdcVexa* vexa = nullptr;
    for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
        if (auto* w = qobject_cast<mdcVexa*>(sub->widget()))
            vexa = w;
    ASSERT_TRUE(tmpl && vexa);
    const auto bytes = [&](const char* file) {
        QFile f(P(QString::fromLatin1(file)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    int n = 0;
    for (const bool docked : {true, false}) {
        if (!docked) {
            General::UnDockWindow();
            Flush();
            ASSERT_TRUE(Explorer()->Window()->isVisible());
        }
        for (const auto& row : rows)
            for (const std::optional<eIntoMenus> way : ways) {
                SCOPED_TRACE(testing::Message() << row.dialog << ", holder " << static_cast<int>(row.holder)
                                                << ", way " << (way ? static_cast<int>(*way) : -1)
                                                << (docked ? ", docked" : ", floating"));
                // A change in each editor, which only a save of its own writes.
                const QString word = QStringLiteral("Kiwi%1").arg(++n);
                tmpl->txtTmpl->setFocus();
                QTest::keyClick(tmpl->txtTmpl, Qt::Key_End, Qt::ControlModifier);
                Type(word);
                vexa->txtVexa->setFocus();
                Type(word);
                ASSERT_TRUE(tmpl->Dirty() && vexa->Dirty());
                QWidget* holder = nullptr;
                QString target, printTitle;
                switch (row.holder) {
                case eHolder::TemplateTree:
                    Explorer()->setSelectedTab(3);
                    Explorer()->tvwTmpl->setCurrentItem(
                        Explorer()->tvwTmpl->Find("Starter Templates|Insert Function"));
                    holder = Explorer()->tvwTmpl;
                    target = "Insert Function";
                    printTitle = "Print Templates";
                    break;
                case eHolder::TemplateText:
                    holder = tmpl->txtTmpl;
                    target = "Qt Record Class";
                    printTitle = "Print Starter Templates - Qt Record Class";
                    break;
                case eHolder::FieldList:
                    vexa->lvwVexa->setCurrentItem(vexa->lvwVexa->topLevelItem(0));
                    holder = vexa->lvwVexa;
                    target = "Fruit Salad";
                    printTitle = "Print Fruit Shop - Fruit Salad";
                    break;
                }
                holder->setFocus();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == holder; }, kWait));
                const QByteArray tmplBefore = bytes("Qt Record Class.qmt"), vexaBefore = bytes("Fruit Salad.qmd");
                const ino_t otherBefore = Inode(P("Insert Function.qmt"));
                if (way)
                    IntoMenus(*way);
                const qsizetype shown = escape.titles.size();
                Click(row.dialog);
                ASSERT_TRUE(QTest::qWaitFor([&] { return escape.titles.size() > shown; }, kWait));
                BackToTheFrame();
                (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == holder; }, 1000);
                EXPECT_EQ(QApplication::focusWidget(), holder);
                EXPECT_EQ(app.MainForm->tlbCodeGen->Menu("ID_mnuFile")->Item("ID_Save")->Caption().toStdString(),
                          ("&Save " + target).toStdString());

                Key(Qt::Key_P);
                ASSERT_TRUE(QTest::qWaitFor([&] { return escape.titles.size() > shown + 1; }, kWait));
                EXPECT_EQ(escape.titles.value(shown + 1).toStdString(), printTitle.toStdString());
                BackToTheFrame();
                EXPECT_EQ(QApplication::focusWidget(), holder);

                Key(Qt::Key_S);
                switch (row.holder) {
                case eHolder::TemplateTree:
                    // The library writes its item again; the editors' changes stay unsaved.
                    EXPECT_NE(Inode(P("Insert Function.qmt")), otherBefore);
                    EXPECT_EQ(bytes("Qt Record Class.qmt"), tmplBefore);
                    EXPECT_EQ(bytes("Fruit Salad.qmd"), vexaBefore);
                    break;
                case eHolder::TemplateText:
                    EXPECT_TRUE(bytes("Qt Record Class.qmt").contains(word.toUtf8()));
                    EXPECT_EQ(Inode(P("Insert Function.qmt")), otherBefore);
                    EXPECT_EQ(bytes("Fruit Salad.qmd"), vexaBefore);
                    break;
                case eHolder::FieldList:
                    EXPECT_TRUE(bytes("Fruit Salad.qmd").contains(word.toUtf8()));
                    EXPECT_EQ(bytes("Qt Record Class.qmt"), tmplBefore);
                    break;
                }
                EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();
                box.shown.clear();
            }
    }
}

// Rename from a data object's editor with the explorer closed (its pane's
// close button, or its floating window's), from the File menu or the
// editor's context menu: the explorer shows with the item's label in edit
// before the first key, and the keys typed rename the item in view.
TEST_F(KeysFollowView, RenameFromAnEditorShowsTheClosedExplorerWithTheLabelInEdit) {
    int n = 0;
    for (const bool docked : {true, false})
        for (const char* menu : {"ID_mnuFile", "ID_mnuVexaItem"}) {
            SCOPED_TRACE(testing::Message() << menu << (docked ? ", docked" : ", floating"));
            if (!docked && app.WorkspaceDocked) {
                General::UnDockWindow();
                Flush();
            }
            const QString name = QStringLiteral("Fruit Salad") + QString(n++, u'Q');
            Explorer()->setSelectedTab(1);
            Explorer()->tvwVexa->setCurrentItem(Explorer()->tvwVexa->Find("Fruit Shop|" + name));
            Click("ID_ViewDataObject");
            mdcVexa* vexa = nullptr;
            for (QMdiSubWindow* sub : app.MainForm->mdiArea->subWindowList())
                if (auto* w = qobject_cast<mdcVexa*>(sub->widget()); w && w->ItemName() == name)
                    vexa = w;
            ASSERT_NE(vexa, nullptr);
            if (docked)
                app.MainForm->cmdClose_Click();
            else
                Explorer()->Window()->close();
            Flush();
            ASSERT_FALSE(Explorer()->tvwVexa->isVisible());
            vexa->lvwVexa->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == vexa->lvwVexa; }, kWait));
            const QByteArray before = [&] {
                QFile f(P("Fruit Salad.qmd"));
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();

            app.MainForm->tlbCodeGen->Menu(menu)->Item("ID_Rename")->Action()->trigger();
            Flush();
            clsKeyedTree* tree = Explorer()->tvwVexa;
            EXPECT_TRUE(tree->isVisible());
            ASSERT_TRUE(tree->currentItem());
            EXPECT_EQ(tree->currentItem()->text(0), name);
            QWidget* label = QApplication::focusWidget();
            ASSERT_TRUE(label && qobject_cast<QLineEdit*>(label) && label->isVisible() &&
                        tree->viewport()->isAncestorOf(label));
            Key(Qt::Key_End, Qt::NoModifier);
            Type("Q");
            Key(Qt::Key_Return, Qt::NoModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return vexa->ItemName() == name + "Q"; }, 2000))
                << vexa->ItemName().toStdString() << " / " << tree->currentItem()->text(0).toStdString();
            QFile after(P("Fruit Salad.qmd"));
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), QByteArray(before).replace("NAME=" + name.toUtf8() + "\n",
                                                                  "NAME=" + name.toUtf8() + "Q\n"));
            EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();
        }
}

// The toolbar's Remove with the menu bar holding the keys and the explorer
// hidden: the template editor before it is the one asked about; with no
// control before it nothing is removed and the explorer stays hidden.
TEST_F(KeysFollowView, RemoveWithTheMenuBarHoldingTheKeysTakesNoLibraryOut) {
    mdcTmpl* editor = OpenTmpl("Qt Record Class");
    ASSERT_NE(editor, nullptr);
    HideExplorer();
    editor->txtTmpl->setFocus();
    IntoMenus(eIntoMenus::LoneAlt);
    box.answers = {vbNo, vbNo, vbNo};
    Click("ID_DDRemove");
    EXPECT_FALSE(app.MainForm->picDock->isVisible());
    EXPECT_TRUE(app.TmplLibs->Item("Starter Templates"));
    EXPECT_TRUE(app.VexaLibs->Item("Fruit Shop"));
    for (const QString& prompt : Prompts())
        EXPECT_FALSE(prompt.contains("Template Library")) << prompt.toStdString();

    box.shown.clear();
    Click("ID_CloseAll");
    QWidget* nowhere = app.MainForm->mdiArea;
    nowhere->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == nowhere; }, kWait));
    IntoMenus(eIntoMenus::LoneAlt);
    Click("ID_DDRemove");
    EXPECT_FALSE(app.MainForm->picDock->isVisible());
    EXPECT_TRUE(app.TmplLibs->Item("Starter Templates"));
    EXPECT_TRUE(app.VexaLibs->Item("Fruit Shop"));
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();
}

// Escape in a menu that the menu bar dropped down, opened by its access key
// or by a click on its header, gives the keys back to the control they came
// from, and the next letter is typed there; in one of its submenus Escape
// closes that submenu only, and in a menu opened at the pointer it closes
// that menu, as ever.
TEST_F(KeysFollowView, EscapeInAMenuOfTheMenuBarGivesTheKeysBack) {
    mdcTmpl* editor = OpenTmpl("Qt Record Class");
    ASSERT_NE(editor, nullptr);
    QMenuBar* bar = app.MainForm->menuBar();
    QMenu* fileMenu = qobject_cast<QMenu*>(app.MainForm->tlbCodeGen->Menu("ID_mnuFile")->Widget());
    QMenu* addMenu = qobject_cast<QMenu*>(app.MainForm->tlbCodeGen->Menu("ID_mnuAdd")->Widget());
    const auto menuShows = [&](QMenu* menu) {
        return QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, kWait);
    };
    const auto escape = [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); };
    const struct {
        const char* name;
        std::function<void()> open;
        int escapes;   // the Escapes that close what opened
    } ways[] = {
        {"Alt+F", [&] { Key(Qt::Key_F, Qt::AltModifier); }, 1},
        {"a click on File",
         [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().value(0)).center()); },
         1},
        {"Alt+F, then its submenu Add",
         [&] {
             Key(Qt::Key_F, Qt::AltModifier);
             if (menuShows(fileMenu))
                 QTest::keyClick(fileMenu, Qt::Key_D);
         },
         2},
        {"the editor's context menu",
         [&] {
             app.MainForm->tlbCodeGen->ShowPopup("ID_mnuEdit", editor->txtTmpl->mapToGlobal(QPoint(20, 20)));
         },
         1},
    };
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        editor->txtTmpl->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor->txtTmpl; }, kWait));
        QTest::keyClick(editor->txtTmpl, Qt::Key_End, Qt::ControlModifier);
        way.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, kWait));
        if (way.escapes == 2) {
            ASSERT_TRUE(menuShows(addMenu));
            escape();
            ASSERT_TRUE(menuShows(fileMenu));   // the submenu only has closed
        }
        escape();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, kWait));
        EXPECT_EQ(QApplication::focusWidget(), editor->txtTmpl);
        EXPECT_EQ(bar->activeAction(), nullptr);   // no header is left highlighted
        const QString word = QStringLiteral("Papaya%1").arg(++n);
        Type(word);
        EXPECT_TRUE(editor->txtTmpl->toPlainText().endsWith(word)) << editor->txtTmpl->toPlainText().right(40).toStdString();
    }
}

// Close All with the docked explorer on view: the explorer takes the keys,
// and Ctrl+S saves the library selected in it.
TEST_F(KeysFollowView, CloseAllLeavesTheKeysWithTheExplorer) {
    Explorer()->setSelectedTab(1);
    Explorer()->tvwVexa->setCurrentItem(Explorer()->tvwVexa->Find("Fruit Shop"));
    ASSERT_NE(OpenTmpl("Qt Record Class"), nullptr);
    ASSERT_NE(OpenTmpl("Insert Function"), nullptr);
    ASSERT_EQ(Explorer()->SelectedTab(), 1);
    Click("ID_CloseAll");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == static_cast<QWidget*>(Explorer()->tvwVexa); }, kWait));
    const ino_t before = Inode(P("Fruit Shop.qol"));
    Key(Qt::Key_S);
    EXPECT_NE(Inode(P("Fruit Shop.qol")), before);
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();
}

// A window chosen from the Window menu takes the keys in its own control:
// an editor's text, the floating explorer's tree.
TEST_F(KeysFollowView, AWindowChosenFromTheWindowMenuTakesTheKeys) {
    const auto choose = [&](const QWidget* window) {
        for (qint32 n = 1; n <= app.WindowMenu->Count(); ++n)
            if (app.WindowMenu->Window(n) == window) {
                Click(QStringLiteral("ID_WIN%1").arg(n).toLatin1().constData());
                return true;
            }
        return false;
    };
    mdcTmpl* first = OpenTmpl("Qt Record Class");
    mdcTmpl* second = OpenTmpl("Insert Function");
    ASSERT_TRUE(first && second);
    // The first window is left with the focus on the window itself, as a click on its frame leaves it.
    first->setFocus();
    second->txtTmpl->setFocus();
    ASSERT_TRUE(choose(first));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == static_cast<QWidget*>(first->txtTmpl); }, kWait));
    Type("Quince");
    EXPECT_TRUE(first->txtTmpl->toPlainText().contains("Quince"));

    General::UnDockWindow();
    Flush();
    ASSERT_TRUE(Explorer()->Window()->isVisible());
    first->txtTmpl->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return app.MainForm->mdiArea->activeSubWindow() ==
                   qobject_cast<QMdiSubWindow*>(first->parentWidget());
        },
        kWait));
    ASSERT_TRUE(choose(Explorer()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == static_cast<QWidget*>(Explorer()->SelectedTree()); },
        kWait));
}

// A tab's access key shows the tab and gives its tree the keys, also from an editor.
TEST_F(KeysFollowView, ATabsAccessKeyGivesItsTreeTheKeys) {
    mdcTmpl* editor = OpenTmpl("Qt Record Class");
    ASSERT_NE(editor, nullptr);
    const struct {
        Qt::Key key;
        eExplorerTab tab;
    } cases[] = {{Qt::Key_D, eExplorerTab::DB},
                 {Qt::Key_O, eExplorerTab::Vexa},
                 {Qt::Key_M, eExplorerTab::Tmpl},
                 {Qt::Key_M, eExplorerTab::Tmpl}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tab));
        editor->txtTmpl->setFocus();
        Key(c.key, Qt::AltModifier);
        EXPECT_EQ(Explorer()->SelectedTab(), static_cast<qint32>(c.tab));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() == static_cast<QWidget*>(Explorer()->Tree(c.tab)); },
            kWait));
    }
}

// A tab switch shows the page and changes no active window, by a click on
// the tab or by its access key, with the focus on the tree of the page put
// away: Fruit, opened after Dried, stays the active window (or the floating
// explorer stays it), and the page shown takes the keys.
TEST_F(KeysFollowView, ATabSwitchChangesNoActiveWindow) {
    QMdiSubWindow* fruit = nullptr;
    for (const char* name : {"Dried", "Fruit"}) {
        Explorer()->setSelectedTab(1);
        Explorer()->tvwVexa->setCurrentItem(Explorer()->tvwVexa->Find(QStringLiteral("Fruit Shop|") + name));
        Click("ID_ViewDataObject");
        fruit = app.MainForm->mdiArea->activeSubWindow();
    }
    ASSERT_TRUE(fruit && qobject_cast<mdcVexa*>(fruit->widget()) &&
                qobject_cast<mdcVexa*>(fruit->widget())->ItemName() == "Fruit");
    QTabBar* tabs = qobject_cast<QTabWidget*>(Explorer()->Tabs())->tabBar();
    for (const bool docked : {true, false})
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(testing::Message() << (docked ? "docked" : "floating") << (byKey ? ", Alt+M" : ", a click"));
            if (!docked && app.WorkspaceDocked) {
                General::UnDockWindow();
                Flush();
            }
            app.MainForm->mdiArea->setActiveSubWindow(fruit);
            Explorer()->setSelectedTab(1);
            clsKeyedTree* tree = Explorer()->tvwVexa;
            tree->setCurrentItem(tree->Find("Fruit Shop|Fruit Salad"));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->currentItem()).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }, kWait));
            QMdiSubWindow* active = app.MainForm->mdiArea->activeSubWindow();
            ASSERT_EQ(active, docked ? fruit : Explorer()->Window());
            if (byKey)
                Key(Qt::Key_M, Qt::AltModifier);
            else
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            Flush();
            EXPECT_EQ(Explorer()->SelectedTab(), 3);
            EXPECT_EQ(app.MainForm->mdiArea->activeSubWindow(), active);
            const QWidget* keys = QApplication::focusWidget();
            EXPECT_TRUE(keys == Explorer()->tvwTmpl || keys == tabs)
                << (keys ? keys->metaObject()->className() : "none");
        }
}

} // namespace
