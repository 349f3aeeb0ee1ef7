#include "clsPulse.h"

#include "Err.h"
#include "clsInterrupt.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace {
constexpr qint64 kIntervalMs = 100;
// Work that ends within this kept the window answering, as long work's
// beats do: what was typed meanwhile goes on.
constexpr qint64 kSeenMs = 250;
// Input comes late by as much as the work that held it lasted; the spans
// it is weighed against are kept this long, and so many of them.
constexpr qint64 kSpanKeptMs = 10 * 60 * 1000;
constexpr size_t kSpansKept = 64;

// Both belong to the GUI thread.
int s_workInHand = 0;
clsPulse::ClosableWork* s_closable = nullptr;   // the innermost closable work
bool s_beating = false;

clsPulse::Clock s_steady;
clsPulse::Clock* s_clock = &s_steady;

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

// A window system, and this its thread.
bool OnGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}

// ---- when the user's input is dropped ----------------------------------------

// The window system's time while the busy pointer showed, both ends included.
struct Span {
    quint32 from;
    quint32 to;
    qint64 endedAt;   // by the program's clock
};
std::deque<Span> s_spans;

// Input is dropped as it comes: work is in hand, and no modal window came up
// in its middle; since when, by the program's clock.
bool s_dropping = false;
qint64 s_droppingSince = 0;

// For each level of work in hand, the modal windows that were up as it
// began: one of them is no window that came up in the work's middle.
std::vector<std::vector<QPointer<QWindow>>> s_modalsAtStart;

// The keys and buttons whose press went on: their release goes on too, so
// that nothing is left half pressed.
QSet<quint32> s_keysDown;
Qt::MouseButtons s_buttonsDown;

bool Within(quint32 time, const Span& span) {
    // The window system's times wrap around after 49 days: the differences
    // tell which came first.
    return static_cast<qint32>(time - span.from) >= 0 && static_cast<qint32>(span.to - time) >= 0;
}

bool InSpan(quint32 time) {
    return std::any_of(s_spans.begin(), s_spans.end(), [time](const Span& s) { return Within(time, s); });
}

bool IsModal(const QWindow* w) { return w->isVisible() && w->modality() != Qt::NonModal; }

std::vector<QPointer<QWindow>> ModalsUp() {
    std::vector<QPointer<QWindow>> up;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (IsModal(w))
            up.emplace_back(w);
    return up;
}

// A modal window shows that was not up as the work in hand began. (Told by
// the windows themselves: a window that shows becomes the application's
// modal window only after its show event.)
bool ModalCameUp() {
    if (s_modalsAtStart.empty())
        return false;
    const auto& up = s_modalsAtStart.back();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [&up](const QWindow* w) {
        return IsModal(w) && std::none_of(up.begin(), up.end(), [w](const QPointer<QWindow>& u) { return u == w; });
    });
}

// Brings the rule up to date: a span in which input is dropped begins, or
// ends (the work ends, a modal window comes up in its middle). A span the
// user could see is kept in the window system's time, so that what was typed
// in it is known wherever it comes later.
void Reassess() {
    const bool dropping = s_workInHand > 0 && !ModalCameUp();
    if (dropping == s_dropping)
        return;
    s_dropping = dropping;
    const qint64 now = s_clock->Now();
    if (dropping) {
        s_droppingSince = now;
        return;
    }
    if (now - s_droppingSince < kSeenMs)
        return;
    const std::optional<quint32> time = s_clock->WindowSystemTime();
    if (!time)
        return;
    // The window system told its time half way through the asking.
    const qint64 told = now + (s_clock->Now() - now) / 2;
    s_spans.push_back({*time - static_cast<quint32>(told - s_droppingSince), *time - static_cast<quint32>(told - now),
                       now});
    while (s_spans.size() > kSpansKept || now - s_spans.front().endedAt > kSpanKeptMs)
        s_spans.pop_front();
}

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::ShortcutOverride:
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
    case QEvent::Drop: return true;
    default: return false;
    }
}

bool IsPress(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
        type == QEvent::NonClientAreaMouseButtonPress || type == QEvent::NonClientAreaMouseButtonDblClick;
}

bool IsRelease(QEvent::Type type) {
    return type == QEvent::MouseButtonRelease || type == QEvent::NonClientAreaMouseButtonRelease;
}

// The window system's time the event carries; 0 where it carries none.
quint32 TimeOf(const QEvent* event) {
    switch (event->type()) {
    case QEvent::InputMethod:
    case QEvent::Shortcut:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return 0;
    default: return static_cast<quint32>(static_cast<const QInputEvent*>(event)->timestamp());
    }
}

quint32 KeyOf(const QKeyEvent* key) {
    return key->nativeScanCode() != 0 ? key->nativeScanCode() : static_cast<quint32>(key->key()) | 0x80000000u;
}

// The press goes on, or the release: what is down is known.
void Passed(const QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress)
        s_keysDown.insert(KeyOf(static_cast<const QKeyEvent*>(event)));
    else if (type == QEvent::KeyRelease)
        s_keysDown.remove(KeyOf(static_cast<const QKeyEvent*>(event)));
    else if (IsPress(type))
        s_buttonsDown |= static_cast<const QMouseEvent*>(event)->button();
    else if (IsRelease(type))
        s_buttonsDown &= ~static_cast<const QMouseEvent*>(event)->button();
}

// A release whose press went on.
bool ReleasesAPress(const QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease)
        return s_keysDown.contains(KeyOf(static_cast<const QKeyEvent*>(event)));
    return IsRelease(type) && (s_buttonsDown & static_cast<const QMouseEvent*>(event)->button());
}

