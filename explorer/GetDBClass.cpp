/*
 * Picks the schema reader for a connected server by matching the server's version text against the
 * kinds listed in the settings. The settings hold numbered entries Type1, Type2 and so on, each
 * naming a kind, and under each kind's name the class identifier to use. IsReaderClass is a
 * separate test that GetDBClass does not apply to its result.
 */
#include "GetDBClass.h"

#include "clsApp.h"
#include "clsRegSettings.h"
#include "clsSQLConn.h"

#include <QStringList>

namespace General {

bool IsReaderClass(const QString& classId) {
    static const QStringList kReaders = {QStringLiteral("Mervane.clsSQLDB"), QStringLiteral("Pollark.clsJetDB")};
    return kReaders.contains(classId);
}

QString GetDBClass(clsSQLConn& conn) {
    QString result;
    try {
        QString version;
        {
            auto rs = conn.OpenResultset(QStringLiteral("SELECT @@VERSION"), rdOpenForwardOnly);
            if (!rs->Eof())
                version = rs->NullToEmpty(0);
            rs->Close();
        }
        auto& settings = *App().RegSettings;
        const QString section = QStringLiteral("Databases");
        // Written on every call, so Type1 is in place before the search reads it.
        settings.SaveSetting(section, QStringLiteral("Microsoft SQL Server"), QStringLiteral("Mervane.clsSQLDB"));
        settings.SaveSetting(section, QStringLiteral("Type1"), QStringLiteral("Microsoft SQL Server"));
        // The numbering must have no gap: with Type1 and Type3 but no Type2, the search ends at 2.
        for (int n = 1;; ++n) {
            const QString kind = settings.GetSetting(section, QStringLiteral("Type%1").arg(n));
            if (kind.isEmpty())
                break;
            if (version.contains(kind, Qt::CaseSensitive)) {
                result = settings.GetSetting(section, kind);
                break;
            }
        }
    } catch (...) {
        // Quiet by design: the caller tells the user the server is not supported.
    }
    return result;
}

} // namespace General
