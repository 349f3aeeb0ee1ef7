#include "clsPulse.h"

#include "clsHeapRest.h"
#include "clsInterrupt.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#include <chrono>
#include <exception>
#include <future>
#include <thread>

namespace {
constexpr qint64 kIntervalMs = 100;
constexpr auto kWatch = std::chrono::milliseconds(5);   // how often RunAside looks in on its work
bool s_beating = false;
std::function<bool(const QEvent*)> s_ownInput;   // of the innermost closable work

QElapsedTimer& LastBeat() {
    static QElapsedTimer last;
    return last;
}

// What the user's hands send: dropped while closable work beats. A shortcut
// is taken by the filter before it can fire. A modal window that comes up
// meanwhile (a message) takes its input as ever.
class DropInput : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (QGuiApplication::modalWindow() != m_modal || (s_ownInput && s_ownInput(event)))
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

private:
    const QWindow* m_modal = QGuiApplication::modalWindow();
};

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
        if (s_closable > 0) {
            DropInput drop;
            QCoreApplication* app = QCoreApplication::instance();
            app->installEventFilter(&drop);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            app->removeEventFilter(&drop);
        } else {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // The events served may have asked for the close.
    clsInterrupt::Check();
}

void clsPulse::Restart() { LastBeat().invalidate(); }

int clsPulse::s_workInHand = 0;
int clsPulse::s_closable = 0;

clsPulse::ClosableWork::ClosableWork() : m_before(s_ownInput) { ++s_closable; }

clsPulse::ClosableWork::ClosableWork(std::function<bool(const QEvent*)> ownInput) : m_before(s_ownInput) {
    s_ownInput = std::move(ownInput);
    ++s_closable;
}

clsPulse::ClosableWork::~ClosableWork() {
    --s_closable;
    s_ownInput = std::move(m_before);
}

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
    // What the thread freed goes back to the system once the program rests.
    clsHeapRest::WorkDone();
    done.get();   // rethrows what the work threw
}
