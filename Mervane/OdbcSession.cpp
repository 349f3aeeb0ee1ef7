#include "OdbcSession.h"

#include "Err.h"
#include "clsSQLResultset.h"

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
        const qsizetype shown = qMin<qsizetype>(length, std::size(message) - 1);
        lines << FromSql(state, 5) + QStringLiteral(": ") + FromSql(message, shown);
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
