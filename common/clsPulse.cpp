#include "clsPulse.h"

#include "Err.h"
#include "clsInterrupt.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <thread>

namespace {
constexpr qint64 kIntervalMs = 100;
bool s_beating = false;
// While closable work's beat serves, and the modal window that was up as it
// began: a modal window that comes up meanwhile (a message) takes its input
// as ever.
bool s_dropping = false;
const QWindow* s_modalAtDrop = nullptr;

bool ModalCameUp() { return QGuiApplication::modalWindow() != s_modalAtDrop; }

// On a thread that runs a step aside: the stop of the closable work it runs
// for, handed to it as it starts (none for work that is not closable).
thread_local const std::atomic<bool>* t_stopped = nullptr;

QElapsedTimer& LastBeat() {
    static QElapsedTimer last;
    return last;
}

// How long until the next beat is due.
std::chrono::milliseconds UntilNextBeat() {
    const QElapsedTimer& last = LastBeat();
    if (s_beating || !last.isValid())
        return std::chrono::milliseconds(kIntervalMs);
    return std::chrono::milliseconds(std::clamp<qint64>(kIntervalMs - last.elapsed(), 1, kIntervalMs));
}

// Whether the object lies in the widget: a widget or a shortcut in it, or
// the window system's window it stands in (which hands its input on to the
// widget under it, seen here again).
bool InWidget(const QObject* object, const QWidget* widget) {
    if (!widget)
        return false;
    if (object->isWindowType())
        return object == widget->window()->windowHandle();
    for (; object; object = object->parent())
        if (object == widget)
            return true;
    return false;
}

// What the user's hands send while closable work beats: dropped, but for
// what goes to the work's own widget (its progress); Esc, wherever it is
// pressed, stops the work. A shortcut is taken by the filter before it can
// fire.
class DropInput : public QObject {
public:
    explicit DropInput(clsPulse::ClosableWork& work) : m_work(work) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (ModalCameUp())
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_work.Cancel();
            return true;
        }
        if (InWidget(watched, m_work.OwnWidget()))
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
    clsPulse::ClosableWork& m_work;
};

// A window system, and this its thread.
bool OnGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}
} // namespace

void clsPulse::Beat() {
    // Work on a thread of its own serves no window, but a close asked for,
    // or a stop of the closable work it runs for, ends it there too.
    if (!OnGuiThread()) {
        clsInterrupt::Check();
        if (t_stopped && t_stopped->load())
            Raise(ErrNo::UserInterrupt);
        return;
    }
    if (s_beating)
        return;
    clsInterrupt::Check();
    CheckCancelled();
    QElapsedTimer& last = LastBeat();
    if ((last.isValid() && last.elapsed() < kIntervalMs) || s_workInHand == 0)
        return;
    {
        s_beating = true;
        struct BeatOver {
            QElapsedTimer& last;
            ~BeatOver() {
                s_beating = false;
                s_dropping = false;
                last.start();   // the next beat counts from the end of this one
            }
        } over{last};
        if (s_closable) {
            DropInput drop(*s_closable);
            QCoreApplication* app = QCoreApplication::instance();
            s_modalAtDrop = QGuiApplication::modalWindow();
            s_dropping = true;
            app->installEventFilter(&drop);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            app->removeEventFilter(&drop);
        } else {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // The events served may have asked for the close, or the work's end.
    clsInterrupt::Check();
    CheckCancelled();
}

void clsPulse::CheckCancelled() {
    if (s_closable && s_closable->Cancelled())
        Raise(ErrNo::UserInterrupt);
}

void clsPulse::Restart() { LastBeat().invalidate(); }

int clsPulse::s_workInHand = 0;
clsPulse::ClosableWork* clsPulse::s_closable = nullptr;

clsPulse::ClosableWork::ClosableWork() : m_outer(s_closable) { s_closable = this; }

clsPulse::ClosableWork::~ClosableWork() { s_closable = m_outer; }

bool clsPulse::RunStoppable(const std::function<void()>& step) {
    ClosableWork work;
    try {
        step();
    } catch (const Err& e) {
        if (e.Number() != ErrNo::UserInterrupt || !work.Cancelled() || clsInterrupt::Asked())
            throw;
        return false;
    }
    return true;
}

void clsPulse::WorkBegins() {
    if (s_workInHand++ == 0)
        Restart();
}

void clsPulse::WorkEnds() { --s_workInHand; }

int clsPulse::WorkInHand() { return s_workInHand; }

bool clsPulse::Beating() { return s_beating; }

bool clsPulse::DropsInput() { return s_dropping && !ModalCameUp(); }

void clsPulse::RunAside(const std::function<void()>& work) {
    if (s_workInHand == 0 || !OnGuiThread()) {   // nothing would beat
        work();
        return;
    }
    const std::atomic<bool>* stopped = s_closable ? &s_closable->m_cancelled : nullptr;
    std::packaged_task<void()> task([&work, stopped] {
        t_stopped = stopped;
        work();
    });
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    struct Join {
        std::thread& thread;
        ~Join() { thread.join(); }
    } join{worker};
    std::exception_ptr ended;   // what ended the beats (a close asked for, a stop)
    try {
        // Between beats the thread sleeps until the next is due or the step is done.
        do
            Beat();
        while (done.wait_for(UntilNextBeat()) != std::future_status::ready);
    } catch (...) {
        ended = std::current_exception();
        done.wait();
    }
    done.get();   // rethrows what the work threw, before what ended the beats
    if (ended)
        std::rethrow_exception(ended);
}
