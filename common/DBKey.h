#pragma once
// Keys of the database tree. Every node below a database node begins with the
// database key and "|", so the part before the first "|" names the reader
// that owns the node.

#include <QString>

namespace DBKey {
inline const QString kRootKey = QStringLiteral("Root");
inline const QString kRootText = QStringLiteral("Databases");
inline const QString kSeparator = QStringLiteral("|");

// The key text before the first "|" (the whole key when it has none).
QString Owner(const QString& nodeKey);
// An ODBC database's key: the data source, " - " and the database.
QString OdbcKey(const QString& dataSource, const QString& database);
// The key of a child: parent key, marker ("|", "|Field|", "|Index|" …) and name.
QString Child(const QString& parentKey, const QString& marker, const QString& name);
// The placeholder child's key: "<category key>|" under a category,
// "<node key>|Fields|" under any other node.
QString Placeholder(const QString& nodeKey, bool underCategory);
} // namespace DBKey
