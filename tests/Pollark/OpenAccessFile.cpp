// open-access-file <file> [reader program]: opens an Access file as the
// program does, with a time limit long enough to outlast a test, and says
// how it went. Tests kill it while the open is under way.
#include "JetCatalogProcess.h"
#include "JetDatabase.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    if (argc > 2)
        JetCatalogProcess::SetReaderProgram(QString::fromLocal8Bit(argv[2]));
    JetCatalogProcess::SetTimeLimit(60000);
    try {
        JetDatabase::Open(QString::fromLocal8Bit(argv[1]));
    } catch (...) {
        std::puts("failed");
        return 1;
    }
    std::puts("opened");
    return 0;
}
