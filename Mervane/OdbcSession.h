#pragma once
// The handles one connection owns. Result sets share it, so a set that
// outlives Close() knows its statement went with the connection.

#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <type_traits>

struct OdbcSession {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;

    OdbcSession() = default;
    ~OdbcSession();
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    void Disconnect();
};

// A statement handle not yet handed on: freed when its owner goes, as when
// the statement fails before a result set takes it over.
struct OdbcStatementFree {
    void operator()(SQLHSTMT stmt) const { SQLFreeHandle(SQL_HANDLE_STMT, stmt); }
};
using OdbcStatement = std::unique_ptr<std::remove_pointer_t<SQLHSTMT>, OdbcStatementFree>;

// Raises 40002 with every diagnostic record of the handle, "SQLSTATE: message"
// one per line; `what` names the call when the driver left no record.
[[noreturn]] void RaiseOdbc(SQLSMALLINT handleType, SQLHANDLE handle, const QString& what);
// Returns `rc` when it is a success; raises from the handle's diagnostics otherwise.
SQLRETURN CheckOdbc(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& what);

// Text crosses the driver manager as UTF-8 through the narrow calls: the
// driver manager's own wide-to-narrow conversion keeps only Latin-1, and
// Linux drivers read narrow text as UTF-8 (FreeTDS with ClientCharset=UTF-8).
QByteArray ToSql(const QString& text);
QString FromSql(const SQLCHAR* text, qsizetype length);
