// The keyboard goes where the user looks: commands given while the menu bar
// holds the keyboard act on the control that had it before, Close All leaves
// it with the explorer, a window chosen from the Window menu takes it, and so
// does the tree of a tab chosen by its access key. The examples' workspace,
// driven with keys and through the dispatcher.

#include "ExplorerFixture.h"
#include "General.h"
#include "clsTmplLib.h"
#include "clsVexaLib.h"
#include "clsWindowMenu.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcTmpl.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <sys/stat.h>

namespace {

// How long a test waits for a state: long, as other builds may load the machine.
constexpr int kWait = 30000;

// The ways into the menu bar that leave it holding the keyboard with no menu open.
enum class eIntoMenus { LoneAlt, MenuClosedWithEscape };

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
            QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return static_cast<bool>(qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                kWait));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(!QApplication::activePopupWidget()); },
                                        kWait));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(MenuBarWithTheKeys()); }, kWait));
    }
    // A shortcut key typed where the keyboard is now.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        Flush();
    }
    void HideExplorer() {
        app.MainForm->cmdClose_Click();
        Flush();
        ASSERT_FALSE(app.MainForm->picDock->isVisible());
    }
};

// The menu bar, holding the keyboard after a lone Alt or a menu closed with
// Escape, is no control of its own: Ctrl+S saves the template typed into, not
// the explorer's selection, and the hidden explorer stays hidden.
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
    IntoMenus(eIntoMenus::MenuClosedWithEscape);
    Click("ID_DDRemove");
    EXPECT_FALSE(app.MainForm->picDock->isVisible());
    EXPECT_TRUE(app.TmplLibs->Item("Starter Templates"));
    EXPECT_TRUE(app.VexaLibs->Item("Fruit Shop"));
    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join('|').toStdString();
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

} // namespace
