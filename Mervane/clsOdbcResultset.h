#pragma once
// The result sets of one ODBC statement. Rows are read whole, so columns may
// be asked for in any order; a static set keeps all rows of its current result
// set and can go back to the first.

#include "OdbcSession.h"
#include "clsSQLResultset.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class clsOdbcResultset : public clsSQLResultset {
public:
    // Takes over the executed statement handle.
    clsOdbcResultset(std::shared_ptr<OdbcSession> session, SQLHSTMT stmt, int type);
    ~clsOdbcResultset() override;
    clsOdbcResultset(const clsOdbcResultset&) = delete;
    clsOdbcResultset& operator=(const clsOdbcResultset&) = delete;

    bool Eof() const override;
    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    QString ColumnName(int index) const override;
    QVariant Value(int index) const override;
    void MoveNext() override;
    void MoveFirst() override;
    bool MoreResults() override;
    void Close() override;

private:
    void StartSet();                   // columns and first row of the current set
    bool FetchRow(QVector<QVariant>& row);
    QVariant ReadColumn(SQLUSMALLINT column);
    bool Live() const;

    std::shared_ptr<OdbcSession> m_session;
    SQLHSTMT m_stmt;
    int m_type;
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows; // static: every row; forward-only: the current one
    qsizetype m_pos = 0;
};
