#pragma once
// Long work runs on the GUI thread. Its loops beat the pulse once per item,
// page or chunk; at most every tenth of a second a beat serves what waits
// other than the user's input: the windows paint, the window system is
// answered, timers run. The user's input waits until the work is done, so
// nothing the work walks is changed under it. What else must not run in the
// middle of the work waits while the busy pointer is up (the work holds it).
// A close asked for meanwhile ends the work at its next beat (clsInterrupt).
// Work that a close of its window must end (a print) beats as closable work:
// its beats serve the user's input too, and drop it instead of holding it,
// so that the window system's close request reaches the windows, whose
// handlers end the work as a close signal does. Such work may have a widget
// of its own (its progress), whose keys and clicks go through; Esc anywhere,
// or the work's own Cancel, stops it at its next beat.

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>

class QEvent;

class clsPulse {
public:
    // Serves the waiting events when the last beat is old enough. Does
    // nothing without a window system, off the GUI thread, inside a beat, and
    // while no busy pointer is up: only work that holds one is known to let
    // nothing run in its middle.
    static void Beat();
    // Makes the next beat serve at once (new work has begun).
    static void Restart();
    // Work that holds the busy pointer begins and ends (the pointer's guard
    // says so): only while some does, a beat serves. The first to begin
    // restarts the pulse.
    static void WorkBegins();
    static void WorkEnds();
    // How much such work is in hand now.
    static int WorkInHand();
    // True while a beat serves events.
    static bool Beating();
    // True while a beat of closable work serves events and drops the user's
    // input on the way: a key the window system hands over now is dropped
    // (or goes to the work's own widget) within this beat, and is never held
    // for a window that comes later.
    static bool DroppingInput();
    // Runs one step of work that cannot beat itself (it touches no window and
    // nothing a beat may change) on a thread of its own, and beats until it
    // is done; what it throws is thrown here. A beat that ends the work (a
    // close asked for, a Cancel) waits for the step, which ends at its own
    // next beat where it beats, and else runs to its end: a failure of the
    // step is what is thrown then, and else what ended the beats. Where a beat would do nothing, the work simply runs.
    static void RunAside(const std::function<void()>& work);

    // While one lives, beats serve every event: the window system's close
    // requests reach the windows, and the user's keys, clicks and drops are
    // dropped on the way, so that no command starts in the middle of the
    // work; only the work's own widget takes them, and Esc stops the work.
    class ClosableWork {
    public:
        ClosableWork();
        // `ownInput` picks the input the work reads itself (a key that stops
        // it): that goes on to the application's other event filters.
        explicit ClosableWork(std::function<bool(const QEvent*)> ownInput);
        ~ClosableWork();
        ClosableWork(const ClosableWork&) = delete;
        ClosableWork& operator=(const ClosableWork&) = delete;

        // The work's own widget (its progress, with a Cancel): the user's
        // input reaches it.
        void SetOwnWidget(QWidget* window) { m_own = window; }
        QWidget* OwnWidget() const { return m_own; }
        // Whether the event is input the work reads itself (a key that stops
        // it), which goes on to the application's other event filters.
        bool OwnInput(const QEvent* event) const;
        // Stops the work at its next beat, which raises 18 (the user's
        // interrupt) as a close does, but for this work alone.
        void Cancel() { m_cancelled = true; }
        bool Cancelled() const { return m_cancelled; }

    private:
        ClosableWork* m_outer;   // the closable work this one runs inside, if any
        std::function<bool(const QEvent*)> m_ownInput;
        QPointer<QWidget> m_own;
        std::atomic<bool> m_cancelled{false};   // read by a step run aside too
    };
private:
    // Raises 18 when the closable work in hand was cancelled.
    static void CheckCancelled();

    static int s_workInHand;
    static ClosableWork* s_closable;   // the innermost closable work
};
