#include "clsClickPastMenu.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QWindow>

namespace {
// Whether a menu (or any other pop-up) on view lies under the point.
bool InPopup(const QPoint& global) {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Popup && w->frameGeometry().contains(global))
            return true;
    return false;
}

// Whether a point of a document window's own (its title bar or its frame,
// in its coordinates) is on the caption of its title, not on one of the
// title's buttons: the title bar is laid out as the window lays it out.
bool OnCaption(const QMdiSubWindow* window, const QPoint& at) {
    const QStyle* style = window->style();
    QStyleOptionTitleBar title;
    title.initFrom(window);
    title.subControls = QStyle::SC_All;
    title.titleBarFlags = window->windowFlags();
    title.titleBarState = window->windowState();
    const QMdiArea* area = window->mdiArea();
    if (area && area->activeSubWindow() == window) {
        title.state |= QStyle::State_Active;
        title.titleBarState |= QStyle::State_Active;
    } else {
        title.state &= ~QStyle::State_Active;
    }
    const bool bordered = !(window->windowFlags() & Qt::FramelessWindowHint);
    const int border = bordered ? 4 : 0;
    int height = style->pixelMetric(QStyle::PM_TitleBarHeight, &title, window);
    if (bordered)
        height += window->isMinimized() ? 8 : 4;
    height -= window->isMinimized() ? 2 * border : border;
    title.rect = QRect(border, border, window->width() - 2 * border, height);
    title.text = window->windowTitle();
    title.fontMetrics = window->fontMetrics();
    return title.rect.contains(at) &&
           style->hitTestComplexControl(QStyle::CC_TitleBar, &title, at, window) == QStyle::SC_TitleBarLabel;
}
} // namespace

clsClickPastMenu::clsClickPastMenu() : clsClickPastMenu(QGuiApplication::platformName() == u"xcb") {}

clsClickPastMenu::clsClickPastMenu(bool passOn) : m_passOn(passOn) {}

clsClickPastMenu::eLanding clsClickPastMenu::LandingAt(QWidget* under, const QPoint& global) {
    if (!under)
        return eLanding::Nothing;
    // A button, a bar or a scroll bar, or a part of one, does something of its own.
    for (const QWidget* w = under; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QToolBar*>(w) ||
            qobject_cast<const QMenuBar*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
            qobject_cast<const QHeaderView*>(w) || qobject_cast<const QComboBox*>(w))
            return eLanding::Nothing;
        if (w->isWindow())
            break;
    }
    if (qobject_cast<const QTabBar*>(under) || qobject_cast<const QLineEdit*>(under))
        return eLanding::Control;
    // A text's or a list's own surface: the viewport of its scroll area.
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(under->parentWidget());
        area && area->viewport() == under &&
        (qobject_cast<const QAbstractItemView*>(area) || qobject_cast<const QTextEdit*>(area) ||
         qobject_cast<const QPlainTextEdit*>(area)))
        return eLanding::Control;
    if (const auto* window = qobject_cast<const QMdiSubWindow*>(under);
        window && OnCaption(window, window->mapFromGlobal(global)))
        return eLanding::Title;
    return eLanding::Nothing;
}

bool clsClickPastMenu::eventFilter(QObject* watched, QEvent* event) {
    if (!m_passOn)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A release that never came (it went to another program) waits no longer.
        if (m_click == eClick::Dropped && event->spontaneous() && watched->isWindowType())
            m_click = eClick::None;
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
        if (m_click == eClick::Dropped) {
            m_click = eClick::None;
            return true;
        }
        if (m_click == eClick::Closing) {
            m_released = true;
            m_release = {release->globalPosition(), release->buttons(), release->timestamp()};
            if (watched == m_menuWindow)
                return false;
            // Under the pointer it would come before the press goes on: it
            // waits, and goes where it was sent if Qt kept the press.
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

void clsClickPastMenu::PassOn() {
    if (m_click != eClick::Closing)
        return;
    m_click = eClick::None;
    // The menu stayed, another took its place, or Qt kept the press: its
    // release goes where it was sent.
    if (m_kept || (m_menu && m_menu->isVisible()) || QApplication::activePopupWidget()) {
        if (m_releaseHeldFor)
            Send(m_releaseHeldFor, QEvent::MouseButtonRelease, m_release);
        return;
    }
    QWidget* under = QApplication::widgetAt(m_press.global.toPoint());
    QWidget* window = under ? under->window() : nullptr;
    const QWidget* modal = QApplication::activeModalWidget();
    const eLanding landing = !window || (modal && modal != window) || m_button != Qt::LeftButton
                                 ? eLanding::Nothing
                                 : LandingAt(under, m_press.global.toPoint());
    m_window = landing == eLanding::Control ? window->windowHandle() : nullptr;
    if (landing == eLanding::Nothing || (landing == eLanding::Control && !m_window)) {
        // Only the menu closes: the release goes nowhere either.
        if (!m_released)
            m_click = eClick::Dropped;
        return;
    }
    if (!window->isActiveWindow())
        window->activateWindow();
    if (landing == eLanding::Title) {
        auto* document = static_cast<QMdiSubWindow*>(under);
        if (QMdiArea* area = document->mdiArea())
            area->setActiveSubWindow(document);
        if (!m_released)
            m_click = eClick::Dropped;
        return;
    }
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
