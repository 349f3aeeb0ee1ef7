#pragma once
// Long work runs on the GUI thread. Its loops beat the pulse once per item,
// page or chunk; at most every tenth of a second a beat serves what waits
// other than the user's input: the windows paint, the window system is
// answered, timers run. The user's input waits until the work is done, so
// nothing the work walks is changed under it. What else must not run in the
// middle of the work waits while the busy pointer is up (the work holds it).
// A close asked for meanwhile ends the work at its next beat (clsInterrupt).

class clsPulse {
public:
    // Serves the waiting events when the last beat is old enough. Does
    // nothing without a window system, and nothing inside a beat.
    static void Beat();
    // Makes the next beat serve at once (new work has begun).
    static void Restart();
    // True while a beat serves events.
    static bool Beating();
};
