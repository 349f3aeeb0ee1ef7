/*
 * Learns the X server's clock by making an empty change to a property and taking the time stamp
 * from the notice the server sends back. The constructor opens a second connection, makes a window
 * on it, has SameServer prove that both connections reach one server, and only then hands itself
 * to clsPulse as its clock. On any earlier exit m_connection is null, and then WindowSystemTime
 * gives none and the destructor does nothing.
 */
#include "clsServerTime.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace {
constexpr char kAtomName[] = "_QUILLMAKER_SERVER_TIME";
constexpr int kAnswerMs = 2000;

xcb_connection_t* Connection(void* c) { return static_cast<xcb_connection_t*>(c); }

// A reply or an error of xcb's, freed with free().
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> Owned(T* p) { return Reply<T>(p, &std::free); }

// Creates the name if the server lacks it (the 0 argument); sizeof less 1 leaves out the closing
// zero byte. Atom numbers hold within one server only, so SameServer asks again on the program's
// connection.
xcb_atom_t Atom(xcb_connection_t* c) {
    const auto reply = Owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kAtomName - 1, kAtomName), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
} // namespace

clsServerTime::clsServerTime() {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    // Even a failed xcb_connect returns an object that must be given back with xcb_disconnect.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t atom = Atom(c);
    if (!screen || atom == XCB_ATOM_NONE) {
        xcb_disconnect(c);
        return;
    }
    // Never mapped, and no window manager's: it only tells the time.
    const xcb_window_t window = xcb_generate_id(c);
    // The values must stand in the order of their mask bits: override-redirect first, then the
    // event mask. Without the latter no PropertyNotify would arrive.
    const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    const auto error = Owned(xcb_request_check(
        c, xcb_create_window_checked(c, 0, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                     XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values)));
    if (error) {
        xcb_disconnect(c);
        return;
    }
    // Set before SameServer, which works through these members.
    m_connection = c;
    m_window = window;
    m_atom = atom;
    if (!SameServer(x11->connection())) {
        xcb_disconnect(c);
        m_connection = nullptr;
        return;
    }
    clsPulse::SetClock(this);
}

clsServerTime::~clsServerTime() {
    if (!m_connection)
        return;
    // The pulse lets go of the clock before its connection closes.
    clsPulse::SetClock(nullptr);
    xcb_disconnect(Connection(m_connection));
}

bool clsServerTime::SameServer(void* programs) const {
    xcb_connection_t* c = Connection(m_connection);
    std::array<quint32, 4> mark;
    QRandomGenerator::system()->fillRange(mark.data(), mark.size());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, m_atom, XCB_ATOM_INTEGER, 32, mark.size(), mark.data());
    // Seen by the server before the program's connection asks.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_connection_t* p = Connection(programs);
    const xcb_atom_t atom = Atom(p);
    const auto read =
        Owned(xcb_get_property_reply(p, xcb_get_property(p, 0, m_window, atom, XCB_ATOM_INTEGER, 0, mark.size()), nullptr));
    // Four 32-bit items were written, so a match is 16 bytes long and equal to the random mark.
    const bool same = read && read->format == 32 && xcb_get_property_value_length(read.get()) == int(sizeof mark) &&
        std::memcmp(xcb_get_property_value(read.get()), mark.data(), sizeof mark) == 0;
    // The property changes that tell the time come after this one's notice.
    while (xcb_generic_event_t* e = xcb_poll_for_event(c))
        free(e);
    return same;
}

std::optional<quint32> clsServerTime::WindowSystemTime() {
    if (!m_connection)
        return std::nullopt;
    xcb_connection_t* c = Connection(m_connection);
    // Appending no items leaves the value as it is, yet the server still sends the notice.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, m_window, m_atom, XCB_ATOM_INTEGER, 32, 0, nullptr);
    if (xcb_flush(c) <= 0)
        return std::nullopt;
    const qint64 asked = Now();
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const auto event = Owned(e);
            if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (notify->window == m_window && notify->atom == m_atom)
                return notify->time;
        }
        // The queue is emptied before each wait, as xcb may already have read the answer and poll
        // would not see it. Other events only use up time: after 1500 ms, 500 are left.
        const qint64 left = kAnswerMs - (Now() - asked);
        if (left <= 0 || xcb_connection_has_error(c))
            return std::nullopt;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
}
