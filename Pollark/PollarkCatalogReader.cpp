// PollarkCatalogReader <file> <handover>: reads the database file's catalogue
// as the Access reader shows it (tables with their columns and indexes,
// relations, queries with their SQL, fields and parameters, properties) and
// writes it to the handover file. Exit code 0 when all of it could be read
// and written, 1 when not, 2 when called wrongly. A hang or crash in libmdb
// ends here and not in the program (JetCatalogProcess runs it).

#include "JetCatalogReader.h"
#include "JetCatalogStream.h"

#include <QFile>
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
    if (argc != 3)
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
        const QByteArray bytes = JetCatalogStream::Write(catalogue);
        QFile handover(QString::fromLocal8Bit(argv[2]));
        if (handover.open(QIODevice::WriteOnly | QIODevice::Truncate) && handover.write(bytes) == bytes.size()
            && handover.flush())
            code = 0;
    } catch (...) {
    }
    // Straight out: the exit code is the whole answer, and what libmdb leaves
    // allocated is no leak worth reporting. The handover file is flushed.
    std::_Exit(code);
}
