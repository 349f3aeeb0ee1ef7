// The machine's pace: the same plain work, timed the same way every time, so
// that a run of the benchmarks shows how fast the machine itself ran while it
// went. Nothing of the program takes part. Two parts, each the median of five:
// sorting 300,000 short texts (the processor and its caches, and the
// allocator), and writing to 64 MB of memory the process has not touched yet
// (what each new page costs the system).
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Texts longer than a string holds in place, so that each takes a block of its own.
double Sorting() {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::string> texts;
    std::mt19937 random(12345);
    for (int i = 0; i < 300000; ++i)
        texts.push_back("field_name_" + std::to_string(random() % 10000000) + "_of_table");
    std::sort(texts.begin(), texts.end());
    volatile size_t keep = texts.front().size() + texts.back().size();
    (void)keep;
    return Ms(t0);
}

double FreshMemory() {
    const size_t size = size_t(64) << 20;
    const auto t0 = std::chrono::steady_clock::now();
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return -1;
    auto* bytes = static_cast<volatile char*>(block);
    for (size_t i = 0; i < size; i += 4096)
        bytes[i] = char(i);
    munmap(block, size);
    return Ms(t0);
}

} // namespace

int main() {
    std::vector<double> sorting, memory;
    for (int round = 0; round < 5; ++round) {
        sorting.push_back(Sorting());
        memory.push_back(FreshMemory());
    }
    char load[64] = "?";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%63s", load) != 1)
            std::strcpy(load, "?");
        std::fclose(f);
    }
    std::printf("pace: sorting 300,000 texts %.0f ms, 64 MB of new memory %.1f ms, load %s\n",
                Median(sorting), Median(memory), load);
    return 0;
}
