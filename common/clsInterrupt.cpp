#include "clsInterrupt.h"

#include "Err.h"

#include <atomic>

namespace {
// Set from a signal handler, read on any thread: a lock-free atomic is safe in both.
std::atomic<int> s_asked{0};
static_assert(std::atomic<int>::is_always_lock_free);
} // namespace

void clsInterrupt::Ask() { s_asked.store(1); }

void clsInterrupt::Clear() { s_asked.store(0); }

bool clsInterrupt::Asked() { return s_asked.load() != 0; }

void clsInterrupt::Check() {
    if (Asked())
        Raise(ErrNo::UserInterrupt);
}
