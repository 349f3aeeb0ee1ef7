#pragma once
// Big blocks of memory on large pages. The layout of a line of a million
// characters in a code window takes some 60 MB that is touched for the first
// time at once; where every 4 KB page touched costs a fault of its own, as on
// virtual machines, the faults alone stopped the window for half a second.
// glibc puts its big blocks on transparent huge pages when its tunables ask
// for it, and it reads them only as a program starts: so the program starts
// itself once more with that asked, before anything else, where the system
// gives huge pages on request.

#include <string>

namespace LargePages {

// The tunables to start again with: `tunables` (GLIBC_TUNABLES, maybe unset)
// with large pages asked for; "" when there is no need: the user has chosen
// already, or the system gives huge pages always, never, or not at all
// (`policy` is /sys/kernel/mm/transparent_hugepage/enabled).
std::string TunablesToStartWith(const char* tunables, const std::string& policy);

// Starts the program again with large pages asked for, where that helps;
// returns only where it does not, or where the start failed.
void StartWithThem(char** argv);

// Blocks of a few hundred KB made and freed over and over (a PDF writer's
// buffers, page after page) come from the heap and are used again. glibc
// gives a block over its threshold (128 KB at first) fresh memory from the
// system, which the system zeroes (on large pages, 2 MB at a time), and
// takes it back when it is freed; the threshold rises only once such a block
// has been freed, which a long run may never do first (a print after a code
// window of two million lines did not, and paid a fifth of its time for
// it). So the threshold is set where glibc lets it rise to, and the heap's
// top is given back past twice that, as glibc does once it has risen.
void KeepBuffersInTheHeap();

} // namespace LargePages
