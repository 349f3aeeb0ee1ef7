#include "CallByName.h"

#include <QMetaMethod>

namespace CallByNameDetail {
void NoSuchMember(const QObject* object, const char* member) {
    Raise(438, QStringLiteral("Object doesn't support this property or method: %1.%2")
                   .arg(QString::fromLatin1(object->metaObject()->className()), QString::fromLatin1(member)));
}
} // namespace CallByNameDetail

bool HasMember(const QObject* object, const char* member) {
    if (!object)
        return false;
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).name() == member)
            return true;
    return false;
}
