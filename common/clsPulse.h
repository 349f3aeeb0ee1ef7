#pragma once
// Long work runs on the GUI thread, under the busy pointer (clsMousePointer
// says when work begins and ends). Its loops beat the pulse once per item,
// page or chunk; at most every tenth of a second a beat serves what waits
// other than the user's input: the windows paint, the window system is
// answered, timers run. What else must not run in the middle of the work
// waits while the busy pointer is up. A close asked for meanwhile ends the
// work at its next beat (clsInterrupt).
//
// While the busy pointer shows, the user's keys, clicks and wheel are
// dropped, whatever the work does then (opens, fills, saves, replaces,
// colours) and whether or not it beats: input that comes meanwhile is
// dropped as it comes, and input the window system stamped while the pointer
// showed is dropped wherever it comes later (held by the beats, queued while
// the work did not beat, or read by the dialog that follows the work). Input
// stamped before the work began goes on as typed ahead. Work that ended
// within a quarter second kept the window answering: what was typed
// meanwhile goes on too. A modal window that comes up in the middle of the
// work (a question, a file dialog) takes what is typed while it shows. The
// times come from the window system (SetClock); without a clock of its own,
// only what comes while the pointer shows is dropped.
//
// Work the user may stop (a generation, a print) beats as closable work:
// its beats serve the user's input too, which is dropped there, so that the
// window system's close request reaches the windows, whose handlers end the
// work as a close signal does. Esc anywhere, or the Cancel of the work's own
// widget (its progress, whose clicks go through), stops it at its next beat
// with error 18, as a close does, but for this work alone; a step that
// cannot stop (the sync and the rename of a file written whole) offers no
// stop while it runs (Unstoppable).

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>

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
    // says so): only while some does, a beat serves, and the user's input is
    // dropped. The first to begin restarts the pulse.
    static void WorkBegins();
    static void WorkEnds();
    // How much such work is in hand now.
    static int WorkInHand();
    // True while a beat serves events.
    static bool Beating();
    // Whether the user's input that the window system stamped at `time`,
    // coming now, is dropped (as above): what is dropped is gone for good,
    // and is not typed ahead for a later window.
    static bool DropsInput(quint32 time);
    // Runs one step of work that cannot beat itself (it touches no window and
    // nothing a beat may change) on a thread of its own, and serves the
    // window until it is done; what it throws is thrown here. A close asked
    // for, or a stop of the closable work it runs for, reaches the step
    // through its own beats, which end it; a step that does not beat runs to
    // its end, and what it did is done: nothing is thrown for it here (the
    // caller's next beat sees the close). Where a beat would do nothing, the
    // work simply runs.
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
        // interrupt); nothing while a step that cannot stop runs.
        void Cancel() {
            if (Stoppable())
                m_cancelled = true;
        }
        bool Cancelled() const { return m_cancelled; }
        // Whether a stop is offered now: not while a step that cannot stop runs.
        bool Stoppable() const { return m_unstoppable == 0; }

    private:
        friend class clsPulse;
        ClosableWork* m_outer;   // the closable work this one runs inside, if any
        QPointer<QWidget> m_own;
        std::atomic<bool> m_cancelled{false};   // read by the beats of a step run aside too
        int m_unstoppable = 0;
    };

    // While one lives, the closable work in hand (if any) offers no stop: its
    // step runs to its end, Esc is dropped as any key, and its own widget's
    // Cancel is not offered. Made and ended on the GUI thread.
    class Unstoppable {
    public:
        Unstoppable();
        ~Unstoppable();
        Unstoppable(const Unstoppable&) = delete;
        Unstoppable& operator=(const Unstoppable&) = delete;

    private:
        ClosableWork* m_work;
    };

    // Runs `step` as closable work of its own: true when it ran to its end,
    // false when the user stopped it. A close asked for, and a failure, are
    // thrown on.
    static bool RunStoppable(const std::function<void()>& step);

    // The times the input rule compares: the program's own steady clock, in
    // milliseconds, and the window system's time now, as it stamps its input
    // (none when it cannot tell).
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual qint64 Now() const;
        virtual std::optional<quint32> WindowSystemTime() { return std::nullopt; }
    };
    // The clock the rule reads (not owned); null: the steady clock, and no
    // window-system time.
    static void SetClock(Clock* clock);

private:
    // Raises 18 when the closable work in hand was cancelled.
    static void CheckCancelled();
    // Serves the waiting events when a beat is due; raises nothing.
    static void Serve();
};
