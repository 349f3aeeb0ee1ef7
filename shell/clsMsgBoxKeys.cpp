#include "clsMsgBoxKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {
constexpr char kAtomName[] = "_QUILLMAKER_ON_VIEW";

xcb_connection_t* Connection(void* c) { return static_cast<xcb_connection_t*>(c); }

// The window of the message box that shows as the object, if it is one.
QWindow* MessageBoxWindow(QObject* object) {
    auto* box = qobject_cast<QMessageBox*>(object);
    return box && box->isWindow() ? box->windowHandle() : nullptr;
}
} // namespace

clsMsgBoxKeys::clsMsgBoxKeys() {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return;
    // Never mapped, and no window manager's: it only tells the time.
    const xcb_window_t clock = xcb_generate_id(c);
    const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    const xcb_void_cookie_t made =
        xcb_create_window_checked(c, 0, clock, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                  XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const xcb_intern_atom_cookie_t named = xcb_intern_atom(c, 0, sizeof kAtomName - 1, kAtomName);
    // A box whose time never comes would take no key at all: without the
    // window, the boxes take every key as before.
    xcb_generic_error_t* error = xcb_request_check(c, made);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, named, nullptr);
    const bool ready = !error && atom;
    if (ready)
        m_atom = atom->atom;
    std::free(error);
    std::free(atom);
    if (!ready)
        return;
    m_connection = c;
    m_clock = clock;
    gui->installNativeEventFilter(this);
    gui->installEventFilter(this);
}

clsMsgBoxKeys::~clsMsgBoxKeys() {
    if (!m_connection)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    QCoreApplication::instance()->removeEventFilter(this);
    xcb_destroy_window(Connection(m_connection), m_clock);
    xcb_flush(Connection(m_connection));
}

bool clsMsgBoxKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window != m_clock)
        return false;
    // The server answers in the order asked.
    ++m_answered;
    for (Box& box : m_boxes)
        if (box.asked == m_answered) {
            box.known = true;
            box.shown = notify->time;
        }
    return true;   // the window is this class's alone
}

bool clsMsgBoxKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        // Shown again, a box is new to the user again.
        if (QWindow* window = MessageBoxWindow(watched)) {
            std::erase_if(m_boxes, [window](const Box& b) { return !b.window || b.window == window; });
            m_boxes.push_back({window});
        }
        break;
    case QEvent::Hide:
        if (QWindow* window = MessageBoxWindow(watched))
            std::erase_if(m_boxes, [window](const Box& b) { return !b.window || b.window == window; });
        break;
    case QEvent::Expose:
        if (watched->isWindowType() && static_cast<QWindow*>(watched)->isExposed())
            if (Box* box = BoxOf(watched); box && box->asked == 0) {
                // Any key the server stamps before this change was pressed
                // before the box was on view.
                box->asked = ++m_askedCount;
                xcb_change_property(Connection(m_connection), XCB_PROP_MODE_APPEND, m_clock, m_atom,
                                    XCB_ATOM_INTEGER, 32, 0, nullptr);
                xcb_flush(Connection(m_connection));
            }
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The window system's keys only, those sent again by clsTypeAhead
        // among them (they keep the time they were pressed at).
        if (event->spontaneous())
            if (const Box* box = BoxOf(watched);
                box && Before(*box, static_cast<quint32>(static_cast<QKeyEvent*>(event)->timestamp()))) {
                // Taken, so that no shortcut fires for it either.
                event->accept();
                return true;
            }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

clsMsgBoxKeys::Box* clsMsgBoxKeys::BoxOf(QObject* object) {
    if (m_boxes.empty())
        return nullptr;
    QWindow* window = nullptr;
    if (object->isWindowType())
        window = static_cast<QWindow*>(object);
    else if (object->isWidgetType())
        window = static_cast<QWidget*>(object)->window()->windowHandle();
    if (!window)
        return nullptr;
    const auto found = std::find_if(m_boxes.begin(), m_boxes.end(), [window](const Box& b) { return b.window == window; });
    return found == m_boxes.end() ? nullptr : &*found;
}

bool clsMsgBoxKeys::Before(const Box& box, quint32 time) {
    // X times wrap around after 49 days: the difference tells which came first.
    return !box.known || static_cast<qint32>(time - box.shown) < 0;
}
