#include "OdbcSession.h"

#include "Err.h"
#include "clsSQLResultset.h"

#include <QStringDecoder>
#include <QStringList>

OdbcSession::~OdbcSession() {
    Disconnect();
    if (dbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void OdbcSession::Disconnect() {
    if (connected) {
        SQLDisconnect(dbc);
        connected = false;
    }
}

QByteArray ToSql(const QString& text) { return text.toUtf8(); }

QString FromSql(const SQLCHAR* text, qsizetype length) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length);
}

namespace {

// A diagnostic text of a driver (its SQLSTATE or its message) in a buffer of
// that many bytes, as readable characters.
QString FromDiag(const SQLCHAR* text, qsizetype capacity) {
    // A driver's text ends at its NUL, whatever length it reports; one that
    // is no UTF-8 is taken byte for byte; what cannot be shown is left out,
    // and a line break or tab becomes a blank.
    const char* bytes = reinterpret_cast<const char*>(text);
    const QByteArrayView raw(bytes, qstrnlen(bytes, size_t(capacity)));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = utf8(raw);
    if (utf8.hasError())
        decoded = QString::fromLatin1(raw);
    QString shown;
    shown.reserve(decoded.size());
    for (const char32_t c : decoded.toUcs4()) {
        if (QChar::isSpace(c))
            shown += u' ';
        else if (QChar::isPrint(c))
            shown += QStringView(QChar::fromUcs4(c));
    }
    return shown;
}

} // namespace

void RaiseOdbc(SQLSMALLINT handleType, SQLHANDLE handle, const QString& what) {
    QStringList lines;
    for (SQLSMALLINT rec = 1; handle != SQL_NULL_HANDLE; ++rec) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, rec, state, &native, message,
                                            static_cast<SQLSMALLINT>(std::size(message)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        const QString code = FromDiag(state, 5).trimmed();
        const QString text = FromDiag(message, qBound(qsizetype(0), qsizetype(length), qsizetype(std::size(message) - 1))).trimmed();
        // A state the driver left empty (or made of what cannot be shown) is
        // left out rather than shown as a mark that means nothing.
        lines << (code.isEmpty() ? text : code + QStringLiteral(": ") + text);
    }
    if (lines.isEmpty())
        lines << QStringLiteral("ODBC call failed: ") + what;
    Raise(ErrNo::OdbcError, lines.join(QLatin1Char('\n')));
}

SQLRETURN CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& what) {
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        RaiseOdbc(handleType, handle, what);
    return rc;
}
