// A click outside an open menu closes it and goes on to what it landed on: a
// click in the text of a window that is not the active one activates that
// window and takes the keys, the caret where the click was. A click on the
// menu bar or on the menu's own button only closes the menu, one inside the
// menu takes its entry, and one on a window a modal dialog blocks goes
// nowhere. The window system is Qt's offscreen one, which, as X11 does,
// keeps such a click for the menu by itself.
#include "clsClickPastMenu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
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
// own, and two texts side by side in the documents area, the left one active.
struct Frame {
    QMainWindow window;
    QMenu* file = nullptr;
    QAction* save = nullptr;
    QToolButton* button = nullptr;
    QMenu* buttonMenu = nullptr;
    QMdiSubWindow* left = nullptr;
    QMdiSubWindow* right = nullptr;
    QTextEdit* leftText = nullptr;
    QTextEdit* rightText = nullptr;
    int saved = 0;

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
        window.addToolBar(QStringLiteral("Standard"))->addWidget(button);
        auto* area = new QMdiArea;
        window.setCentralWidget(area);
        leftText = new QTextEdit;
        rightText = new QTextEdit;
        for (QTextEdit* t : {leftText, rightText})
            t->setPlainText(QStringLiteral("first line\nsecond line\nthird line"));
        left = area->addSubWindow(leftText);
        right = area->addSubWindow(rightText);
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
};

// A press, release or click at a point of a widget, as the window system
// sends it: to the widget's window, which hands it on (to the menu on view,
// wherever the point is).
void Mouse(QTest::MouseAction action, QWidget* w, QPoint at) {
    QWidget* window = w->window();
    QTest::mouseEvent(action, window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, at));
}
void Click(QWidget* w, QPoint at) {
    Mouse(QTest::MouseClick, w, at);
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
