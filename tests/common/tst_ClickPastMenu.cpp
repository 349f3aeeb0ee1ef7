// A click outside an open menu closes it and goes on only where a click
// places the caret, selects or activates: a click in the text of a window
// that is not the active one activates that window and takes the keys, the
// caret where the click was; one on a tree's item selects it, one on a tab
// shows it, one on a document window's caption activates that window. On a
// toolbar button, the menu bar, a title's buttons, and with any button but
// the left one, it only closes the menu. A click on the menu bar or on the
// menu's own button where they opened the menu is theirs, one inside the
// menu takes its entry, and one on a window a modal dialog blocks goes
// nowhere. The window system is Qt's offscreen one, which, as X11 does,
// keeps such a click for the menu by itself.
#include "clsClickPastMenu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The presses and releases a widget gets.
class Clicks : public QObject {
public:
    explicit Clicks(QObject* o) { o->installEventFilter(this); }
    int presses = 0, releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        presses += e->type() == QEvent::MouseButtonPress;
        releases += e->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

// A main window: a File menu with one entry, a tool button with a menu of its
// own and a Delete button, a pane with a tab strip over a tree, and two texts
// side by side in the documents area, the left one active, with a context
// menu of their own.
struct Frame {
    QMainWindow window;
    QMenu* file = nullptr;
    QAction* save = nullptr;
    QToolButton* button = nullptr;
    QMenu* buttonMenu = nullptr;
    QAction* remove = nullptr;
    QMenu* context = nullptr;
    QTabBar* tabs = nullptr;
    QTreeWidget* tree = nullptr;
    QMdiSubWindow* left = nullptr;
    QMdiSubWindow* right = nullptr;
    QTextEdit* leftText = nullptr;
    QTextEdit* rightText = nullptr;
    int saved = 0;
    int removed = 0;

    Frame() {
        file = window.menuBar()->addMenu(QStringLiteral("&File"));
        save = file->addAction(QStringLiteral("&Save"));
        QObject::connect(save, &QAction::triggered, &window, [this] { ++saved; });
        button = new QToolButton;
        button->setText(QStringLiteral("New"));
        buttonMenu = new QMenu(button);
        buttonMenu->addAction(QStringLiteral("&Template"));
        button->setMenu(buttonMenu);
        button->setPopupMode(QToolButton::InstantPopup);
        QToolBar* bar = window.addToolBar(QStringLiteral("Standard"));
        bar->addWidget(button);
        remove = bar->addAction(QStringLiteral("Remove"));
        QObject::connect(remove, &QAction::triggered, &window, [this] { ++removed; });
        context = new QMenu(&window);
        context->addAction(save);
        auto* pane = new QDockWidget(QStringLiteral("Workspace"));
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        for (const char* name : {"Dried", "Fruit", "Fruit Salad"})
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromLatin1(name))));
        tree->setCurrentItem(tree->topLevelItem(0));
        tabs = new QTabBar;
        tabs->addTab(QStringLiteral("Data Objects"));
        tabs->addTab(QStringLiteral("Templates"));
        column->addWidget(tree);
        column->addWidget(tabs);
        pane->setWidget(holder);
        window.addDockWidget(Qt::LeftDockWidgetArea, pane);
        auto* area = new QMdiArea;
        window.setCentralWidget(area);
        leftText = new QTextEdit;
        rightText = new QTextEdit;
        for (QTextEdit* t : {leftText, rightText})
            t->setPlainText(QStringLiteral("first line\nsecond line\nthird line"));
        left = area->addSubWindow(leftText);
        right = area->addSubWindow(rightText);
        right->setAttribute(Qt::WA_DeleteOnClose, false);   // closed, it stays to be asked whether it shows
        window.resize(800, 500);
        window.show();
        area->tileSubWindows();
        area->setActiveSubWindow(left);
        leftText->setFocus();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Alt+F, as the keys open it; true once it shows.
    bool OpenFile() {
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        return QTest::qWaitFor([this] { return file->isVisible(); });
    }
    // A point of the right-hand text, on its second line.
    QPoint InRightText() const {
        QTextCursor c(rightText->document()->findBlockByNumber(1));
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        return rightText->cursorRect(c).center();
    }
    // The left text's context menu, opened as the editors open theirs: at the
    // pointer, in the text; true once it shows.
    bool OpenContext() {
        context->popup(leftText->viewport()->mapToGlobal(leftText->viewport()->rect().center()));
        return QTest::qWaitFor([this] { return context->isVisible(); });
    }
    // A point of a title bar's part, in the document window's coordinates.
    static QPoint OnTitle(QMdiSubWindow* w, QStyle::SubControl part) {
        QStyleOptionTitleBar title;
        title.initFrom(w);
        title.subControls = QStyle::SC_All;
        title.titleBarFlags = w->windowFlags();
        title.titleBarState = w->windowState();
        title.rect = QRect(4, 4, w->width() - 8, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, w));
        return w->style()->subControlRect(QStyle::CC_TitleBar, &title, part, w).center();
    }
};

