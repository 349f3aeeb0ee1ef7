#include "CreateObject.h"

#include "AppPaths.h"
#include "Err.h"
#include "clsDBFactory.h"

#include <QDir>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

std::shared_ptr<clsDB> CreateObject(const QString& classId) {
    const QDir folder(AppPaths::PluginFolder());
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString path = folder.absoluteFilePath(file);
        if (!QLibrary::isLibrary(path))
            continue;
        // Read the metadata first: only the plugin that names the class is loaded.
        QPluginLoader loader(path);
        const QJsonObject meta = loader.metaData().value(QStringLiteral("MetaData")).toObject();
        if (meta.value(QStringLiteral("ClassId")).toString().compare(classId, Qt::CaseInsensitive) != 0)
            continue;
        // A loaded plugin stays loaded: the readers it made run its code.
        auto* factory = qobject_cast<clsDBFactory*>(loader.instance());
        if (!factory)
            Raise(ErrNo::CantCreateObject, QStringLiteral("ActiveX component can't create object: ") + classId +
                                               QStringLiteral(" (") + loader.errorString() + QStringLiteral(")"));
        if (factory->ClassId().compare(classId, Qt::CaseInsensitive) == 0)
            if (auto db = factory->Create())
                return db;
    }
    // Say where the readers were looked for: a moved program or a
    // QUILLMAKER_PLUGIN_DIR naming another folder is the usual cause.
    const QString where = QDir::toNativeSeparators(folder.absolutePath());
    Raise(ErrNo::CantCreateObject,
          folder.exists()
              ? QStringLiteral("ActiveX component can't create object: %1 (no reader plugin for it in the folder %2)")
                    .arg(classId, where)
              : QStringLiteral("ActiveX component can't create object: %1 (the reader plugins' folder %2 does not "
                               "exist)")
                    .arg(classId, where));
}
