#pragma once
// Long work runs on the GUI thread. Its loops beat the pulse once per item,
// page or chunk; at most every tenth of a second a beat serves what waits
// other than the user's input: the windows paint, the window system is
// answered, timers run. The user's input waits until the work is done, so
// nothing the work walks is changed under it. What else must not run in the
// middle of the work waits while the busy pointer is up (the work holds it).
// A close asked for meanwhile ends the work at its next beat (clsInterrupt).
//
// Work the user may stop (a generation, a print) beats as closable work, the
// one way long work is stopped: its beats serve the user's input too, and
// drop it instead of holding it, so that no command starts in its middle and
// the window system's close request reaches the windows, whose handlers end
// the work as a close signal does. Esc anywhere, or the Cancel of the work's
// own widget (its progress, whose clicks go through), stops it at its next
// beat with error 18, as a close does, but for this work alone.

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>

class clsPulse {
public:
    // Serves the waiting events when the last beat is old enough. Does
    // nothing without a window system, off the GUI thread, inside a beat, and
    // while no busy pointer is up: only work that holds one is known to let
    // nothing run in its middle. Off the GUI thread it only ends the work
    // that a close, or a stop of the closable work it runs for, has ended.
    static void Beat();
    // Makes the next beat serve at once (new work has begun, or the work
    // wants what it has done painted now).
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
    // True while a beat of closable work serves events, dropping the user's
    // input on the way (but not while a modal window that came up meanwhile
    // takes it).
    static bool DropsInput();
    // Runs one step of work that cannot beat itself (it touches no window and
    // nothing a beat may change) on a thread of its own, and beats until it
    // is done; what it throws is thrown here. The step's own beats end it
    // when the beats here have been ended (a close asked for, the closable
    // work it runs for stopped); a step that does not beat runs to its end.
    // Either way the step's failure is what is thrown then, and else what
    // ended the beats. Where a beat would do nothing, the work simply runs.
    static void RunAside(const std::function<void()>& work);

    // While one lives, beats serve every event, as above. Made and ended on
    // the GUI thread.
    class ClosableWork {
    public:
        ClosableWork();
        ~ClosableWork();
        ClosableWork(const ClosableWork&) = delete;
        ClosableWork& operator=(const ClosableWork&) = delete;

        // The work's own widget (its progress, with a Cancel): the user's
        // input reaches it, but for Esc, which stops the work there too.
        void SetOwnWidget(QWidget* window) { m_own = window; }
        QWidget* OwnWidget() const { return m_own; }
        // Stops the work at its next beat, which raises 18 (the user's
        // interrupt).
        void Cancel() { m_cancelled = true; }
        bool Cancelled() const { return m_cancelled; }

    private:
        friend class clsPulse;
        ClosableWork* m_outer;   // the closable work this one runs inside, if any
        QPointer<QWidget> m_own;
        std::atomic<bool> m_cancelled{false};   // read by the beats of a step run aside too
    };

    // Runs `step` as closable work of its own: true when it ran to its end,
    // false when the user stopped it. A close asked for, and a failure, are
    // thrown on.
    static bool RunStoppable(const std::function<void()>& step);

private:
    // Raises 18 when the closable work in hand was cancelled.
    static void CheckCancelled();

    // Both belong to the GUI thread.
    static int s_workInHand;
    static ClosableWork* s_closable;   // the innermost closable work
};
