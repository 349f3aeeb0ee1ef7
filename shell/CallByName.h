#pragma once
// Late-bound calls: a member called by its name through Qt's meta-object
// system. The program itself calls its windows through their types, or through
// the interfaces a lower folder gives an upper one (ExplorerPane,
// ExplorerActions, DocumentWindow); only scripted callers, such as the tests
// that drive the explorer's Q_INVOKABLE members, call by name. A name the
// object does not have raises 438, never passes silently.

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
        RaiseObjectNotSet(QStringLiteral("no object to call"));
    if (!QMetaObject::invokeMethod(object, member, Qt::DirectConnection, std::forward<Args>(args)...))
        CallByNameDetail::NoSuchMember(object, member);
}

// Calls a member that returns a value of type R.
template <typename R, typename... Args>
R CallByNameFor(QObject* object, const char* member, Args&&... args) {
    if (!object)
        RaiseObjectNotSet(QStringLiteral("no object to call"));
    R result{};
    if (!QMetaObject::invokeMethod(object, member, Qt::DirectConnection, QReturnArgument<R>(QMetaType::fromType<R>().name(), result),
                                   std::forward<Args>(args)...))
        CallByNameDetail::NoSuchMember(object, member);
    return result;
}

// Whether the object has a member of that name (for callers that ask first).
bool HasMember(const QObject* object, const char* member);
