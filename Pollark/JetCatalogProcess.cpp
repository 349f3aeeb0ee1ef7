#include "JetCatalogProcess.h"

#include "Err.h"
#include "JetCatalogStream.h"
#include "JetErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <dlfcn.h>

namespace {

int g_timeLimit = JetCatalogProcess::kDefaultTimeLimit;
QString g_program;

[[noreturn]] void Damaged(const QString& path, const QString& why) {
    Raise(ErrNo::JetUnrecognizedFormat, QStringLiteral("Unrecognized database format '%1'. %2").arg(path, why));
}

[[noreturn]] void Unreadable(const QString& path) {
    Damaged(path, QStringLiteral("Its catalogue cannot be read: the file is damaged or incomplete."));
}

[[noreturn]] void Missing(const QString& program) {
    Raise(ErrNo::FileNotFound, QStringLiteral("File not found: '%1'").arg(program));
}

} // namespace

int JetCatalogProcess::TimeLimit() {
    return g_timeLimit;
}

void JetCatalogProcess::SetTimeLimit(int milliseconds) {
    g_timeLimit = milliseconds;
}

void JetCatalogProcess::SetReaderProgram(const QString& program) {
    g_program = program;
}

QString JetCatalogProcess::ReaderPath() {
    if (!g_program.isEmpty())
        return g_program;
    // Beside this library's own file, wherever it was installed.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&JetCatalogProcess::Read), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/PollarkCatalogReader");
}

void JetCatalogProcess::Read(const QString& path, JetDatabase::Catalogue& catalogue) {
    const QString program = ReaderPath();
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        Missing(program);
    QTemporaryFile handover;
    if (!handover.open())
        Raise(ErrNo::PermissionDenied, QStringLiteral("Permission denied: '%1'").arg(handover.fileTemplate()));
    handover.close();

    QProcess child;
    child.setProgram(program);
    child.setArguments({path, handover.fileName()});
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start();
    if (!child.waitForStarted())
        Missing(program);
    if (!child.waitForFinished(g_timeLimit)) {
        child.kill();
        child.waitForFinished(-1);
        Damaged(path, QStringLiteral("Its catalogue could not be read within %1 seconds: the file is damaged.")
                          .arg(g_timeLimit / 1000.0));
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        Unreadable(path);
    QFile bytes(handover.fileName());
    if (!bytes.open(QIODevice::ReadOnly) || !JetCatalogStream::Read(bytes.readAll(), catalogue))
        Unreadable(path);
}
