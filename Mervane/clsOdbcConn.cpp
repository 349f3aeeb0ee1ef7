/*
 * Opens a data source through the ODBC driver manager and runs statements on it.
 * EstablishConnection builds the environment and connection handles in a local session and stores
 * it in the object once the driver has accepted the connection. OpenResultset then executes a text
 * and hands the statement handle to a result set, together with a share of the session, whose
 * connected flag both sides test.
 */
#include "clsOdbcConn.h"

#include "Err.h"
#include "OdbcSession.h"
#include "clsOdbcResultset.h"


clsOdbcConn::clsOdbcConn() = default;

clsOdbcConn::~clsOdbcConn() { Close(); }

void clsOdbcConn::EstablishConnection(const QString& connect) {
    Close();
    auto session = std::make_shared<OdbcSession>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &session->env)))
        Raise(ErrNo::OdbcError, QStringLiteral("ODBC call failed: SQLAllocHandle"));
    // The ODBC version must be set before a connection handle can be allocated from this
    // environment.
    CheckOdbc(SQLSetEnvAttr(session->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
              SQL_HANDLE_ENV, session->env, QStringLiteral("SQLSetEnvAttr"));
    CheckOdbc(SQLAllocHandle(SQL_HANDLE_DBC, session->env, &session->dbc), SQL_HANDLE_ENV, session->env,
              QStringLiteral("SQLAllocHandle"));

    QByteArray in = ToSql(connect);
    SQLCHAR out[2048] = {};
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(session->dbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()),
                                          static_cast<SQLSMALLINT>(in.size()), out, static_cast<SQLSMALLINT>(sizeof(out)),
                                          &outLength, SQL_DRIVER_NOPROMPT);
    CheckOdbc(rc, SQL_HANDLE_DBC, session->dbc, QStringLiteral("SQLDriverConnect"));
    // SQL_NO_DATA means no connection was made, so it is raised here, before the connected flag is
    // set.
    if (rc == SQL_NO_DATA)
        Raise(ErrNo::OdbcError, QStringLiteral("ODBC call failed: SQLDriverConnect"));
    session->connected = true;

    SQLCHAR dsn[256] = {};
    SQLSMALLINT dsnLength = 0;
    m_name.clear();
    if (SQL_SUCCEEDED(SQLGetInfo(session->dbc, SQL_DATA_SOURCE_NAME, dsn, sizeof(dsn), &dsnLength)))
        m_name = FromSql(dsn, qMin<qsizetype>(dsnLength, sizeof(dsn) - 1));
    // The driver reports the full length even when it had to cut the string, so the length is
    // capped at 2047, the buffer less its NUL.
    m_connect = FromSql(out, qMin<qsizetype>(outLength, sizeof(out) - 1));
    m_session = std::move(session);
}

bool clsOdbcConn::IsOpen() const { return m_session && m_session->connected; }

void clsOdbcConn::Close() {
    if (m_session)
        m_session->Disconnect();
    m_session.reset();
}

QString clsOdbcConn::Connect() const { return m_connect; }

QString clsOdbcConn::Name() const { return m_name; }

std::unique_ptr<clsSQLResultset> clsOdbcConn::OpenResultset(const QString& sql, int type) {
    if (!IsOpen())
        Raise(ErrNo::OdbcError, QStringLiteral("08003: Connection not open"));
    SQLHSTMT handle = SQL_NULL_HSTMT;
    CheckOdbc(SQLAllocHandle(SQL_HANDLE_STMT, m_session->dbc, &handle), SQL_HANDLE_DBC, m_session->dbc,
              QStringLiteral("SQLAllocHandle"));
    // The handle stays with stmt until the result set is fully built: if that constructor raises,
    // its destructor does not run.
    OdbcStatement stmt(handle);
    QByteArray text = ToSql(sql);
    const SQLRETURN rc =
        SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    // SQL_NO_DATA is no failure: an update or delete that touches no rows returns it.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        RaiseOdbc(SQL_HANDLE_STMT, stmt.get(), QStringLiteral("SQLExecDirect"));
    auto set = std::make_unique<clsOdbcResultset>(m_session, stmt.get(), type);
    // The set has taken the handle over.
    (void)stmt.release();
    return set;
}
