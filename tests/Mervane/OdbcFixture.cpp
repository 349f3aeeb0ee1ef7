#include "OdbcFixture.h"

#include <QFile>
#include <QFileInfo>

namespace {
const char* const kDriverPaths[] = {
    "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
    "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
    "/usr/lib/odbc/libsqlite3odbc.so",
};

bool WriteText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}
} // namespace

OdbcFixture::OdbcFixture() {
    QString driver;
    for (const char* p : kDriverPaths)
        if (QFileInfo::exists(QString::fromLatin1(p)))
            driver = QString::fromLatin1(p);
    if (!m_dir.isValid() || driver.isEmpty())
        return;
    // DontDLClose keeps the driver loaded to the end, so what it keeps stays reachable.
    QString inst =
        QStringLiteral("[QM SQLite3]\nDescription=SQLite3 for the tests\nDriver=%1\nDontDLClose=1\n").arg(driver);
#ifdef QM_BROKEN_ODBC_DRIVER
    inst += QStringLiteral("[%1]\nDriver=%2\n").arg(BrokenDriver(), QStringLiteral(QM_BROKEN_ODBC_DRIVER));
#endif
    const QString ini = QStringLiteral("[qmtest]\nDriver=QM SQLite3\nDatabase=%1\n").arg(DatabasePath());
    if (!WriteText(m_dir.filePath("odbcinst.ini"), inst) || !WriteText(m_dir.filePath("odbc.ini"), ini))
        return;
    qputenv("ODBCSYSINI", m_dir.path().toLocal8Bit());
    qputenv("ODBCINSTINI", "odbcinst.ini");
    qputenv("ODBCINI", m_dir.filePath("odbc.ini").toLocal8Bit());
    m_ready = true;
}

QString OdbcFixture::DatabasePath() const { return m_dir.filePath("test.db"); }

QString OdbcFixture::DriverConnect() const {
    return QStringLiteral("DRIVER={QM SQLite3};Database=%1").arg(DatabasePath());
}

// Under AddressSanitizer: what the driver manager keeps for the process is
// told apart (scripts/lsan.supp) only by a full stack, as the fast one stops
// in the driver, which is gone by the time leaks are looked for.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
