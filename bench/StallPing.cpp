// stall-ping: asks a program's window, from outside, whether it answers, as a
// window manager does to find a hung window (_NET_WM_PING), over and over.
//
//   stall-ping PID TITLE-PREFIX
//
// It waits for the top-level window of process PID whose title begins with
// TITLE-PREFIX, then sends it one ping at a time and, for each, prints
//   SENT-NS REPLY-NS
// (CLOCK_MONOTONIC nanoseconds) on its own line as the answer comes. A ping
// the window does not answer is a stall that lasts until it does. It ends
// when the window goes, when standard input closes or on SIGTERM; a ping
// left unanswered then is printed with REPLY-NS -1.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_stop = 0;

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
                                     &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

struct Atoms {
    xcb_atom_t pid, name, utf8, protocols, ping;
};

bool PropertyHolds(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                   std::vector<uint8_t>& value) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr), &std::free);
    if (!r || r->type == XCB_ATOM_NONE)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(xcb_get_property_value(r.get()));
    value.assign(bytes, bytes + xcb_get_property_value_length(r.get()));
    return true;
}

// The process's window with that title that takes pings, among the root's
// children and theirs (a window manager puts a frame around each window).
xcb_window_t FindWindow(xcb_connection_t* c, xcb_window_t parent, uint32_t pid, const std::string& prefix,
                        const Atoms& a, int depth) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr), &std::free);
    if (!tree)
        return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < n; ++i) {
        const xcb_window_t w = children[i];
        std::vector<uint8_t> value;
        if (PropertyHolds(c, w, a.pid, XCB_ATOM_CARDINAL, value) && value.size() == 4) {
            uint32_t owner = 0;
            std::memcpy(&owner, value.data(), 4);
            std::vector<uint8_t> title, protocols;
            if (owner == pid && PropertyHolds(c, w, a.name, a.utf8, title) &&
                std::string(title.begin(), title.end()).rfind(prefix, 0) == 0 &&
                PropertyHolds(c, w, a.protocols, XCB_ATOM_ATOM, protocols)) {
                for (size_t k = 0; k + 4 <= protocols.size(); k += 4) {
                    xcb_atom_t p = 0;
                    std::memcpy(&p, protocols.data() + k, 4);
                    if (p == a.ping)
                        return w;
                }
            }
        }
        if (depth > 0)
            if (const xcb_window_t found = FindWindow(c, w, pid, prefix, a, depth - 1); found != XCB_WINDOW_NONE)
                return found;
    }
    return XCB_WINDOW_NONE;
}

bool StdinClosed() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    char buffer[64];
    return read(STDIN_FILENO, buffer, sizeof buffer) <= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stall-ping PID TITLE-PREFIX\n");
        return 2;
    }
    const uint32_t pid = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::string prefix = argv[2];
    signal(SIGTERM, [](int) { g_stop = 1; });
    signal(SIGPIPE, SIG_IGN);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "stall-ping: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const Atoms a{Atom(c, "_NET_WM_PID"), Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), Atom(c, "WM_PROTOCOLS"),
                  Atom(c, "_NET_WM_PING")};

    // The answer goes to the root window, to whoever listens there for its
    // structure (the window manager takes what redirects it).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

    xcb_window_t target = XCB_WINDOW_NONE;
    while (!g_stop && !StdinClosed() && (target = FindWindow(c, root, pid, prefix, a, 1)) == XCB_WINDOW_NONE)
        usleep(1000);
    if (target == XCB_WINDOW_NONE)
        return 1;
    // Its going ends the pings.
    const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, target, XCB_CW_EVENT_MASK, &structure);
    xcb_flush(c);

    const int fd = xcb_get_file_descriptor(c);
    uint32_t serial = 0;
    bool gone = false;
    while (!g_stop && !gone && !StdinClosed()) {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = target;
        ping.type = a.protocols;
        ping.data.data32[0] = a.ping;
        ping.data.data32[1] = ++serial;   // stands in the time stamp's place, as the answer returns it
        ping.data.data32[2] = target;
        const int64_t sent = Now();
        xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(c);
        int64_t answered = -1;
        while (answered < 0 && !g_stop && !gone) {
            pollfd p[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
            if (poll(p, 2, 100) < 0)
                continue;
            if (p[1].revents && StdinClosed())
                break;
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const uint8_t kind = e->response_type & 0x7f;
                if (kind == XCB_CLIENT_MESSAGE) {
                    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
                    if (m->window == root && m->type == a.protocols && m->data.data32[0] == a.ping &&
                        m->data.data32[1] == serial)
                        answered = Now();
                } else if (kind == XCB_DESTROY_NOTIFY &&
                           reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window == target) {
                    gone = true;
                }
                std::free(e);
            }
            if (xcb_connection_has_error(c))
                gone = true;
        }
        std::printf("%lld %lld\n", static_cast<long long>(sent), static_cast<long long>(answered));
        std::fflush(stdout);
        if (answered < 0)
            break;
        usleep(10000);   // a ping every hundredth of a second: short beside a stall, light for the program
    }
    xcb_disconnect(c);
    return 0;
}
