#pragma once
// A click outside an open menu closes the menu. On X11 Qt keeps such a click
// for the menu, as the desktops do; this passes the left button's click on
// where a click only places the caret, selects or activates: into a text, a
// list or tree, or a tab strip its press and release go to the window under
// the pointer, which activates that window and gives the control the keys; on
// a document window's title it activates that window. Anywhere else (a
// toolbar button, the menu bar, the buttons of a title, any other control)
// and with any other button it only closes the menu, so that a click meant to
// close a menu never runs a command. Qt itself hands a click on the menu bar
// to the bar whose menu is open, and one on the button that opened the menu
// to that button; a click on a window that a modal dialog blocks goes
// nowhere. The program's state installs one on the application for its
// whole life.

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QMenu;
class QWidget;
class QWindow;

class clsClickPastMenu : public QObject {
public:
    // Passes clicks on where the window system keeps them for the menu (X11).
    clsClickPastMenu();
    // `passOn` false leaves every click as Qt delivers it.
    explicit clsClickPastMenu(bool passOn);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // What a click that closed a menu does where it lands.
    enum class eLanding {
        Nothing, // it only closed the menu
        Control, // it goes on to the control, which places the caret, selects or shows a tab
        Title,   // it activates the document window whose title it is on
    };
    // For the widget under a point of the screen.
    static eLanding LandingAt(QWidget* under, const QPoint& global);

private:
    // Where a mouse event was, with the buttons down after it.
    struct Point {
        QPointF global;
        Qt::MouseButtons buttons;
        quint64 time = 0;
    };
    // Once Qt has handled the press that closed the menu.
    void PassOn();
    // A press or release of the click's button, as the window system gives it to the window.
    void Send(QWindow* to, QEvent::Type type, const Point& at);

    enum class eClick {
        None,
        Closing, // a press outside the menu is being handled
        Passed,  // its press has gone to the window under it, its release not yet
        Dropped, // its press went nowhere, and its release, still to come, goes nowhere either
    };
    const bool m_passOn;
    eClick m_click = eClick::None;
    QPointer<QMenu> m_menu;
    QPointer<QWindow> m_menuWindow;
    QPointer<QWindow> m_window; // the window the press went on to
    Point m_press;
    Qt::MouseButton m_button = Qt::NoButton;
    Qt::KeyboardModifiers m_modifiers;
    bool m_kept = false;     // Qt kept the press for the menu bar or the menu's button
    bool m_released = false; // its release came before the press went on
    Point m_release;
    QPointer<QWindow> m_releaseHeldFor; // the window a release held back was sent to
};
