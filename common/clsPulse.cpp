#include "clsPulse.h"

#include "clsInterrupt.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <chrono>
#include <exception>
#include <future>
#include <malloc.h>
#include <thread>

namespace {
constexpr qint64 kIntervalMs = 100;
constexpr auto kWatch = std::chrono::milliseconds(5);   // how often RunAside looks in on its work
bool s_beating = false;

QElapsedTimer& LastBeat() {
    static QElapsedTimer last;
    return last;
}

// A window system, and this its thread.
bool OnGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}
} // namespace

void clsPulse::Beat() {
    // Work on a thread of its own serves no window, but a close asked for
    // ends it there too.
    if (!OnGuiThread()) {
        clsInterrupt::Check();
        return;
    }
    if (s_beating)
        return;
    clsInterrupt::Check();
    QElapsedTimer& last = LastBeat();
    if ((last.isValid() && last.elapsed() < kIntervalMs) || s_workInHand == 0)
        return;
    {
        s_beating = true;
        struct BeatOver {
            QElapsedTimer& last;
            ~BeatOver() {
                s_beating = false;
                last.start();   // the next beat counts from the end of this one
            }
        } over{last};
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The events served may have asked for the close.
    clsInterrupt::Check();
}

void clsPulse::Restart() { LastBeat().invalidate(); }

int clsPulse::s_workInHand = 0;

void clsPulse::WorkBegins() {
    if (s_workInHand++ == 0)
        Restart();
}

void clsPulse::WorkEnds() { --s_workInHand; }

int clsPulse::WorkInHand() { return s_workInHand; }

bool clsPulse::Beating() { return s_beating; }

void clsPulse::RunAside(const std::function<void()>& work) {
    if (s_workInHand == 0 || !OnGuiThread()) {   // nothing would beat
        work();
        return;
    }
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    struct Join {
        std::thread& thread;
        ~Join() { thread.join(); }
    } join{worker};
    do
        Beat();
    while (done.wait_for(kWatch) != std::future_status::ready);
    // What the thread freed would stay with it, apart from what the caller
    // takes next: it goes back to the system.
    malloc_trim(0);
    done.get();   // rethrows what the work threw
}
