#pragma once
// The clocks of the busy pointer's input rule in a test (clsPulse::Clock):
// the program's steady clock, which the test may also move on by hand (work
// lasts as long as the test says), and the window system's, some way ahead of
// it as a real server's is. Input the test stamps with Stamp() was typed now.

#include "clsPulse.h"

class HandClock : public clsPulse::Clock {
public:
    HandClock() { clsPulse::SetClock(this); }
    ~HandClock() override { clsPulse::SetClock(nullptr); }
    HandClock(const HandClock&) = delete;
    HandClock& operator=(const HandClock&) = delete;

    qint64 Now() const override { return clsPulse::Clock::Now() + m_passed; }
    std::optional<quint32> WindowSystemTime() override { return Stamp(); }
    // The window system's time now.
    quint32 Stamp() const { return static_cast<quint32>(Now() + kAhead); }
    // Time passes.
    void Pass(qint64 ms) { m_passed += ms; }

private:
    static constexpr qint64 kAhead = 7654321;
    qint64 m_passed = 0;
};
