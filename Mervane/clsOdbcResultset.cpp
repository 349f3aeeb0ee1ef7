/*
 * Reads the result sets of one executed statement, with each value as text. StartSet describes the
 * columns and loads all rows for a static set, or just the first for a forward-only one, where
 * MoveNext then fetches the next row over it. Eof and Value look at the loaded rows alone, and
 * MoreResults moves the statement on and starts again with StartSet.
 */
#include "clsOdbcResultset.h"

#include "Err.h"

clsOdbcResultset::clsOdbcResultset(std::shared_ptr<OdbcSession> session, SQLHSTMT stmt, int type)
    : m_session(std::move(session)), m_stmt(stmt), m_type(type) {
    StartSet();
}

clsOdbcResultset::~clsOdbcResultset() { Close(); }

// The handle alone is not enough: once the shared session is disconnected, a handle that is still
// set may no longer be used.
bool clsOdbcResultset::Live() const { return m_stmt != SQL_NULL_HSTMT && m_session && m_session->connected; }

void clsOdbcResultset::Close() {
    // A closed connection has taken its statements with it.
    if (Live())
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    // Clearing the handle makes a second Close, such as the destructor's, do nothing, and the
    // empty rows make Eof true.
    m_stmt = SQL_NULL_HSTMT;
    m_rows.clear();
    m_pos = 0;
}

void clsOdbcResultset::StartSet() {
    m_columns.clear();
    m_rows.clear();
    m_pos = 0;
    SQLSMALLINT count = 0;
    CheckOdbc(SQLNumResultCols(m_stmt, &count), SQL_HANDLE_STMT, m_stmt, QStringLiteral("SQLNumResultCols"));
    // ODBC counts columns from 1, while m_columns and the rows count from 0.
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT length = 0, dataType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        CheckOdbc(SQLDescribeCol(m_stmt, c, name, static_cast<SQLSMALLINT>(std::size(name)), &length, &dataType,
                                  &size, &digits, &nullable),
                  SQL_HANDLE_STMT, m_stmt, QStringLiteral("SQLDescribeCol"));
        m_columns << FromSql(name, qMin<qsizetype>(length, std::size(name) - 1));
    }
    if (count == 0)
        return; // a statement without rows, or a row count
    QVector<QVariant> row;
    if (m_type == rdOpenStatic) {
        while (FetchRow(row))
            m_rows.push_back(row);
    } else if (FetchRow(row)) {
        // A forward-only set holds its current row at index 0 and leaves m_pos at 0, so Eof just
        // tells whether m_rows is empty.
        m_rows.push_back(row);
    }
}

bool clsOdbcResultset::FetchRow(QVector<QVariant>& row) {
    const SQLRETURN rc = CheckOdbc(SQLFetch(m_stmt), SQL_HANDLE_STMT, m_stmt, QStringLiteral("SQLFetch"));
    if (rc == SQL_NO_DATA)
        return false;
    row.clear();
    // Columns are fetched in ascending order, the one order every driver supports for SQLGetData.
    for (SQLUSMALLINT c = 1; c <= m_columns.size(); ++c)
        row.push_back(ReadColumn(c));
    return true;
}

QVariant clsOdbcResultset::ReadColumn(SQLUSMALLINT column) {
    // Long values come in pieces; each piece but the last fills the buffer
    // less its terminating NUL. The bytes are decoded whole, since a piece may
    // end inside a character.
    QByteArray bytes;
    SQLCHAR buffer[1024];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, column, SQL_C_CHAR, buffer, sizeof(buffer), &indicator);
        if (rc == SQL_NO_DATA)
            break;
        CheckOdbc(rc, SQL_HANDLE_STMT, m_stmt, QStringLiteral("SQLGetData"));
        // A NULL becomes an invalid QVariant, which callers detect with isNull().
        if (indicator == SQL_NULL_DATA)
            return {};
        const qsizetype room = static_cast<qsizetype>(sizeof(buffer)) - 1;
        // The indicator gives the bytes left before this call. A value of 3000 bytes reports 3000,
        // 1977 and 954, so 1023, 1023 and 954 bytes are appended.
        const qsizetype got = (indicator != SQL_NO_TOTAL && indicator < room) ? indicator : room;
        bytes.append(reinterpret_cast<const char*>(buffer), got);
        if (rc == SQL_SUCCESS)
            break;
    }
    return QString::fromUtf8(bytes);
}

bool clsOdbcResultset::Eof() const { return m_pos >= m_rows.size(); }

QString clsOdbcResultset::ColumnName(int index) const {
    if (index < 0 || index >= m_columns.size())
        Raise(ErrNo::Subscript);
    return m_columns[index];
}

QVariant clsOdbcResultset::Value(int index) const {
    if (index < 0 || index >= m_columns.size())
        Raise(ErrNo::Subscript);
    if (Eof())
        Raise(ErrNo::NoCurrentRow, QStringLiteral("No current row"));
    return m_rows[m_pos][index];
}

void clsOdbcResultset::MoveNext() {
    if (Eof())
        Raise(ErrNo::NoCurrentRow, QStringLiteral("No current row"));
    if (m_type == rdOpenStatic) {
        ++m_pos;
        return;
    }
    QVector<QVariant> row;
    // With no further row, or with the connection closed meanwhile, the old row is dropped so that
    // Eof turns true and a reading loop ends.
    if (Live() && FetchRow(row))
        m_rows[0] = row;
    else
        m_rows.clear();
}

void clsOdbcResultset::MoveFirst() {
    if (m_type != rdOpenStatic)
        Raise(ErrNo::InvalidArgument, QStringLiteral("A forward-only result set cannot move back"));
    m_pos = 0;
}

bool clsOdbcResultset::MoreResults() {
    if (!Live())
        return false;
    const SQLRETURN rc =
        CheckOdbc(SQLMoreResults(m_stmt), SQL_HANDLE_STMT, m_stmt, QStringLiteral("SQLMoreResults"));
    if (rc == SQL_NO_DATA) {
        // The columns go too, so ColumnCount is 0 after the last result set.
        m_columns.clear();
        m_rows.clear();
        m_pos = 0;
        return false;
    }
    StartSet();
    return true;
}
