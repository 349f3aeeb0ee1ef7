// Docking the explorer as the user does it, through the dispatcher and the
// mouse: Dockable off and on, Hide, the pane's close button and Workspace
// Explorer, the pane's title dragged to another side or out into the
// documents area, the floating explorer dragged by its caption, the splitter,
// and the side and size the next start finds again.

#include "DocumentWindow.h"
#include "Err.h"
#include "ExplorerFixture.h"
#include "General.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsDrawRect.h"
#include "clsLockWindow.h"
#include "clsWindowMenu.h"
#include "colDBs.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

using namespace DockGeometry;

namespace {

// A window of the documents area as the frame sees it: its kind alone.
class StandInDocument : public QWidget, public ToolStateWindow {
public:
    explicit StandInDocument(eFocusWindow kind) : m_kind(kind) {}
    void ToolBarStatus() override {}
    eFocusWindow DocumentKind() const override { return m_kind; }

private:
    eFocusWindow m_kind;
};

class Docking : public ExplorerFixture {
protected:
    ~Docking() override { General::DockingStep = nullptr; }

    mdfMain* Frame() const { return app.MainForm; }
    QMdiSubWindow* Window() const { return Explorer()->Window(); }
    TRTool* Tool(const char* id) const { return Frame()->tlbCodeGen->Tool(id); }
    void Click(const char* id) { Frame()->tlbCodeGen_ToolClick(Tool(id)); }
    // A state button as the user presses it: its state turns, then its command runs.
    void Toggle(const char* id) { Tool(id)->Action()->trigger(); }

    // Starts the program with fruit.mdb open in the explorer.
    void StartWithDatabase() {
        Start();
        OpenFruitCopy();
        QApplication::setActiveWindow(Frame());
    }

    // The explorer's state as the user sees it, in one line.
    std::string Seen() const {
        const bool inPane = Frame()->picDock->isAncestorOf(Explorer()->picHolder);
        return QString("docked=%1 pane=%2 window=%3 holder=%4 listed=%5")
            .arg(app.WorkspaceDocked)
            .arg(!Frame()->picDock->isHidden())
            .arg(!Window()->isHidden())
            .arg(inPane ? "pane" : "window")
            .arg(app.WindowMenu->Holds(Explorer()))
            .toStdString();
    }

    static QStringList Texts(QTreeWidget* tree) {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            out << (*it)->text(0);
        return out;
    }

    // The title drag: press, moves and release on the pane's title at screen points.
    QLabel* Title() const { return Frame()->lblTitle; }
    void PressTitle(QPoint local) { QTest::mousePress(Title(), Qt::LeftButton, {}, local); }
    void MoveTitleTo(QPoint screen) { QTest::mouseMove(Title(), Title()->mapFromGlobal(screen)); }
    void ReleaseTitleAt(QPoint screen) {
        QTest::mouseRelease(Title(), Qt::LeftButton, {}, Title()->mapFromGlobal(screen));
    }
    // The floating window's caption drag.
    void PressCaption(QPoint local) { QTest::mousePress(Window(), Qt::LeftButton, {}, local); }
    void MoveCaptionTo(QPoint screen) { QTest::mouseMove(Window(), Window()->mapFromGlobal(screen)); }
    void ReleaseCaptionAt(QPoint screen) {
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, Window()->mapFromGlobal(screen));
    }

    // The middle of a zone of the frame, as the title drag (paneRoom) or the caption drag measures it.
    QPoint InZone(qint32 side, bool paneRoom) const {
        const auto zones = DropZones(Frame()->DropMetrics(paneRoom));
        const int index = side == SideLeft ? 0 : side == SideRight ? 1 : side == SideTop ? 2 : 3;
        const Zone& z = zones[index];
        return {(z.left + z.right) / 2, (z.top + z.bottom) / 2};
    }
    // The middle of the documents area, on the screen: in no zone.
    QPoint MiddleOfDocuments() const {
        QWidget* area = Frame()->mdiArea->viewport();
        return area->mapToGlobal(area->rect().center());
    }
    const clsDrawRect& Outline() const { return *app.DragOutline; }
};

