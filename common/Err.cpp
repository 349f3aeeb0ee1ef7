/*
 * Carries a failure as a number and a text from where it is raised to the handler that reports it.
 * Raise and RaiseObjectNotSet throw an Err, whose constructor fills in the standard text when none
 * is given. CurrentError turns whatever is being handled, an Err or not, back into such a pair.
 */
#include "Err.h"

Err::Err(qint32 number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)) {
    if (m_description.isEmpty())
        m_description = StandardDescription(number);
    // Made here because what() is noexcept and returns a pointer into this string; number 6
    // without a text gives "6-Overflow".
    m_what = QString::number(m_number).append(u'-').append(m_description).toStdString();
}

QString Err::StandardDescription(qint32 number) {
    switch (number) {
    case ErrNo::InvalidArgument: return QStringLiteral("Invalid procedure call or argument");
    case ErrNo::Overflow: return QStringLiteral("Overflow");
    case ErrNo::OutOfMemory: return QStringLiteral("Out of memory");
    case ErrNo::Subscript: return QStringLiteral("Subscript out of range");
    case ErrNo::TypeMismatch: return QStringLiteral("Type mismatch");
    case ErrNo::UserInterrupt: return QStringLiteral("User interrupt occurred");
    case ErrNo::BadFileName: return QStringLiteral("Bad file name or number");
    case ErrNo::FileNotFound: return QStringLiteral("File not found");
    case ErrNo::PermissionDenied: return QStringLiteral("Permission denied");
    case ErrNo::PathFileAccess: return QStringLiteral("Path/File access error");
    case ErrNo::PathNotFound: return QStringLiteral("Path not found");
    case ErrNo::ObjectNotSet: return QStringLiteral("Object variable or With block variable not set");
    case ErrNo::InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case ErrNo::NotSupported: return QStringLiteral("Object doesn't support this property or method");
    case ErrNo::DuplicateKey: return QStringLiteral("This key is already associated with an element of this collection");
    case ErrNo::CancelError: return QStringLiteral("Cancel was selected.");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void Raise(qint32 number, const QString& description, const QString& source) {
    throw Err(number, description, source);
}

void RaiseObjectNotSet(const QString& missing) {
    throw Err(ErrNo::ObjectNotSet, Err::StandardDescription(ErrNo::ObjectNotSet) + QStringLiteral(": ") + missing);
}

CurrentErr CurrentError() {
    auto ex = std::current_exception();
    // Outside a catch block there is no exception, and the answer is number 0 with an empty text.
    if (!ex)
        return {};
    try {
        // Thrown again just to sort it by type; Err must be caught before std::exception, its
        // base, or its own number would be lost to 5.
        std::rethrow_exception(ex);
    } catch (const Err& e) {
        return {e.Number(), e.Description()};
    } catch (const std::exception& e) {
        return {ErrNo::InvalidArgument, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {-1, QStringLiteral("Unknown error")};
    }
}
