#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

QString DataFolder() {
    QString folder = qEnvironmentVariable("QUILLMAKER_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillmaker");
    folder = QDir::cleanPath(folder);
    QDir().mkpath(folder);
    return folder;
}

QString ErrorLogPath() { return DataFolder() + QStringLiteral("/error.log"); }

namespace {
// A folder the program reads from: the one the environment names, else the
// build tree's (a program run from its build tree knows it), else the one
// beside the program's folder. Where neither is there, the build tree's,
// which a message then names: the folder the program was built to use (its
// sources' examples, gone or moved away), not one it only falls back on.
QString Located(const char* variable, const QString& inBuildTree, const QString& besideProgram) {
    const QString folder = qEnvironmentVariable(variable);
    if (!folder.isEmpty())
        return QDir::cleanPath(folder);
    if (QDir(inBuildTree).exists())
        return inBuildTree;
    const QString beside = QCoreApplication::applicationDirPath() + besideProgram;
    return QDir(beside).exists() ? beside : inBuildTree;
}
} // namespace

QString PluginFolder() {
    return Located("QUILLMAKER_PLUGIN_DIR", QStringLiteral(QM_PLUGIN_DIR), QStringLiteral("/../plugins"));
}

QString ExamplesFolder() {
    return QDir::cleanPath(
        Located("QUILLMAKER_EXAMPLES_DIR", QStringLiteral(QM_EXAMPLES_DIR), QStringLiteral("/../examples")));
}

QString UserExamplesFolder() { return DataFolder() + QStringLiteral("/examples"); }

} // namespace AppPaths
