/*
 * Checks the list of open windows at the foot of the Window menu against real sub-windows in an
 * MDI area. Open creates a window and adds it to the list, ListEntries reads back what the menu
 * then shows, and Active tells which window an entry or the More Windows dialog brought up. New
 * windows go to the front of the list, so entry numbers run against the order of opening. Choosing
 * an entry activates its window without moving it in the list; only UpdateList, called by the test
 * itself, does that.
 */
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "clsWindowMenu.h"
#include "dlgMoreWindows.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

class WindowMenu : public ::testing::Test {
protected:
    WindowMenu() : area(new QMdiArea(&frame)), bars(new TRDunmere(&frame)) {
        frame.setCentralWidget(area);
        frame.resize(800, 600);
        frame.show();
        list.setTLBForm(bars, &frame);
    }
    // A document window as the editors make one: a text box in a sub-window.
    QTextEdit* Open(const QString& caption, clsWindowMenu::eWindowKind kind = clsWindowMenu::eWindowKind::Editor) {
        auto* edit = new QTextEdit;
        QMdiSubWindow* sub = area->addSubWindow(edit);
        // Closing then deletes the sub-window together with its text box, which
        // AClosedWindowLeavesTheList depends on.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(caption);
        sub->show();
        list.AddWindow(caption, edit, kind);
        return edit;
    }
    // The Window menu below Close All: "-" for a separator, shown entries by caption.
    QStringList ListEntries() const {
        QStringList out;
        TRMenu* m = bars->Menu("ID_mnuWindow");
        // Menu positions count from 1, so the loop includes Count(). Entries whose tool is hidden
        // are left out, since they stay in the menu without showing.
        for (qint32 i = m->Index("ID_CloseAll") + 1; i <= m->Count(); ++i) {
            TREntry* e = m->Item(i);
            if (e->ID() == "separator")
                out << "-";
            else if (e->Tool()->Visible())
                out << e->Caption();
        }
        return out;
    }
    // Gives the widget inside the sub-window, the same pointer that Open returns and the list
    // holds, or null when no window is active.
    QWidget* Active() const { return area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr; }
    // Runs `act` on the modal dialog as soon as it shows.
    void OnDialog(std::function<void(dlgMoreWindows*)> act) {
        // MoreWindows blocks until its dialog ends, so this must be called first: the timer then
        // fires inside the dialog's own event loop. `act` is copied because the timer outlives
        // this call.
        QTimer::singleShot(0, [act] {
            auto* dlg = qobject_cast<dlgMoreWindows*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            act(dlg);
        });
    }

    // Declared first because the area and the bars are built on it. It owns both as their Qt
    // parent, so they have no delete of their own.
    QMainWindow frame;
    QMdiArea* area;
    TRDunmere* bars;
    clsWindowMenu list;
};

} // namespace

TEST_F(WindowMenu, EightEntriesThenMoreWindows) {
    for (int i = 1; i <= 8; ++i)
        Open(QString("Window %1").arg(i));
    QStringList expected{"-"};
    // The newest window comes first: entry 1 is Window 8 and entry 8 is Window 1.
    for (int i = 1; i <= 8; ++i)
        expected << QString("&%1 Window %2").arg(i).arg(9 - i);
    EXPECT_EQ(ListEntries(), expected);
    EXPECT_EQ(bars->Tool("ID_WIN1")->State(), 1);

    Open("Window 9");
    expected = QStringList{"-"};
    // Now entry 1 is Window 9 and entry 8 is Window 2; Window 1 has dropped off the menu.
    for (int i = 1; i <= 8; ++i)
        expected << QString("&%1 Window %2").arg(i).arg(10 - i);
    expected << "&More Windows...";
    EXPECT_EQ(ListEntries(), expected);
    EXPECT_EQ(list.Count(), 9);
    EXPECT_EQ(list.Name(9), "Window 1");   // only the dialog reaches it
}

TEST_F(WindowMenu, OneSeparatorWhileTheListShowsNoneWithout) {
    QTextEdit* a = Open("A");
    EXPECT_EQ(ListEntries(), QStringList({"-", "&1 A"}));
    list.RemoveWindow(a);
    EXPECT_EQ(ListEntries(), QStringList());
    // ListEntries looks only below Close All; this count covers the whole menu.
    EXPECT_EQ(bars->Menu("ID_mnuWindow")->IDs().count("separator"), 0);
    list.RemoveWindow(a);   // not listed: nothing happens
    Open("B");
    Open("C & D");
    // A single & would mark a shortcut letter, so the one in the caption is doubled to show as
    // itself.
    EXPECT_EQ(ListEntries(), QStringList({"-", "&1 C && D", "&2 B"}));
}

TEST_F(WindowMenu, ActivatingMovesAWindowToTheFrontAndEntriesActivateTheirOwnWindow) {
    // Equal captions, and one that ends with another, would mislead a search by caption; each
    // entry has to keep to its own window.
    QTextEdit* first = Open("Sales");
    QTextEdit* second = Open("Lib - Sales");   // its name ends with the first's
    QTextEdit* third = Open("Generated Code", clsWindowMenu::eWindowKind::Code);
    QTextEdit* fourth = Open("Generated Code", clsWindowMenu::eWindowKind::Code);
    EXPECT_EQ(ListEntries(), QStringList({"-", "&1 Generated Code", "&2 Generated Code", "&3 Lib - Sales", "&4 Sales"}));

    // The order stays fourth, third, second, first through these four calls, so the numbers keep
    // their meaning.
    list.ShowEntry(2);
    EXPECT_EQ(Active(), third);
    list.ShowEntry(1);
    EXPECT_EQ(Active(), fourth);
    list.ShowEntry(4);
    EXPECT_EQ(Active(), first);
    list.ShowEntry(3);
    EXPECT_EQ(Active(), second);

    // The window listed third, activated, goes first; the first two follow it.
    list.UpdateList(second);
    EXPECT_EQ(list.Window(1), second);
    EXPECT_EQ(list.Window(2), fourth);
    EXPECT_EQ(list.Window(3), third);
    EXPECT_EQ(list.Window(4), first);
    EXPECT_EQ(bars->Menu("ID_mnuWindow")->Item("ID_WIN1")->Caption(), "&1 Lib - Sales");
    EXPECT_EQ(bars->Tool("ID_WIN1")->State(), 1);
}

