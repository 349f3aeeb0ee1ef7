#include "clsCloseSignals.h"

#include "Err.h"
#include "UniqueFd.h"
#include "clsInterrupt.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
UniqueFd s_pipeRead, s_pipeWrite;
int s_instances = 0;   // the pipe and the handlers stay while any instance lives
struct sigaction s_before[std::size(kSignals)];

extern "C" void OnCloseSignal(int) {
    const int saved = errno;
    // Long work ends at its next beat, whether or not it serves events there.
    clsInterrupt::Ask();
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(s_pipeWrite.get(), &byte, 1);   // a full pipe already asks to close
    errno = saved;
}
} // namespace

clsCloseSignals::clsCloseSignals(std::function<void()> close, QObject* parent)
    : QObject(parent), m_close(std::move(close)) {
    if (s_instances == 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            const int why = errno;
            Raise(ErrNo::PermissionDenied,
                  QStringLiteral("No pipe for the close signals: %1").arg(QString::fromLocal8Bit(std::strerror(why))));
        }
        s_pipeRead.reset(ends[0]);
        s_pipeWrite.reset(ends[1]);
        struct sigaction action {};
        action.sa_handler = OnCloseSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            ::sigaction(kSignals[i], nullptr, &s_before[i]);
            // What the user started the program to ignore (nohup, trap '' HUP) stays ignored.
            if (s_before[i].sa_handler != SIG_IGN)
                ::sigaction(kSignals[i], &action, nullptr);
        }
    }
    ++s_instances;
    m_notifier = new QSocketNotifier(s_pipeRead.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &clsCloseSignals::Arrived);
}

clsCloseSignals::~clsCloseSignals() {
    delete m_notifier;
    if (--s_instances > 0)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &s_before[i], nullptr);
    s_pipeRead.reset();
    s_pipeWrite.reset();
}

void clsCloseSignals::Arrived() {
    // Another instance (a frame on its way out) may have read the bytes first.
    char bytes[64];
    bool any = false;
    while (::read(s_pipeRead.get(), bytes, sizeof bytes) > 0)
        any = true;
    // A signal while the close request it made still asks (a save prompt) adds nothing.
    if (!any || !m_close || m_closing)
        return;
    const QPointer<clsCloseSignals> self(this);
    m_closing = true;
    m_close();
    if (self)
        m_closing = false;
}
