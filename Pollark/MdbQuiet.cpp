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
    const UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!null)
        return; // no null device: better noise than nothing
    for (int i = 0; i < 2; ++i) {
        m_saved[i].reset(::fcntl(kOutputs[i], F_DUPFD_CLOEXEC, 3));
        if (m_saved[i] && ::dup2(null.get(), kOutputs[i]) < 0)
            m_saved[i].reset();
    }
}

MdbQuiet::~MdbQuiet() {
    // What libmdb left in the buffers goes where the rest of it went.
    std::fflush(stdout);
    std::fflush(stderr);
    // The copies close as the guard's members go.
    for (int i = 0; i < 2; ++i)
        if (m_saved[i])
            ::dup2(m_saved[i].get(), kOutputs[i]);
}
