#pragma once
// A close asked for while long work runs (a signal: the desktop logging out,
// a terminal closing) ends the work after the step in hand. From Ask() until
// Clear(), Check() raises error 18: the beats of long work check, and so do
// waits on other processes. The work's handlers pass the error on like any
// failure; the logger passes it over without a word.

class clsInterrupt {
public:
    // Safe in a signal handler.
    static void Ask();
    static void Clear();
    static bool Asked();
    // Raises 18 while asked.
    static void Check();
};