// Drops the event; the window system's shortcut test is answered for it so
// that no shortcut fires either.
bool Drop(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    // A release dropped: whatever it let go is up, gone on or not.
    if (event->type() == QEvent::KeyRelease || IsRelease(event->type()))
        Passed(event);
    return true;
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

// The rule, on every event of the application.
class InputRule : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide) {
            if (watched->isWindowType() && static_cast<const QWindow*>(watched)->modality() != Qt::NonModal)
                Reassess();
            return false;
        }
        if (!IsInput(type))
            return false;
        // The window system's input, and, in a beat, what the program has
        // posted in the work's middle.
        const bool spontaneous = event->spontaneous();
        if (!spontaneous && !s_beating)
            return false;
        Reassess();
        if (s_dropping)
            return DroppedNow(watched, event);
        if (!spontaneous)
            return false;
        // The window system's window hands the event on to the widget it is
        // for, as an event of its own: it is judged once.
        const Judged seen{type, TimeOf(event), IdOf(event)};
        const bool dropped = seen == m_last ? m_lastDropped
                                            : !ReleasesAPress(event) && seen.time != 0 && InSpan(seen.time);
        m_last = seen;
        m_lastDropped = dropped;
        if (dropped)
            return Drop(event);
        Passed(event);
        return false;
    }

private:
    struct Judged {
        QEvent::Type type = QEvent::None;
        quint32 time = 0;
        quint32 id = 0;
        bool operator==(const Judged&) const = default;
    };
    // The key or the button of the event.
    static quint32 IdOf(const QEvent* event) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
            event->type() == QEvent::ShortcutOverride)
            return KeyOf(static_cast<const QKeyEvent*>(event));
        if (IsPress(event->type()) || IsRelease(event->type()))
            return static_cast<quint32>(static_cast<const QMouseEvent*>(event)->button());
        return 0;
    }
    Judged m_last;
    bool m_lastDropped = false;

    // While the busy pointer shows: but for the own widget of the closable
    // work, whose Esc, as Esc anywhere, stops the work.
    static bool DroppedNow(const QObject* watched, QEvent* event) {
        if (event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (s_closable)
                s_closable->Cancel();
            return true;
        }
        if (s_closable && InWidget(watched, s_closable->OwnWidget())) {
            Passed(event);
            return false;
        }
        return Drop(event);
    }
};

QPointer<InputRule> s_rule;

// The rule watches the application's events from the first work on.
void Watch() {
    if (s_rule)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    s_rule = new InputRule(app);
    app->installEventFilter(s_rule);
}
} // namespace

qint64 clsPulse::Clock::Now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void clsPulse::SetClock(Clock* clock) {
    s_clock = clock ? clock : &s_steady;
    s_spans.clear();
    s_droppingSince = s_clock->Now();
}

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
    Serve();
    // The events served may have asked for the close, or the work's end.
    clsInterrupt::Check();
    CheckCancelled();
}

void clsPulse::Serve() {
    QElapsedTimer& last = LastBeat();
    if (s_beating || s_workInHand == 0 || (last.isValid() && last.elapsed() < kIntervalMs))
        return;
    s_beating = true;
    struct BeatOver {
        QElapsedTimer& last;
        ~BeatOver() {
            s_beating = false;
            last.start();   // the next beat counts from the end of this one
        }
    } over{last};
    // Closable work takes the user's input, and drops it (the rule above),
    // so that the window system's close comes through; other work leaves it
    // where it waits, to be weighed once the work is done.
    QCoreApplication::processEvents(s_closable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void clsPulse::CheckCancelled() {
    if (s_closable && s_closable->Cancelled())
        Raise(ErrNo::UserInterrupt);
}

void clsPulse::Restart() { LastBeat().invalidate(); }

clsPulse::ClosableWork::ClosableWork() : m_outer(s_closable) { s_closable = this; }

clsPulse::ClosableWork::~ClosableWork() { s_closable = m_outer; }

clsPulse::Unstoppable::Unstoppable() : m_work(s_closable) {
    if (m_work)
        ++m_work->m_unstoppable;
}

clsPulse::Unstoppable::~Unstoppable() {
    if (m_work)
        --m_work->m_unstoppable;
}

bool clsPulse::RunStoppable(const std::function<void()>& step) {
    ClosableWork work;
    try {
        step();
    } catch (const Err& e) {
        if (e.Number() != ErrNo::UserInterrupt || !work.Cancelled() || clsInterrupt::Asked())
            throw;
        return false;
    }
    // Stopped as its last part ran, where no beat saw it: what it made is
    // not wanted.
    return !work.Cancelled();
}

void clsPulse::WorkBegins() {
    if (s_workInHand++ == 0)
        Restart();
    if (!OnGuiThread())
        return;
    Watch();
    s_modalsAtStart.push_back(ModalsUp());
    Reassess();
}

void clsPulse::WorkEnds() {
    --s_workInHand;
    if (!s_modalsAtStart.empty())
        s_modalsAtStart.pop_back();
    if (OnGuiThread())
        Reassess();
}

int clsPulse::WorkInHand() { return s_workInHand; }

bool clsPulse::Beating() { return s_beating; }

bool clsPulse::DropsInput(quint32 time) {
    if (OnGuiThread())
        Reassess();
    return s_dropping || (time != 0 && InSpan(time));
}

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
    // Between beats the thread sleeps until the next is due or the step is
    // done. The window is served to the step's end, whatever is asked of it
    // meanwhile: a close or a stop is for the step's own beats to see, and
    // what a step that does not beat did is done.
    do
        Serve();
    while (done.wait_for(UntilNextBeat()) != std::future_status::ready);
    done.get();   // rethrows what the work threw
}