// A press, release or click at a point of a widget, as the window system
// sends it: to the widget's window, which hands it on (to the menu on view,
// wherever the point is).
void Mouse(QTest::MouseAction action, QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* window = w->window();
    QTest::mouseEvent(action, window->windowHandle(), button, {}, w->mapTo(window, at));
}
void Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QTest::MouseClick, w, at, button);
}
void Click(QWidget* w) {
    Click(w, w->rect().center());
}

bool NoMenu() {
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; });
}

struct Filter {
    explicit Filter(bool passOn) : filter(std::make_unique<clsClickPastMenu>(passOn)) {
        qApp->installEventFilter(filter.get());
    }
    ~Filter() { qApp->removeEventFilter(filter.get()); }
    std::unique_ptr<clsClickPastMenu> filter;
};

// Where the click lands in a window that is not the active one, its release
// coming at once, after the press has gone on, or at the menu's window (which
// X11 gives it when the menu held the pointer as the click came).
enum class eRelease { AtOnce, Later, AtTheMenu };

void ClickInTheOtherText(Frame& f, eRelease release) {
    ASSERT_TRUE(f.OpenFile());
    const QPoint at = f.InRightText();
    if (release == eRelease::AtOnce) {
        Click(f.rightText->viewport(), at);
    } else {
        Mouse(QTest::MousePress, f.rightText->viewport(), at);
        ASSERT_TRUE(NoMenu());
        QApplication::processEvents();
        if (release == eRelease::Later)
            Mouse(QTest::MouseRelease, f.rightText->viewport(), at);
        else
            Mouse(QTest::MouseRelease, f.file,
                  f.file->mapFromGlobal(f.rightText->viewport()->mapToGlobal(at)));
    }
    ASSERT_TRUE(NoMenu());
    // A window manager gives the keys back to the main window once the menu
    // has gone; the offscreen one leaves them with the menu's window.
    QApplication::setActiveWindow(&f.window);
}