TEST_F(WindowMenu, AMinimisedEditorIsRestoredAMinimisedCodeWindowOnlyActivated) {
    QTextEdit* editor = Open("Customers");
    QTextEdit* code = Open("Code", clsWindowMenu::eWindowKind::Code);
    Open("Orders");
    // subWindowList goes by creation by default: the editor is 0 and the code window 1. The menu
    // runs the other way, so they are entries 3 and 2.
    QMdiSubWindow* editorSub = area->subWindowList()[0];
    QMdiSubWindow* codeSub = area->subWindowList()[1];
    editorSub->showMinimized();
    codeSub->showMinimized();
    list.ShowEntry(3);
    EXPECT_FALSE(editorSub->isMinimized());
    EXPECT_EQ(Active(), editor);
    list.ShowEntry(2);
    EXPECT_TRUE(codeSub->isMinimized());
    EXPECT_EQ(Active(), code);
}

TEST_F(WindowMenu, TheExplorerGoesThroughItsActivator) {
    int shown = 0;
    list.setExplorerActivator([&] { ++shown; });
    auto* explorer = new QWidget(&frame);
    list.AddWindow("Workspace - New", explorer, clsWindowMenu::eWindowKind::Explorer);
    // Same caption as the explorer, but an ordinary editor: choosing it as entry 1 must leave the
    // activator's count at 1.
    Open("Workspace - New");
    list.ShowEntry(2);
    EXPECT_EQ(shown, 1);
    list.ShowEntry(1);
    EXPECT_EQ(shown, 1);
}

TEST_F(WindowMenu, AClosedWindowLeavesTheList) {
    Open("Keep");
    QTextEdit* gone = Open("Gone");
    QPointer<QMdiSubWindow> sub = area->subWindowList().last();
    sub->close();   // deleted on close, without telling the list
    QTest::qWait(0);
    // Deferred deletes are not carried out by plain event processing outside a running loop, so
    // they are sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(sub.isNull());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(ListEntries(), QStringList({"-", "&1 Keep"}));
    list.ShowEntry(2);   // no such entry any more: nothing happens
    list.UpdateList(gone);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(WindowMenu, MoreWindowsListsEveryWindowSortedAndActivatesTheChosenOne) {
    QTextEdit* target = nullptr;
    // Opened out of alphabetical order, so the sorted dialog and the list disagree: "charlie" is
    // third in the dialog but seventh in the list, and the choice has to find its way back to the
    // right window.
    for (const char* name : {"delta", "Alpha", "charlie", "Bravo", "echo", "foxtrot", "golf", "hotel", "india"}) {
        QTextEdit* e = Open(name);
        if (QString(name) == "charlie")
            target = e;
    }
    QStringList names;
    OnDialog([&](dlgMoreWindows* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "More Windows");
        for (int i = 0; i < dlg->lstMoreWindows->count(); ++i)
            names << dlg->lstMoreWindows->item(i)->text();
        EXPECT_FALSE(dlg->cmdAct[0]->isEnabled());
        QListWidgetItem* item = dlg->lstMoreWindows->findItems("charlie", Qt::MatchExactly).first();
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the list widget.
        const QRect r = dlg->lstMoreWindows->visualItemRect(item);
        QTest::mouseClick(dlg->lstMoreWindows->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_TRUE(dlg->cmdAct[0]->isEnabled());
        QTest::mouseClick(dlg->cmdAct[0], Qt::LeftButton);
    });
    list.MoreWindows();
    EXPECT_EQ(names, QStringList({"Alpha", "Bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india"}));
    EXPECT_EQ(Active(), target);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WindowMenu, MoreWindowsCancelledOrClosedActivatesNothing) {
    for (int i = 1; i <= 9; ++i)
        Open(QString("W%1").arg(i));
    QWidget* before = Active();
    OnDialog([](dlgMoreWindows* dlg) {
        // A row is selected first, to show that Cancel ignores a choice already made.
        dlg->lstMoreWindows->setCurrentRow(3);
        QTest::mouseClick(dlg->cmdAct[1], Qt::LeftButton);
    });
    list.MoreWindows();
    EXPECT_EQ(Active(), before);
    OnDialog([](dlgMoreWindows* dlg) {
        dlg->lstMoreWindows->setCurrentRow(3);
        dlg->close();
    });
    list.MoreWindows();
    EXPECT_EQ(Active(), before);
    // A double click on a name chooses it.
    OnDialog([](dlgMoreWindows* dlg) {
        QListWidgetItem* item = dlg->lstMoreWindows->findItems("W1", Qt::MatchExactly).first();
        const QRect r = dlg->lstMoreWindows->visualItemRect(item);
        QTest::mouseClick(dlg->lstMoreWindows->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(dlg->lstMoreWindows->viewport(), Qt::LeftButton, {}, r.center());
    });
    list.MoreWindows();
    // W1 was opened first of nine, so it is ninth in the list, beyond the eight menu entries.
    EXPECT_EQ(Active(), list.Window(9));
}
