#pragma once
// Late-bound calls: a window of another subsystem is called by member name,
// so that its caller needs none of its headers. A document window makes the
// members others call Q_INVOKABLE under their own names; a name the object
// does not have raises 438, never passes silently.

#include "Err.h"

#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <utility>

namespace CallByNameDetail {
[[noreturn]] void NoSuchMember(const QObject* object, const char* member);
} // namespace CallByNameDetail

// Calls a member without result; raises 91 without an object and 438 when
// the object has no such member taking these arguments.
template <typename... Args>
void CallByName(QObject* object, const char* member, Args&&... args) {
    if (!object)
        Raise(91);
    if (!QMetaObject::invokeMethod(object, member, Qt::DirectConnection, std::forward<Args>(args)...))
        CallByNameDetail::NoSuchMember(object, member);
}

// Calls a member that returns a value of type R.
template <typename R, typename... Args>
R CallByNameFor(QObject* object, const char* member, Args&&... args) {
    if (!object)
        Raise(91);
    R result{};
    if (!QMetaObject::invokeMethod(object, member, Qt::DirectConnection, QReturnArgument<R>(QMetaType::fromType<R>().name(), result),
                                   std::forward<Args>(args)...))
        CallByNameDetail::NoSuchMember(object, member);
    return result;
}

// Whether the object has a member of that name (for callers that ask first).
bool HasMember(const QObject* object, const char* member);