TEST_F(Docking, DockableOffAndOnKeepTheTreesTheirSelectionAndTheDatabases) {
    StartWithDatabase();
    mdcCodeGen* explorer = Explorer();
    explorer->setSelectedTab(2);
    QTreeWidget* db = explorer->tvwDB;
    QTreeWidgetItem* node = db->topLevelItem(0)->child(0);
    ASSERT_NE(node, nullptr);
    db->setCurrentItem(node);
    const QStringList trees = Texts(explorer->tvwDB) + Texts(explorer->tvwVexa) + Texts(explorer->tvwTmpl);
    ASSERT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");

    Toggle("ID_Dockable");   // off: a document window again
    EXPECT_EQ(Tool("ID_Dockable")->State(), 0);
    EXPECT_EQ(Seen(), "docked=0 pane=0 window=1 holder=window listed=1");
    EXPECT_EQ(Frame()->mdiArea->activeSubWindow(), Window());
    EXPECT_EQ(Texts(explorer->tvwDB) + Texts(explorer->tvwVexa) + Texts(explorer->tvwTmpl), trees);
    EXPECT_EQ(db->currentItem(), node);
    EXPECT_EQ(app.DBs->Count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), db);
    EXPECT_EQ(app.WindowMenu->Count(), 1);

    // Docking or undocking focuses the selected tab's tree.
    explorer->setSelectedTab(3);
    Toggle("ID_Dockable");   // on: back into the pane, on its side
    EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");
    EXPECT_EQ(Frame()->DockSide(), SideLeft);
    EXPECT_EQ(Texts(explorer->tvwDB) + Texts(explorer->tvwVexa) + Texts(explorer->tvwTmpl), trees);
    EXPECT_EQ(db->currentItem(), node);
    EXPECT_EQ(app.DBs->Count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), explorer->tvwTmpl);
    EXPECT_EQ(app.WindowMenu->Count(), 1);
    // The explorer's content fills the pane below its title, beside the splitter.
    const QRect holder = explorer->picHolder->geometry();
    EXPECT_EQ(holder.top(), Title()->height());
    EXPECT_EQ(holder.right() + 1, Frame()->imgSplit->x());
    EXPECT_GT(explorer->tvwDB->height(), 100);
}

TEST_F(Docking, HiddenEitherWayTheExplorerComesBackDockedOrFloating) {
    Start();
    // Floating and hidden, Dockable on: docked and on view.
    Toggle("ID_Dockable");
    Click("ID_Hide");
    ASSERT_EQ(Seen(), "docked=0 pane=0 window=0 holder=window listed=0");
    Toggle("ID_Dockable");
    EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");
    // Docked and hidden, Dockable off: floating and on view.
    Click("ID_Hide");
    ASSERT_EQ(Seen(), "docked=1 pane=0 window=0 holder=pane listed=0");
    Toggle("ID_Dockable");
    EXPECT_EQ(Seen(), "docked=0 pane=0 window=1 holder=window listed=1");
}

TEST_F(Docking, TheCloseButtonHidesThePaneAndWorkspaceExplorerBringsItBack) {
    StartWithDatabase();
    QTest::mouseClick(Frame()->cmdClose, Qt::LeftButton);
    EXPECT_EQ(Seen(), "docked=1 pane=0 window=0 holder=pane listed=0");
    // Nothing is left on view to work on: the library and item commands are off.
    EXPECT_FALSE(Tool("ID_NewDataObjectLibrary")->Enabled());
    EXPECT_FALSE(Tool("ID_Properties")->Enabled());

    Click("ID_WorkSpaceExplorer");
    EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");
    EXPECT_EQ(app.DBs->Count(), 1);
    EXPECT_EQ(Explorer()->tvwDB->topLevelItem(0)->childCount(), 1);
}

