#include "clsTypeAhead.h"

#include "clsPulse.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// Marks a key sent again, in the event's padding byte, which the X server
// hands back as it was sent.
constexpr uint8_t kSentAgain = 0x51;
constexpr int kGiveUpMs = 1000;
// Keys that Qt takes without handing them on (an input method, say) must not
// pile up.
constexpr size_t kMostPending = 1024;

xcb_connection_t* Connection(void* c) { return static_cast<xcb_connection_t*>(c); }

// A noted key as the X event it is (copied: the bytes need not be aligned for it).
xcb_key_press_event_t Key(const std::array<unsigned char, 32>& raw) {
    xcb_key_press_event_t key;
    static_assert(sizeof key == 32);
    std::memcpy(&key, raw.data(), sizeof key);
    return key;
}

// Whether the modal dialog that is up, or a window of its own, has the focus.
bool DialogHasFocus() {
    const QWidget* modal = QApplication::activeModalWidget();
    const QWindow* dialog = modal ? modal->windowHandle() : nullptr;
    for (const QWindow* w = QGuiApplication::focusWindow(); dialog && w; w = w->transientParent())
        if (w == dialog)
            return true;
    return false;
}

// A message box takes only keys pressed once it is on view
// (clsMsgBoxKeys): none is kept for it, nor sent to it again.
bool MessageBoxUp() { return qobject_cast<const QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }
} // namespace

clsTypeAhead::clsTypeAhead() {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection)
        return;
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(kGiveUpMs);
    connect(&m_giveUp, &QTimer::timeout, this, [this] {
        m_dropped.clear();
        m_opening = false;
        m_holding = false;
        m_inFlight = 0;
        SendAll(m_held);
    });
    connect(gui, &QGuiApplication::focusWindowChanged, this, [this] { FocusMoved(); });
    gui->installNativeEventFilter(this);
    gui->installEventFilter(this);
}

clsTypeAhead::~clsTypeAhead() {
    if (!m_connection)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    QCoreApplication::instance()->removeEventFilter(this);
}

bool clsTypeAhead::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_FOCUS_IN) {
        // A dialog that has just opened takes the focus while keys are still on
        // their way, or were dropped: the keys after this one wait until it is
        // known which.
        if (m_opening && QApplication::activeModalWidget() && (!m_pending.empty() || !m_dropped.empty())) {
            m_holding = true;
            m_giveUp.start();
        }
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if ((event->response_type & 0x80) && key->pad0 == kSentAgain) {
        if (m_inFlight > 0)
            --m_inFlight;
        return false;   // back from the server: Qt takes it now
    }
    // Typed while the busy pointer showed: it is dropped when it comes, and
    // is gone for good, not kept for the window that comes next.
    if (clsPulse::DropsInput(key->time))
        return false;
    KeyEvent copy;
    std::memcpy(copy.data(), key, copy.size());
    if (m_holding) {
        m_held.push_back(copy);
        return true;
    }
    // Behind the keys sent again, not before them.
    if (m_inFlight > 0 && Send(copy)) {
        xcb_flush(Connection(m_connection));
        return true;
    }
    m_pending.push_back(copy);
    if (m_pending.size() > kMostPending)
        m_pending.pop_front();
    return false;
}

bool clsTypeAhead::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (event->spontaneous()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            m_lastInput = key->timestamp();
            if (!m_pending.empty())
                HandedOn(event->type() != QEvent::KeyRelease, key->nativeScanCode(), key->timestamp());
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (event->spontaneous())
            m_lastInput = static_cast<const QInputEvent*>(event)->timestamp();
        break;
    case QEvent::WindowBlocked:
        DialogOpens();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void clsTypeAhead::DialogOpens() {
    // Keys typed before whatever opened the dialog, that Qt took without
    // handing them on, were not typed for it.
    m_dropped.clear();
    if (MessageBoxUp()) {
        m_pending.clear();
        m_opening = false;
        return;
    }
    std::erase_if(m_pending, [this](const KeyEvent& k) { return Key(k).time < m_lastInput; });
    // Only until it takes the focus: a key dropped later, typed at a window
    // the dialog blocks, is not sent to it.
    m_opening = true;
    m_giveUp.start();
}

void clsTypeAhead::HandedOn(bool press, quint32 code, quint64 time) {
    const uint8_t type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const xcb_key_press_event_t k = Key(m_pending[i]);
        if ((k.response_type & 0x7f) == type && k.detail == code && k.time == time) {
            // Qt hands keys on in the order X gave them: the ones before were
            // dropped, or taken by an input method.
            if (m_opening)
                m_dropped.insert(m_dropped.end(), m_pending.begin(), m_pending.begin() + static_cast<long>(i));
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(i) + 1);
            return;
        }
    }
}

void clsTypeAhead::FocusMoved() {
    if (!m_holding) {
        if (!DialogHasFocus())
            return;
        if (m_opening && (!m_pending.empty() || !m_dropped.empty())) {
            // The dialog has the focus before X told of it (the window manager's
            // word can come first): keys given to Qt so far may still be on
            // their way to it. From now on keys wait; once Qt has worked
            // through the ones before, those not handed on were dropped.
            m_holding = true;
            m_giveUp.start();
            QTimer::singleShot(0, this, [this] {
                if (m_holding)
                    Release();
            });
            return;
        }
        m_opening = false;
        m_dropped.clear();
        return;
    }
    Release();
}

void clsTypeAhead::Release() {
    // Every key given to Qt before the focus moved has been dealt with by now:
    // the ones not handed on were dropped.
    m_dropped.insert(m_dropped.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    m_holding = false;
    m_opening = false;
    m_giveUp.stop();
    if (DialogHasFocus() && !MessageBoxUp())
        SendAll(m_dropped);
    m_dropped.clear();
    SendAll(m_held);
}

void clsTypeAhead::SendAll(std::deque<KeyEvent>& keys) {
    for (const KeyEvent& k : keys)
        Send(k);
    keys.clear();
    xcb_flush(Connection(m_connection));
}

bool clsTypeAhead::Send(const KeyEvent& raw) {
    // To the window that has the focus now: Qt gives a key to that window
    // whichever window the event names.
    const QWindow* to = QGuiApplication::focusWindow();
    if (!to)
        return false;   // no window of the program to type into
    xcb_key_press_event_t key;
    std::memcpy(&key, raw.data(), sizeof key);
    const auto window = static_cast<xcb_window_t>(to->winId());
    key.event = window;
    key.child = XCB_NONE;
    key.pad0 = kSentAgain;
    key.response_type &= 0x7f;
    // No event mask: the server hands the event to the client that made the
    // window, this program, and to no other that listens on it.
    xcb_send_event(Connection(m_connection), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
    ++m_inFlight;
    m_giveUp.start();
    return true;
}
