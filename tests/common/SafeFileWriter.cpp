// A write through the safe writer that never ends, for the tests that kill a
// program in the middle of a save:
//     SafeFileWriter <path> unnamed|named
// says "writing" once the new version holds its first bytes, then writes on
// until it is killed.
#include "clsSafeFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    clsSafeFile::AllowUnnamedFiles(std::strcmp(argv[2], "unnamed") == 0);
    clsSafeFile file(QFile::decodeName(argv[1]));
    const QByteArray block(64 * 1024, 'x');
    file.Write(block);
    std::puts("writing");
    std::fflush(stdout);
    for (;;) {
        file.Write(block);
        ::usleep(20000);
    }
}
