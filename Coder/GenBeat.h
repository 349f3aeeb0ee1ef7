#pragma once
// The code writer's beat. A big template or data object keeps the writer busy
// for seconds: every so many characters of work it beats the pulse
// (clsPulse::Beat), which, where the writer runs on the window's thread, lets
// the window be served, and wherever it runs ends the generation with error 18
// once a close has been asked for (a close of the main window, a signal). What
// the writer was writing is dropped; it has changed nothing it was given.

#include <QtGlobal>

namespace GenBeat {

// About a millisecond's work.
constexpr qsizetype kEvery = qsizetype(1) << 16;
inline thread_local qsizetype t_work = 0;

void Beat();

// `n` characters' worth of work done.
inline void Work(qsizetype n) {
    if ((t_work += n) >= kEvery) [[unlikely]]
        Beat();
}

} // namespace GenBeat
