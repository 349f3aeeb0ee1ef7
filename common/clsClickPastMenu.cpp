#include "clsClickPastMenu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

namespace {
// Whether a menu (or any other pop-up) on view lies under the point.
bool InPopup(const QPoint& global) {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Popup && w->frameGeometry().contains(global))
            return true;
    return false;
}
} // namespace

clsClickPastMenu::clsClickPastMenu() : clsClickPastMenu(QGuiApplication::platformName() == u"xcb") {}

clsClickPastMenu::clsClickPastMenu(bool passOn) : m_passOn(passOn) {}

bool clsClickPastMenu::eventFilter(QObject* watched, QEvent* event) {
    if (!m_passOn)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The window system's press, which Qt hands to the menu on view
        // wherever it lands.
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || !event->spontaneous() || menu != QApplication::activePopupWidget())
            break;
        const auto* press = static_cast<const QMouseEvent*>(event);
        if (InPopup(press->globalPosition().toPoint()))
            break;
        m_click = eClick::Closing;
        m_menu = menu;
        m_menuWindow = menu->windowHandle();
        m_press = {press->globalPosition(), press->buttons(), press->timestamp()};
        m_button = press->button();
        m_modifiers = press->modifiers();
        m_kept = false;
        m_released = false;
        m_releaseHeldFor = nullptr;
        QMetaObject::invokeMethod(this, &clsClickPastMenu::PassOn, Qt::QueuedConnection);
        break;
    }
    case QEvent::Hide:
        // A press on the menu bar or on the menu's own button is marked as
        // one not to pass on before the menu goes.
        if (m_click == eClick::Closing && watched == m_menu)
            m_kept = m_menu->testAttribute(Qt::WA_NoMouseReplay);
        break;
    case QEvent::MouseButtonRelease: {
        // Its release goes to the menu's window, which held the pointer when
        // the press came, or to the window under the pointer.
        const auto* release = static_cast<const QMouseEvent*>(event);
        if (m_click == eClick::None || !watched->isWindowType() || !event->spontaneous() ||
            release->button() != m_button)
            break;
        if (m_click == eClick::Closing) {
            m_released = true;
            m_release = {release->globalPosition(), release->buttons(), release->timestamp()};
            if (watched == m_menuWindow)
                return false;
            // Under the pointer it would come before the press goes on: it
            // waits, and goes where it was sent if the press does not.
            m_releaseHeldFor = static_cast<QWindow*>(watched);
            return true;
        }
        if (watched == m_menuWindow)
            Send(m_window, QEvent::MouseButtonRelease,
                 {release->globalPosition(), release->buttons(), release->timestamp()});
        m_click = eClick::None; // elsewhere the window the press went on to has it
        break;
    }
    default:
        break;
    }
    return false;
}

QWidget* clsClickPastMenu::Target() const {
    // The menu stayed, another took its place, or Qt kept the press.
    if (m_kept || (m_menu && m_menu->isVisible()) || QApplication::activePopupWidget())
        return nullptr;
    QWidget* under = QApplication::widgetAt(m_press.global.toPoint());
    if (!under)
        return nullptr;
    QWidget* window = under->window();
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return nullptr;
    return window;
}

void clsClickPastMenu::PassOn() {
    if (m_click != eClick::Closing)
        return;
    m_click = eClick::None;
    QWidget* window = Target();
    m_window = window ? window->windowHandle() : nullptr;
    if (!m_window) {
        if (m_releaseHeldFor)
            Send(m_releaseHeldFor, QEvent::MouseButtonRelease, m_release);
        return;
    }
    if (!window->isActiveWindow())
        window->activateWindow();
    Send(m_window, QEvent::MouseButtonPress, m_press);
    if (m_released)
        Send(m_window, QEvent::MouseButtonRelease, m_release);
    else
        m_click = eClick::Passed;
}

void clsClickPastMenu::Send(QWindow* to, QEvent::Type type, const Point& at) {
    if (!to)
        return;
    // The window hands it to the widget under the point, giving that the
    // focus as a click does.
    const QPointF local = to->mapFromGlobal(at.global);
    QMouseEvent e(type, local, local, at.global, m_button, at.buttons, m_modifiers);
    e.setTimestamp(at.time);
    QCoreApplication::sendEvent(to, &e);
}
