/*
 * Builds the tree's node keys and takes the owner back out of one by cutting at the first bar.
 */
#include "DBKey.h"

namespace DBKey {

QString Owner(const QString& nodeKey) {
    const qsizetype bar = nodeKey.indexOf(kSeparator);
    return bar < 0 ? nodeKey : nodeKey.left(bar);
}

QString OdbcKey(const QString& dataSource, const QString& database) {
    // Neither name may hold a bar, or Owner would cut there.
    return dataSource + QStringLiteral(" - ") + database;
}

QString Child(const QString& parentKey, const QString& marker, const QString& name) {
    return parentKey + marker + name;
}

QString Placeholder(const QString& nodeKey, bool underCategory) {
    return nodeKey + (underCategory ? QStringLiteral("|") : QStringLiteral("|Fields|"));
}

} // namespace DBKey
