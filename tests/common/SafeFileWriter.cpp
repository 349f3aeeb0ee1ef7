// A write through the safe writer that never ends, for the tests that kill a
// program in the middle of a save:
//     SafeFileWriter <path> unnamed|named [once|cut|race]
// says "writing" once the new version holds its first bytes, then writes on
// until it is killed. With "once" it writes nothing more and waits for the
// kill; with "cut" a file-size limit ends it (SIGXFSZ) in the middle of its
// next write; with "race" another writer's clean-up of the same file comes
// while the record of the temporary file is being made.
#include "clsSafeFile.h"
#include "clsUnfinishedWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

QString g_target;

void OtherWritersCleanUp() {
    static bool once = false;
    if (!std::exchange(once, true))
        clsUnfinishedWrite::RemoveLeftovers(clsUnfinishedWrite::Folder(), g_target);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    const char* mode = argc == 4 ? argv[3] : "";
    clsSafeFile::AllowUnnamedFiles(std::strcmp(argv[2], "unnamed") == 0);
    const QString path = QFile::decodeName(argv[1]);
    const QByteArray block(64 * 1024, 'x');
    if (std::strcmp(mode, "race") == 0) {
        g_target = QFileInfo(path).absoluteFilePath();
        clsUnfinishedWrite::SetBeforeLock(OtherWritersCleanUp);
    }
    clsSafeFile file(path);
    if (std::strcmp(mode, "cut") == 0) {
        ::prctl(PR_SET_DUMPABLE, 0); // the end it is meant to have leaves no core
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{rlim_t(block.size() + 100), rlim_t(block.size() + 100)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    file.Write(block);
    std::puts("writing");
    std::fflush(stdout);
    for (;;) {
        if (std::strcmp(mode, "once") == 0)
            ::pause();
        else
            file.Write(block);
        ::usleep(20000);
    }
}
