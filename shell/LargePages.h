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


} // namespace LargePages
