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

#include <chrono>
#include <exception>
#include <future>
#include <thread>

namespace {
constexpr qint64 kIntervalMs = 100;
constexpr auto kWatch = std::chrono::milliseconds(5);   // how often RunAside looks in on its work
bool s_beating = false;
class DropInput;
const DropInput* s_dropping = nullptr;   // the filter of the closable beat that serves events now

QElapsedTimer& LastBeat() {
    static QElapsedTimer last;
    return last;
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

// What the user's hands send: dropped while closable work beats, but for
// what goes to the work's own widget (its progress); Esc stops the work. A shortcut is
// taken by the filter before it can fire. A modal window that comes up
// meanwhile (a message) takes its input as ever.
class DropInput : public QObject {
public:
    explicit DropInput(clsPulse::ClosableWork& work) : m_work(work) {}
    // Not once a modal window has come up meanwhile: that takes its input.
    bool Drops() const { return QGuiApplication::modalWindow() == m_modal; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (QGuiApplication::modalWindow() != m_modal || InWidget(watched, m_work.OwnWidget()) ||
            m_work.OwnInput(event))
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                m_work.Cancel();
            return true;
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
    const QWindow* m_modal = QGuiApplication::modalWindow();
};

// A window system, and this its thread.
bool OnGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}
} // namespace

void clsPulse::Beat() {
    // Work on a thread of its own serves no window, but a close asked for,
    // or the closable work's Cancel, ends it there too.
    if (!OnGuiThread()) {
        clsInterrupt::Check();
        CheckCancelled();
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
                last.start();   // the next beat counts from the end of this one
            }
        } over{last};
        if (s_closable) {
            DropInput drop(*s_closable);
            QCoreApplication* app = QCoreApplication::instance();
            app->installEventFilter(&drop);
            s_dropping = &drop;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            s_dropping = nullptr;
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

clsPulse::ClosableWork::ClosableWork() : m_outer(s_closable) {
    if (m_outer)
        m_ownInput = m_outer->m_ownInput;
    s_closable = this;
}

clsPulse::ClosableWork::ClosableWork(std::function<bool(const QEvent*)> ownInput)
    : m_outer(s_closable), m_ownInput(std::move(ownInput)) {
    s_closable = this;
}

clsPulse::ClosableWork::~ClosableWork() { s_closable = m_outer; }

bool clsPulse::ClosableWork::OwnInput(const QEvent* event) const { return m_ownInput && m_ownInput(event); }

void clsPulse::WorkBegins() {
    if (s_workInHand++ == 0)
        Restart();
}

void clsPulse::WorkEnds() { --s_workInHand; }

int clsPulse::WorkInHand() { return s_workInHand; }

bool clsPulse::Beating() { return s_beating; }

bool clsPulse::DroppingInput() { return s_dropping && s_dropping->Drops(); }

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
    std::exception_ptr ended;   // what ended the beats (a close asked for)
    try {
        do
            Beat();
        while (done.wait_for(kWatch) != std::future_status::ready);
    } catch (...) {
        ended = std::current_exception();
        done.wait();
    }
    // What the thread freed goes back to the system once the program rests:
    // the busy pointer that let it run (nothing runs aside without one) says
    // when, as it ends.
    done.get();   // rethrows what the work threw, before what ended the beats
    if (ended)
        std::rethrow_exception(ended);
}
