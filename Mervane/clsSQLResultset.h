#pragma once
// One statement's results as the SQL Server reader reads them: the current
// row of the current result set, value by 0-based column position, Null as a
// null QVariant. Forward-only sets read each row once; static sets can go back
// to their first row.

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace ErrNo {
constexpr qint32 NoCurrentRow = 40021;  // no current row
constexpr qint32 OdbcError = 40002;     // the driver or server refused: "SQLSTATE: message"
} // namespace ErrNo

// Cursor kinds, with the values of the remote-data objects they stand in for.
enum eCursorType : int { rdOpenForwardOnly = 0, rdOpenStatic = 3 };

class clsSQLResultset {
public:
    virtual ~clsSQLResultset();

    virtual bool Eof() const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int index) const = 0;
    // Raises 9 outside 0..ColumnCount()-1, 40021 at the end of the set.
    virtual QVariant Value(int index) const = 0;
    virtual void MoveNext() = 0;
    // Static sets only; a forward-only set raises 5.
    virtual void MoveFirst() = 0;
    // Makes the statement's next result set current; false when there is none.
    virtual bool MoreResults() = 0;
    virtual void Close() = 0;

    // The value as text, "" for Null or a column that cannot be read.
    QString NullToEmpty(int index) const;
};
