#include "MdbQuiet.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kOutputs[2] = {STDOUT_FILENO, STDERR_FILENO};
}

MdbQuiet::MdbQuiet() {
    // What the program wrote before goes out first, to where it belongs.
    std::fflush(stdout);
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return; // no null device: better noise than nothing
    for (int i = 0; i < 2; ++i) {
        m_saved[i] = ::fcntl(kOutputs[i], F_DUPFD_CLOEXEC, 3);
        if (m_saved[i] >= 0 && ::dup2(null, kOutputs[i]) < 0) {
            ::close(m_saved[i]);
            m_saved[i] = -1;
        }
    }
    ::close(null);
}

MdbQuiet::~MdbQuiet() {
    // What libmdb left in the buffers goes where the rest of it went.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int i = 0; i < 2; ++i) {
        if (m_saved[i] < 0)
            continue;
        ::dup2(m_saved[i], kOutputs[i]);
        ::close(m_saved[i]);
    }
}
