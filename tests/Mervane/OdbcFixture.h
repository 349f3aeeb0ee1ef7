#pragma once
// A private ODBC setup for the tests: the SQLite ODBC driver registered in an
// odbcinst.ini of our own (ODBCSYSINI), a data source "qmtest" over a fresh
// SQLite file, nothing from the machine's own ODBC files.

#include <QString>
#include <QTemporaryDir>

class OdbcFixture {
public:
    OdbcFixture();
    bool Ready() const { return m_ready; }
    QString DatabasePath() const;
    QString DsnConnect() const { return QStringLiteral("DSN=qmtest"); }
    QString DriverConnect() const;
    // A driver of the tests' own whose diagnostics are damaged (BrokenDiagDriver.cpp),
    // installed beside the SQLite one where the test is built with it.
    static QString BrokenDriver() { return QStringLiteral("QM Broken Diagnostics"); }

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};