TEST_F(Docking, TheCloseButtonNeverEndsTheProgramWhateverWasLoadedThird) {
    Start();
    struct Case {
        const char* third;
        std::function<QWidget*()> load;
    } cases[] = {
        {"nothing", [] { return static_cast<QWidget*>(nullptr); }},
        // A dialog loaded but hidden, as the name prompt stays between uses.
        {"hidden dialog", [this] { return static_cast<QWidget*>(Explorer()->NamePrompt()); }},
        {"hidden document window",
         [this] {
             QMdiSubWindow* sub = Frame()->mdiArea->addSubWindow(new QWidget);
             sub->hide();
             return static_cast<QWidget*>(sub);
         }},
    };
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    for (const Case& c : cases) {
        QWidget* loaded = c.load();
        QPointer<QWidget> third = loaded;
        Click("ID_WorkSpaceExplorer");
        ASSERT_FALSE(Frame()->picDock->isHidden()) << c.third;
        QTest::mouseClick(Frame()->cmdClose, Qt::LeftButton);
        Flush();
        ASSERT_FALSE(app.MainForm.isNull()) << c.third;
        EXPECT_TRUE(Frame()->isVisible()) << c.third;
        EXPECT_TRUE(Frame()->picDock->isHidden()) << c.third;
        EXPECT_FALSE(Tool("ID_NewDataObjectLibrary")->Enabled()) << c.third;
        if (loaded) {
            EXPECT_FALSE(third.isNull()) << c.third << ": closed";
        }
    }
    EXPECT_EQ(lastClosed.count(), 0);

    // A document window on view takes the focus instead.
    auto* editor = new StandInDocument(eFocusWindow::Tmpl);
    QMdiSubWindow* sub = Frame()->mdiArea->addSubWindow(editor);
    sub->show();
    Click("ID_WorkSpaceExplorer");
    QTest::mouseClick(Frame()->cmdClose, Qt::LeftButton);
    EXPECT_EQ(Frame()->mdiArea->activeSubWindow(), sub);
    EXPECT_TRUE(Frame()->isVisible());
}

TEST_F(Docking, ATitleDragPastThe30TwipSquareIntoTheRightZoneDocksRight) {
    StartWithDatabase();
    const QSize window = Window()->size();
    PressTitle({20, 5});
    // 2 pixels are 30 twips: still inside the square, nothing is drawn.
    MoveTitleTo(Title()->mapToGlobal(QPoint(22, 7)));
    EXPECT_FALSE(Outline().Shown());
    // 3 pixels leave it: the drag begins, over the left zone the pane's title lies in.
    MoveTitleTo(Title()->mapToGlobal(QPoint(23, 5)));
    ASSERT_TRUE(Outline().Shown());
    EXPECT_EQ(Outline().InvertWidth(), 1);
    const Zone left = DropZones(Frame()->DropMetrics(true))[0];
    EXPECT_EQ(Outline().Drawn(), QRect(QPoint(left.left, left.top), QPoint(left.right - 1, left.bottom - 1)));
    // In the open: the explorer window's outline, grabbed where the title was pressed.
    const QPoint middle = MiddleOfDocuments();
    MoveTitleTo(middle);
    EXPECT_EQ(Outline().InvertWidth(), 2);
    EXPECT_EQ(Outline().Drawn(), QRect(middle - QPoint(20, 5), window));
    // Back near the press point the outline stays where it was.
    MoveTitleTo(Title()->mapToGlobal(QPoint(21, 5)));
    EXPECT_EQ(Outline().Drawn(), QRect(middle - QPoint(20, 5), window));

    MoveTitleTo(InZone(SideRight, true));
    EXPECT_EQ(Outline().InvertWidth(), 1);
    ReleaseTitleAt(InZone(SideRight, true));
    EXPECT_FALSE(Outline().Shown());
    EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");
    EXPECT_EQ(Frame()->DockSide(), SideRight);
    // As wide as the floating explorer's inside; the splitter along its left edge.
    EXPECT_EQ(Frame()->picDock->width(), Window()->contentsRect().width());
    EXPECT_EQ(Frame()->imgSplit->geometry(), QRect(0, Title()->height(), 4, Frame()->picDock->height() - Title()->height()));
    EXPECT_EQ(Explorer()->picHolder->x(), 4);
    EXPECT_EQ(Frame()->cmdClose->geometry().right(), Frame()->picDock->width() - 2);
    EXPECT_EQ(app.DBs->Count(), 1);
}

TEST_F(Docking, APressAndReleaseInsideTheSquareLeavesThePaneAsItWas) {
    Start();
    PressTitle({20, 5});
    MoveTitleTo(Title()->mapToGlobal(QPoint(21, 6)));
    ReleaseTitleAt(Title()->mapToGlobal(QPoint(21, 6)));
    EXPECT_FALSE(Outline().Shown());
    EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");
    EXPECT_EQ(Frame()->DockSide(), SideLeft);
}

