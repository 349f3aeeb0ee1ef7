/*
 * Runs a helper program on a database file and turns its outcome into a plain return or a raised
 * error. Run finds the helper through CheckerPath, starts it and blocks the caller until it exits
 * or the shared time limit passes.
 */
#include "JetCatalogCheck.h"

#include "Err.h"
#include "JetErrors.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <dlfcn.h>

namespace {

int g_timeLimit = JetCatalogCheck::kDefaultTimeLimit;

[[noreturn]] void Damaged(const QString& path, const QString& why) {
    Raise(ErrNo::JetUnrecognizedFormat, QStringLiteral("Unrecognized database format '%1'. %2").arg(path, why));
}

} // namespace

int JetCatalogCheck::TimeLimit() {
    return g_timeLimit;
}

void JetCatalogCheck::SetTimeLimit(int milliseconds) {
    g_timeLimit = milliseconds;
}

QString JetCatalogCheck::CheckerPath() {
    // Beside this library's own file, wherever it was installed.
    Dl_info info{};
    // The address of Run lies in this library, so dladdr names the library's file and not the main
    // program's.
    if (!dladdr(reinterpret_cast<const void*>(&JetCatalogCheck::Run), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/PollarkCatalogCheck");
}

void JetCatalogCheck::Run(const QString& path) {
    const QString checker = CheckerPath();
    if (checker.isEmpty() || !QFileInfo(checker).isExecutable())
        Raise(ErrNo::FileNotFound, QStringLiteral("File not found: '%1'").arg(checker));

    QProcess child;
    child.setProgram(checker);
    // The path travels as one argument without a shell, so blanks in it need no quoting.
    child.setArguments({path});
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start();
    if (!child.waitForStarted())
        Raise(ErrNo::FileNotFound, QStringLiteral("File not found: '%1'").arg(checker));
    if (!child.waitForFinished(g_timeLimit)) {
        child.kill();
        // Waits without a limit for the killed child to end, before QProcess is destroyed.
        child.waitForFinished(-1);
        Damaged(path, QStringLiteral("Its catalogue could not be read within %1 seconds: the file is damaged.")
                          .arg(g_timeLimit / 1000.0));
    }
    // A crash counts like a nonzero exit code; the code means something only after a normal exit.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        Damaged(path, QStringLiteral("Its catalogue cannot be read: the file is damaged or incomplete."));
}