TEST(ClickPastMenu, AClickInAnotherWindowsTextClosesTheMenuActivatesThatWindowAndTakesTheKeys) {
    for (const auto& [name, release] : {std::pair{"released at once", eRelease::AtOnce},
                                        std::pair{"released after the press went on", eRelease::Later},
                                        std::pair{"released at the menu's window", eRelease::AtTheMenu}}) {
        SCOPED_TRACE(name);
        Filter filter(true);
        Frame f;
        Clicks left(f.leftText->viewport()), right(f.rightText->viewport());
        ClickInTheOtherText(f, release);
        EXPECT_TRUE(QTest::qWaitFor([&] { return right.releases == 1; }));
        EXPECT_EQ(right.presses, 1);
        EXPECT_EQ(left.presses + left.releases, 0);
        EXPECT_EQ(f.left->mdiArea()->activeSubWindow(), f.right);
        EXPECT_TRUE(f.rightText->hasFocus());
        // The caret where the click was; the keys go there.
        EXPECT_EQ(f.rightText->textCursor().blockNumber(), 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kiwi"));
        EXPECT_TRUE(f.rightText->toPlainText().contains(QStringLiteral("Kiwi")));
        EXPECT_FALSE(f.leftText->toPlainText().contains(QStringLiteral("Kiwi")));
        EXPECT_EQ(f.saved, 0);
    }
}

TEST(ClickPastMenu, WithoutItTheClickOnlyClosesTheMenu) {
    Filter filter(false);
    Frame f;
    Clicks right(f.rightText->viewport());
    ClickInTheOtherText(f, eRelease::AtOnce);
    QApplication::processEvents();
    EXPECT_EQ(right.presses, 0);
    EXPECT_EQ(f.left->mdiArea()->activeSubWindow(), f.left);
    EXPECT_FALSE(f.rightText->hasFocus());
}

// Clicks that Qt keeps for the menu: each leaves the texts alone.
TEST(ClickPastMenu, AClickOnTheMenuBarTheMenusButtonOrInTheMenuIsTheMenus) {
    struct Row {
        const char* name;
        // Opens a menu and clicks; false when the menu did not show.
        std::function<bool(Frame&)> run;
        int saved;
        // The releases the main window gets: one held back while the press
        // might have gone on goes where it was sent.
        int releases;
    };
    const Row rows[] = {
        {"the menu's header in the menu bar",
         [](Frame& f) {
             if (!f.OpenFile())
                 return false;
             QMenuBar* bar = f.window.menuBar();
             Click(bar, bar->actionGeometry(f.file->menuAction()).center());
             return true;
         },
         0, 1},
        {"the button that opened the menu",
         [](Frame& f) {
             // The button's menu runs a loop of its own while it shows: the
             // second click comes from inside it.
             bool shown = false;
             QTimer again;
             again.setInterval(10);
             QObject::connect(&again, &QTimer::timeout, [&] {
                 if (f.buttonMenu->isVisible()) {
                     shown = true;
                     again.stop();
                     Click(f.button);
                 }
             });
             again.start();
             Click(f.button);
             return shown;
         },
         0, 2},
        {"an entry of the menu",
         [](Frame& f) {
             if (!f.OpenFile())
                 return false;
             Click(f.file, f.file->actionGeometry(f.save).center());
             return true;
         },
         1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Filter filter(true);
        Frame f;
        Clicks left(f.leftText->viewport()), right(f.rightText->viewport());
        Clicks main(f.window.windowHandle());
        ASSERT_TRUE(r.run(f));
        ASSERT_TRUE(NoMenu());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr); // not opened again
        EXPECT_EQ(f.saved, r.saved);
        EXPECT_EQ(left.presses + right.presses, 0);
        EXPECT_EQ(f.left->mdiArea()->activeSubWindow(), f.left);
        EXPECT_EQ(main.releases, r.releases);
    }
}

// A click that closes the left text's context menu, wherever it lands: only
// where a click places the caret, selects, shows a tab or activates a window
// does it do that, and nothing else anywhere.
TEST(ClickPastMenu, AClickThatClosesAMenuOnlyPlacesSelectsOrActivates) {
    struct Row {
        const char* name;
        std::function<void(Frame&)> click;
        // What the frame shows afterwards, besides the menu closed.
        std::function<void(Frame&)> expect;
        bool menuFirst = true;   // without the menu: the same click does what the row says it would
    };
    const auto onToolbar = [](Frame& f) {
        QWidget* w = f.window.findChild<QToolBar*>()->widgetForAction(f.remove);
        Click(w, w->rect().center());
    };
    const auto onFileHeader = [](Frame& f) {
        QMenuBar* bar = f.window.menuBar();
        Click(bar, bar->actionGeometry(f.file->menuAction()).center());
    };
    // A title bar knows where the pointer is from the moves it is sent, as
    // the pointer comes to the point (the first move after a click ends that
    // click's own); a menu on view takes the moves itself.
    const auto onTitle = [](QStyle::SubControl part) {
        return [part](Frame& f) {
            const QPoint at = Frame::OnTitle(f.right, part);
            for (int i = 0; i < 2; ++i)
                QTest::mouseMove(f.window.windowHandle(), f.right->mapTo(&f.window, at));
            Click(f.right, at);
        };
    };
    const auto onCloseButton = onTitle(QStyle::SC_TitleBarCloseButton);
    const auto onCaption = onTitle(QStyle::SC_TitleBarLabel);
    const auto onLastNode = [](Frame& f) {
        QTreeWidget* t = f.tree;
        Click(t->viewport(), t->visualItemRect(t->topLevelItem(2)).center());
    };
    const auto onSecondTab = [](Frame& f) { Click(f.tabs, f.tabs->tabRect(1).center()); };
    const auto untouched = [](Frame& f) {
        EXPECT_EQ(f.removed, 0);
        EXPECT_EQ(f.saved, 0);
        EXPECT_TRUE(f.right->isVisible());
        EXPECT_EQ(f.left->mdiArea()->activeSubWindow(), f.left);
        EXPECT_EQ(f.tree->currentItem(), f.tree->topLevelItem(0));
        EXPECT_EQ(f.tabs->currentIndex(), 0);
        EXPECT_FALSE(f.rightText->toPlainText().contains(QStringLiteral("Kiwi")));
    };
    const Row rows[] = {
        {"a toolbar button", onToolbar, untouched},
        {"a toolbar button, without a menu", onToolbar, [](Frame& f) { EXPECT_EQ(f.removed, 1); }, false},
        {"the menu bar's header", onFileHeader, untouched},
        {"a document window's close button", onCloseButton, untouched},
        {"the other text, with the right button",
         [](Frame& f) { Click(f.rightText->viewport(), f.InRightText(), Qt::RightButton); }, untouched},
        {"a document window's caption", onCaption,
         [](Frame& f) {
             EXPECT_EQ(f.left->mdiArea()->activeSubWindow(), f.right);
             const QWidget* keys = QApplication::focusWidget();
             EXPECT_TRUE(keys == f.right || f.right->isAncestorOf(keys));
             EXPECT_TRUE(f.right->isVisible());
         }},
        {"a tree's item", onLastNode,
         [](Frame& f) {
             EXPECT_EQ(f.tree->currentItem(), f.tree->topLevelItem(2));
             EXPECT_TRUE(f.tree->hasFocus());
         }},
        {"a tab", onSecondTab, [](Frame& f) { EXPECT_EQ(f.tabs->currentIndex(), 1); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Filter filter(true);
        Frame f;
        Clicks right(f.rightText->viewport());
        const QPoint before = f.right->pos();
        if (r.menuFirst) {
            ASSERT_TRUE(f.OpenContext());
        }
        r.click(f);
        EXPECT_TRUE(NoMenu());
        QApplication::processEvents(); // the click goes on, where it goes
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr); // and opens no menu
        while (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        // A window manager gives the keys back to the main window once the
        // menu has gone; the offscreen one leaves them with the menu's window.
        QApplication::setActiveWindow(&f.window);
        EXPECT_EQ(right.presses + right.releases, 0);
        EXPECT_EQ(f.right->pos(), before);
        r.expect(f);
    }
}

TEST(ClickPastMenu, AClickOnAWindowThatAModalDialogBlocksGoesNowhere) {
    Filter filter(true);
    Frame f;
    Clicks left(f.leftText->viewport()), right(f.rightText->viewport());
    QDialog dialog(&f.window);
    auto* choose = new QPushButton(QStringLiteral("Choose"), &dialog);
    auto* menu = new QMenu(choose);
    menu->addAction(QStringLiteral("One"));
    choose->setMenu(menu);
    (new QVBoxLayout(&dialog))->addWidget(choose);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The button's menu runs a loop of its own while it shows: the click on
    // the main window comes from inside it.
    bool shown = false;
    QTimer click;
    click.setInterval(10);
    QObject::connect(&click, &QTimer::timeout, [&] {
        if (menu->isVisible()) {
            shown = true;
            click.stop();
            Click(f.rightText->viewport(), f.InRightText());
        }
    });
    click.start();
    Click(choose);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(NoMenu());
    QApplication::processEvents();
    EXPECT_EQ(left.presses + right.presses, 0);
    EXPECT_EQ(f.left->mdiArea()->activeSubWindow(), f.left);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