TEST_F(Docking, ATitleDropOutsideEveryZoneFloatsTheExplorerInsideTheDocumentsArea) {
    StartWithDatabase();
    // Where the outline was.
    PressTitle({20, 5});
    const QPoint middle = MiddleOfDocuments();
    MoveTitleTo(middle);
    const QRect outline = Outline().Drawn();
    ReleaseTitleAt(middle);
    EXPECT_EQ(Seen(), "docked=0 pane=0 window=1 holder=window listed=1");
    EXPECT_EQ(QRect(Window()->mapToGlobal(QPoint(0, 0)), Window()->size()), outline);
    EXPECT_EQ(app.DBs->Count(), 1);

    // Beyond the right edge: flush with it; beyond the left and top edges: at 0.
    struct {
        const char* where;
        std::function<QPoint(const QRect& frame)> at;
        std::function<bool(const QRect& window, const QSize& area)> placed;
    } drops[] = {
        {"right", [](const QRect& f) { return QPoint(f.right() + 80, f.center().y()); },
         [](const QRect& w, const QSize& a) { return w.right() + 1 == a.width(); }},
        {"left and top", [](const QRect& f) { return QPoint(f.left() - 80, f.top() - 80); },
         [](const QRect& w, const QSize&) { return w.topLeft() == QPoint(0, 0); }},
    };
    for (const auto& d : drops) {
        Toggle("ID_Dockable");
        Toggle("ID_Dockable");   // docked again, at the left
        ASSERT_TRUE(app.WorkspaceDocked);
        PressTitle({20, 5});
        const QPoint at = d.at(Frame()->frameGeometry());
        MoveTitleTo(at);
        ReleaseTitleAt(at);
        EXPECT_EQ(Seen(), "docked=0 pane=0 window=1 holder=window listed=1") << d.where;
        EXPECT_TRUE(d.placed(Window()->geometry(), Frame()->InnerSize()))
            << d.where << ": " << Window()->x() << "," << Window()->y();
    }
}

TEST_F(Docking, TheFloatingExplorerDraggedByItsCaptionDocksOrMoves) {
    StartWithDatabase();
    Toggle("ID_Dockable");
    ASSERT_FALSE(app.WorkspaceDocked);
    Window()->move(40, 20);
    const QPoint grab(60, 10);   // on the caption's text

    // A press and a release without moving: nothing.
    PressCaption(grab);
    ReleaseCaptionAt(Window()->mapToGlobal(grab));
    EXPECT_EQ(Window()->pos(), QPoint(40, 20));
    EXPECT_FALSE(Outline().Shown());

    // Dockable off: anywhere, even in a zone, the window only moves.
    ASSERT_EQ(Tool("ID_Dockable")->State(), 0);
    PressCaption(grab);
    const QPoint zone = InZone(SideLeft, false) - QPoint(50, 0);   // 10 pixels inside the strip
    MoveCaptionTo(zone);
    EXPECT_EQ(Outline().InvertWidth(), 2);
    EXPECT_EQ(Outline().Drawn().size(), Window()->size());
    ReleaseCaptionAt(zone);
    EXPECT_FALSE(app.WorkspaceDocked);
    EXPECT_EQ(Window()->x(), 0);   // kept inside the documents area

    // Dockable on: into the open, the window goes where the outline was.
    Tool("ID_Dockable")->setState(1);
    PressCaption(grab);
    const QPoint open = MiddleOfDocuments();
    MoveCaptionTo(open);
    const QRect outline = Outline().Drawn();
    EXPECT_EQ(outline.topLeft(), open - grab);
    ReleaseCaptionAt(open);
    EXPECT_FALSE(app.WorkspaceDocked);
    EXPECT_EQ(QRect(Window()->mapToGlobal(QPoint(0, 0)), Window()->size()), outline);

    // Into the left zone: docked there, as wide as the tab strip and its margins.
    const int tabs = 4 * Explorer()->tabMain->x() + Explorer()->tabMain->width();
    PressCaption(grab);
    MoveCaptionTo(MiddleOfDocuments());
    MoveCaptionTo(InZone(SideLeft, false));
    EXPECT_EQ(Outline().InvertWidth(), 1);
    ReleaseCaptionAt(InZone(SideLeft, false));
    EXPECT_FALSE(Outline().Shown());
    EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");
    EXPECT_EQ(Frame()->DockSide(), SideLeft);
    EXPECT_EQ(Frame()->picDock->width(), tabs);
    EXPECT_EQ(app.DBs->Count(), 1);
}

