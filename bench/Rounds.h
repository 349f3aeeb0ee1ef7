#pragma once
// A job and its peer timed in the same rounds: in each round every one of
// them runs once, the round's first changing from round to round, so that
// whatever load the machine has falls on all of them alike. The figures are
// the medians over the rounds, of the wall clock and of the thread's own
// processor time, which the machine's load sways less, and of the pages of
// new memory the thread met (each a fault the kernel serves).
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <string>
#include <vector>

namespace Rounds {

struct Times {
    double wall = 0, cpu = 0;   // ms
    double faults = 0;          // pages the kernel gave the thread meanwhile (minor faults)
};

// The number given after "--rounds" among a benchmark's arguments, at least
// one, or `fallback` when none is given.
inline int Count(int argc, char** argv, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rounds")
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

// The time this thread has run, in ms.
inline double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The minor page faults of this thread so far: each a page of new memory.
inline double Faults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_minflt);
}

template <class F> Times Timed(F&& f) {
    using Clock = std::chrono::steady_clock;
    const double f0 = Faults();
    const double c0 = CpuMs();
    const auto t0 = Clock::now();
    f();
    return {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), CpuMs() - c0, Faults() - f0};
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The longest of something (a stall, a pass of the event loop) in each round,
// kept round by round: the single longest of all the rounds is one event, which
// a second run seldom meets again; the median of the rounds' longest comes back.
struct Longest {
    std::vector<double> rounds;
    void Begin() { rounds.push_back(0); }
    void See(double v) {
        if (rounds.empty())
            Begin();
        rounds.back() = std::max(rounds.back(), v);
    }
    double Median() const { return Rounds::Median(rounds); }
    double Worst() const { return rounds.empty() ? 0 : *std::max_element(rounds.begin(), rounds.end()); }
};

// The load average over one minute, as /proc/loadavg gives it.
inline std::string LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 0).toStdString();
}

// Each run returns what it timed (what it sets up or lets go of stays
// outside). The medians, one for each run, in the order given; `load` gets
// the load average at the start and at the end.
inline std::vector<Times> Interleave(int rounds, const std::vector<std::function<Times()>>& runs,
                                     std::string* load = nullptr) {
    const std::string before = LoadAverage();
    std::vector<std::vector<double>> wall(runs.size()), cpu(runs.size()), faults(runs.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t turn = 0; turn < runs.size(); ++turn) {
            const size_t c = (size_t(r) + turn) % runs.size();
            const Times t = runs[c]();
            wall[c].push_back(t.wall);
            cpu[c].push_back(t.cpu);
            faults[c].push_back(t.faults);
        }
    if (load)
        *load = before + "-" + LoadAverage();
    std::vector<Times> medians;
    for (size_t c = 0; c < runs.size(); ++c)
        medians.push_back({Median(wall[c]), Median(cpu[c]), Median(faults[c])});
    return medians;
}

} // namespace Rounds
