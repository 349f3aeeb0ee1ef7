#include "LargePages.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace LargePages {

namespace {
constexpr const char* kTunable = "glibc.malloc.hugetlb";
}

std::string TunablesToStartWith(const char* tunables, const std::string& policy) {
    const std::string now = tunables ? tunables : "";
    if (now.find(kTunable) != std::string::npos)
        return {};   // chosen already, by the user or by this program's first start
    // Only "madvise" gives huge pages on request alone; "[always]" gives them
    // unasked, "[never]" not at all.
    if (policy.find("[madvise]") == std::string::npos)
        return {};
    return (now.empty() ? now : now + ':') + kTunable + "=1";
}

void StartWithThem(char** argv) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers bring allocators of their own.
    (void)argv;
#else
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string policy{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const char* before = std::getenv("GLIBC_TUNABLES");
    const std::string old = before ? before : "";
    const std::string tunables = TunablesToStartWith(before, policy);
    if (tunables.empty())
        return;
    if (::setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not started again: the program goes on as it is, with what it had.
    if (before)
        ::setenv("GLIBC_TUNABLES", old.c_str(), 1);
    else
        ::unsetenv("GLIBC_TUNABLES");
#endif
}

} // namespace LargePages