TEST_F(Docking, TopAndBottomPanesTakeAThirdOfTheFramesHeightWhicheverDragDocksThem) {
    Start();
    const int third = qRound(Frame()->frameGeometry().height() / 3.0);
    // The pane's title to the top.
    PressTitle({20, 5});
    MoveTitleTo(InZone(SideTop, true));
    ReleaseTitleAt(InZone(SideTop, true));
    ASSERT_EQ(Frame()->DockSide(), SideTop);
    EXPECT_EQ(Frame()->picDock->height(), third);
    EXPECT_EQ(Frame()->imgSplit->y(), third - 4);

    // The floating explorer's caption to the bottom.
    Toggle("ID_Dockable");
    Tool("ID_Dockable")->setState(1);
    Window()->move(40, 20);
    PressCaption({60, 10});
    MoveCaptionTo(InZone(SideBottom, false));
    ReleaseCaptionAt(InZone(SideBottom, false));
    ASSERT_EQ(Frame()->DockSide(), SideBottom);
    EXPECT_EQ(Frame()->picDock->height(), third);
    // The splitter along the top, then the title.
    EXPECT_EQ(Frame()->imgSplit->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(Title()->y(), 4);
    EXPECT_EQ(Explorer()->picHolder->y(), 4 + Title()->height());
}

TEST_F(Docking, AFailingDockOrUndockLeavesTheExplorerDockedAndOnView) {
    struct {
        const char* step;
        bool paneHiddenFirst;
    } cases[] = {{"PaneHidden", false}, {"HolderBack", false}, {"WindowShown", false}, {"HolderBack", true}};
    Start();
    for (const auto& c : cases) {
        if (c.paneHiddenFirst)
            Click("ID_Hide");
        General::DockingStep = [step = QString(c.step)](const QString& reached) {
            if (reached == step)
                Raise(5, QStringLiteral("Invalid procedure call or argument"));
        };
        Toggle("ID_Dockable");
        General::DockingStep = nullptr;
        EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1") << c.step;
        EXPECT_GT(Explorer()->picHolder->width(), 100) << c.step;
        Tool("ID_Dockable")->setState(1);
    }
    EXPECT_EQ(Log().count(" UnDockWindow - 5-"), 4) << Log().toStdString();
    // With nothing failing it undocks.
    Toggle("ID_Dockable");
    EXPECT_EQ(Seen(), "docked=0 pane=0 window=1 holder=window listed=1");

    // Docking that fails once the content is in the pane ends docked and on view too.
    for (const char* step : {"HolderMoved", "PaneShown"}) {
        General::DockingStep = [step = QString(step)](const QString& reached) {
            if (reached == step)
                Raise(5, QStringLiteral("Invalid procedure call or argument"));
        };
        Toggle("ID_Dockable");
        General::DockingStep = nullptr;
        EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1") << step;
        Toggle("ID_Dockable");
        ASSERT_FALSE(app.WorkspaceDocked);
    }
    EXPECT_EQ(Log().count(" DockWindow - 5-"), 2) << Log().toStdString();
}

TEST_F(Docking, TheSplitterSizesThePaneWithinItsLimits) {
    Start();
    QWidget* split = Frame()->imgSplit;
    auto width = [this] { return Frame()->picDock->width(); };
    const int before = width();
    // A left pane grows towards the documents area by the pointer's offset from the splitter.
    QTest::mousePress(split, Qt::LeftButton, {}, {2, 50});
    QTest::mouseMove(split, {30, 50});
    EXPECT_EQ(width(), before + 30);
    // A size of 600 twips (40 pixels) or less is not taken.
    QTest::mouseMove(split, {40 - width(), 50});
    EXPECT_EQ(width(), before + 30);
    QTest::mouseMove(split, {41 - width(), 50});
    EXPECT_EQ(width(), 41);
    // Nor one that leaves the documents area 600 twips wide or less.
    QTest::mouseMove(split, {Frame()->InnerSize().width() - 40, 50});
    EXPECT_EQ(width(), 41);
    QTest::mouseMove(split, {Frame()->InnerSize().width() - 42, 50});
    EXPECT_EQ(Frame()->InnerSize().width(), 42);
    // The frame kept its size throughout.
    EXPECT_EQ(Frame()->size(), QSize(640, 480));
    QTest::mouseRelease(split, Qt::LeftButton, {}, {2, 50});
    // After the release moves do nothing.
    const int released = width();
    QTest::mouseMove(split, {-30, 50});
    EXPECT_EQ(width(), released);
}

TEST_F(Docking, TheNextStartFindsTheSideAndSizeAgain) {
    Start();
    PressTitle({20, 5});
    MoveTitleTo(InZone(SideRight, true));
    ReleaseTitleAt(InZone(SideRight, true));
    ASSERT_EQ(Frame()->DockSide(), SideRight);
    // Wider by the splitter: towards the documents area, to the left.
    QTest::mousePress(Frame()->imgSplit, Qt::LeftButton, {}, {0, 50});
    QTest::mouseMove(Frame()->imgSplit, {-20, 50});
    QTest::mouseRelease(Frame()->imgSplit, Qt::LeftButton, {}, {-20, 50});
    const int width = Frame()->picDock->width();
    EXPECT_EQ(width, Window()->contentsRect().width() + 20);
    ASSERT_TRUE(Close());
    EXPECT_EQ(env.Ini()->value("Position/DockSide").toString(), "4");
    EXPECT_EQ(env.Ini()->value("Position/DockWidth").toInt(), width * 15);

    Start();
    EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");
    EXPECT_EQ(Frame()->DockSide(), SideRight);
    EXPECT_EQ(Frame()->picDock->width(), width);

    // Floating, it comes back floating where it was.
    Window()->resize(200, 150);
    PressTitle({20, 5});
    MoveTitleTo(MiddleOfDocuments());
    ReleaseTitleAt(MiddleOfDocuments());
    const QRect placed = Window()->geometry();
    ASSERT_TRUE(Close());
    Start();
    EXPECT_EQ(Seen(), "docked=0 pane=0 window=1 holder=window listed=1");
    EXPECT_EQ(Window()->geometry(), placed);
    EXPECT_EQ(Frame()->DockSide(), SideRight);
}

TEST_F(Docking, DockingPullsDocumentWindowsBackIntoTheNarrowedArea) {
    Start();
    Toggle("ID_Dockable");
    ASSERT_FALSE(app.WorkspaceDocked);
    auto open = [this](eFocusWindow kind, QRect at) {
        auto* w = new StandInDocument(kind);
        QMdiSubWindow* sub = Frame()->mdiArea->addSubWindow(w);
        sub->setGeometry(at);
        sub->show();
        return sub;
    };
    QMdiSubWindow* beyond = open(eFocusWindow::Vexa, {500, 30, 100, 80});
    QMdiSubWindow* inside = open(eFocusWindow::Tmpl, {20, 30, 100, 80});
    QMdiSubWindow* reaching = open(eFocusWindow::Code, {300, 200, 300, 250});
    // A minimised explorer is brought back to the normal state and docked; the
    // drawing lock taken for it is given back.
    Window()->showMinimized();
    Toggle("ID_Dockable");
    EXPECT_EQ(Seen(), "docked=1 pane=1 window=0 holder=pane listed=1");
    EXPECT_FALSE(Window()->isMinimized());
    EXPECT_EQ(app.WindowLock->Count(), 0);
    const QSize area = Frame()->InnerSize();
    ASSERT_LT(area.width(), 500);
    EXPECT_EQ(beyond->geometry(), QRect(area.width() - 100 - 10, 30, 100, 80));
    EXPECT_EQ(inside->pos(), QPoint(20, 30));
    EXPECT_EQ(reaching->pos(), QPoint(300, 200));
}

TEST_F(Docking, ThePaneHandsTheFocusOnToTheExplorer) {
    Start();
    QApplication::setActiveWindow(Frame());
    Frame()->picDock->setFocusPolicy(Qt::StrongFocus);
    Frame()->picDock->setFocus();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, Frame()->picDock);
    EXPECT_TRUE(Explorer()->picHolder->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "none");
}

} // namespace
