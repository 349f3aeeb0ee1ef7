/*
 * Backs the late-bound calls with the error for an unknown member and a lookup by name.
 */
#include "CallByName.h"

#include <QMetaMethod>

namespace CallByNameDetail {
void NoSuchMember(const QObject* object, const char* member) {
    const QString where = QStringLiteral(": %1.%2").arg(QString::fromLatin1(object->metaObject()->className()),
                                                        QString::fromLatin1(member));
    Raise(ErrNo::NotSupported, Err::StandardDescription(ErrNo::NotSupported) + where);
}
} // namespace CallByNameDetail

// Inherited members count too. Arguments are not compared, so a call can still raise 438 after a
// true answer.
bool HasMember(const QObject* object, const char* member) {
    if (!object)
        return false;
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).name() == member)
            return true;
    return false;
}
