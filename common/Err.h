#pragma once
// The one error type of the system: a number and a description, as the
// original runtime's error object carried them. Callers test the numbers.

#include <QString>
#include <QtGlobal>
#include <exception>
#include <string>

namespace ErrNo {
constexpr qint32 InvalidArgument = 5;   // invalid procedure call or argument
constexpr qint32 Overflow = 6;          // a number too large for its type
constexpr qint32 OutOfMemory = 7;       // out of memory
constexpr qint32 Subscript = 9;         // subscript out of range
constexpr qint32 TypeMismatch = 13;     // type mismatch
constexpr qint32 UserInterrupt = 18;    // long work ended by a close asked for meanwhile
constexpr qint32 BadFileName = 52;      // bad file name or number
constexpr qint32 FileNotFound = 53;     // file not found
constexpr qint32 PermissionDenied = 70; // permission denied
constexpr qint32 PathFileAccess = 75;   // a file or folder that cannot be written or made
constexpr qint32 PathNotFound = 76;     // path not found
constexpr qint32 ObjectNotSet = 91;     // an object needed is not there (yet, or any more)
constexpr qint32 InvalidPropertyValue = 380; // a setting or property value out of its range
constexpr qint32 NotSupported = 438;    // object doesn't support this property or method
constexpr qint32 DuplicateKey = 457;    // key already associated with an element
constexpr qint32 CancelError = 32755;   // the user chose Cancel in a common dialog
} // namespace ErrNo

class Err : public std::exception {
public:
    Err(qint32 number, QString description, QString source = {});

    qint32 Number() const { return m_number; }
    const QString& Description() const { return m_description; }
    const QString& Source() const { return m_source; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // The runtime's own description for the numbers the system raises: the
    // one place a standard text is written. A description of one's own that
    // begins with it (more detail after) takes it from here too.
    static QString StandardDescription(qint32 number);

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

// Raise with the runtime's standard description when none is given.
[[noreturn]] void Raise(qint32 number, const QString& description = {}, const QString& source = {});

// Raise ObjectNotSet, saying what was missing: "Object variable or With block
// variable not set: no code writer is loaded".
[[noreturn]] void RaiseObjectNotSet(const QString& missing);

// The number and description of the exception being handled (inside a catch
// block). Foreign exceptions map to number 5 (std) or -1 (unknown).
struct CurrentErr {
    qint32 Number = 0;
    QString Description;
};
CurrentErr CurrentError();
