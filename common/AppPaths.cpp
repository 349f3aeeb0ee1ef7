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

QString PluginFolder() {
    QString folder = qEnvironmentVariable("QUILLMAKER_PLUGIN_DIR");
    if (!folder.isEmpty())
        return QDir::cleanPath(folder);
#ifdef QM_PLUGIN_DIR
    // A build tree knows where it put its plugins.
    if (QDir(QStringLiteral(QM_PLUGIN_DIR)).exists())
        return QStringLiteral(QM_PLUGIN_DIR);
#endif
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../plugins");
}

QString ExamplesFolder() {
    QString folder = qEnvironmentVariable("QUILLMAKER_EXAMPLES_DIR");
    if (!folder.isEmpty())
        return QDir::cleanPath(folder);
#ifdef QM_EXAMPLES_DIR
    // A build tree knows the sources it was built from.
    if (QDir(QStringLiteral(QM_EXAMPLES_DIR)).exists())
        return QStringLiteral(QM_EXAMPLES_DIR);
#endif
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../examples"));
}

QString UserExamplesFolder() { return DataFolder() + QStringLiteral("/examples"); }

} // namespace AppPaths
