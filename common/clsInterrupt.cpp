#include "clsInterrupt.h"

#include "Err.h"

#include <csignal>

namespace {
// Set from a signal handler too.
volatile std::sig_atomic_t s_asked = 0;
} // namespace

void clsInterrupt::Ask() { s_asked = 1; }

void clsInterrupt::Clear() { s_asked = 0; }

bool clsInterrupt::Asked() { return s_asked != 0; }

void clsInterrupt::Check() {
    if (s_asked)
        Raise(ErrNo::UserInterrupt);
}
