#pragma once
// Runs f under a file-size limit of `bytes`, with SIGXFSZ ignored as the
// program ignores it: a write past the limit is cut short the way a full disk
// cuts it, also for root. The limit and the signal are put back afterwards.

#include <csignal>
#include <sys/resource.h>

template <class F> void WithFileSizeLimit(rlim_t bytes, F f) {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
    f();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}
