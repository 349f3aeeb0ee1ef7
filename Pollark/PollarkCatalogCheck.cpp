// PollarkCatalogCheck <file>: reads the file's catalogue as the Access reader
// does (tables with their columns and indexes, relations, queries with their
// SQL and fields, properties) and answers by its exit code: 0 when all of it
// could be read, 1 when it could not, 2 when called wrongly. A hang or crash
// in libmdb ends here and not in the program (JetCatalogCheck runs it).

#include "JetCatalogReader.h"

#include <QString>
#include <cstdlib>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define QM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ASAN 1
#endif
#endif

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
#ifndef QM_ASAN
    // Some damaged property blocks send libmdb into a loop that allocates as
    // it goes; it ends in a failed allocation instead of the machine's memory.
    // (AddressSanitizer reserves more address space than this allows.)
    const rlimit limit{1024ul << 20, 1024ul << 20};
    setrlimit(RLIMIT_AS, &limit);
#endif
    int code = 1;
    try {
        JetDatabase::Catalogue catalogue;
        JetCatalogReader::Read(QString::fromLocal8Bit(argv[1]), catalogue);
        code = 0;
    } catch (...) {
    }
    // Straight out: the exit code is the whole answer, and what libmdb leaves
    // allocated is no leak worth reporting.
    std::_Exit(code);
}
