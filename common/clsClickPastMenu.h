#pragma once
// A click outside an open menu closes the menu and goes on to what it landed
// on. Qt passes such a click on by itself on most window systems, but on X11
// it keeps it for the menu: a click
// in an editor's text while a menu was open (one that a letter opened, typed
// while the menu bar held the keys) only closed the menu, and the keys went
// back to the control the menu bar had taken them from, not to the editor
// clicked. A click on the menu bar, or on the button that opened the menu,
// still only closes it, as Qt decides; a click on a window that a modal
// dialog blocks goes nowhere. The program's state installs one on the
// application for its whole life.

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

private:
    // Where a mouse event was, with the buttons down after it.
    struct Point {
        QPointF global;
        Qt::MouseButtons buttons;
        quint64 time = 0;
    };
    // Once Qt has handled the press that closed the menu.
    void PassOn();
    // The window the press goes on to; none when it does not.
    QWidget* Target() const;
    // A press or release of the click's button, as the window system gives it to the window.
    void Send(QWindow* to, QEvent::Type type, const Point& at);

    enum class eClick {
        None,
        Closing, // a press outside the menu is being handled
        Passed,  // its press has gone to the window under it, its release not yet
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
