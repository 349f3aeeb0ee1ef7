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

} // namespace AppPaths
