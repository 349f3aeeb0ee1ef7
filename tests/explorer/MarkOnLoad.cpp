// A library that leaves a mark when it is loaded: the file named by
// QM_LOAD_MARK. It stands for code a hostile connect string would have a
// driver load.
#include <cstdio>
#include <cstdlib>

namespace {
__attribute__((constructor)) void MarkLoaded() {
    if (const char* path = std::getenv("QM_LOAD_MARK")) {
        if (std::FILE* f = std::fopen(path, "w")) {
            std::fputs("loaded\n", f);
            std::fclose(f);
        }
    }
}
} // namespace
