/*
 * Lists the installed ODBC drivers and data sources, and takes connect strings apart, filters them
 * and puts them together again. Parse turns a string into ordered key and value pairs, the form
 * the other functions work on, and Join writes such pairs back with braces where needed. Refusal
 * checks a string against the two listings and returns the reason for turning it down, or an empty
 * string. KnownConnect chains Parse, KnownItems and Join to reduce a string to the accepted keys.
 */
#include "OdbcCatalog.h"

#include <algorithm>

#include <sql.h>
#include <sqlext.h>

namespace OdbcCatalog {
namespace {

// A fresh environment for one listing; released whatever happens.
class Env {
public:
    Env() {
        // A failed allocation leaves the null handle, which the listings test for and answer with
        // an empty list.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
            m_env = SQL_NULL_HENV;
        else
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Env() {
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    // A copy would free the same handle twice.
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;
    SQLHENV handle() const { return m_env; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
};

QString Text(const SQLCHAR* text, SQLSMALLINT length, size_t size) {
    // On truncation ODBC reports the full length, not the length stored, so the count is held to
    // the buffer less its terminator: 600 reported for a 512-byte buffer gives 511.
    const qsizetype n = std::clamp<qsizetype>(length, 0, static_cast<qsizetype>(size) - 1);
    return QString::fromUtf8(reinterpret_cast<const char*>(text), n);
}

// These characters end or quote a value in a connect string, so a value holding one needs braces
// to survive.
bool Splits(const QString& value) {
    return value.contains(u';') || value.contains(u'{') || value.contains(u'}');
}

} // namespace

QList<DataSource> DataSources() {
    QList<DataSource> result;
    Env env;
    if (env.handle() == SQL_NULL_HENV)
        return result;
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR driver[512];
    SQLSMALLINT nameLength = 0, driverLength = 0;
    // The first call starts the enumeration; later calls must ask for the next entry, or the loop
    // would fetch the first one forever.
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(env.handle(), direction, name, sizeof(name), &nameLength, driver,
                                        sizeof(driver), &driverLength))) {
        result.append({Text(name, nameLength, sizeof(name)), Text(driver, driverLength, sizeof(driver))});
        direction = SQL_FETCH_NEXT;
    }
    return result;
}

QStringList Drivers() {
    QStringList result;
    Env env;
    if (env.handle() == SQL_NULL_HENV)
        return result;
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env.handle(), direction, name, sizeof(name), &nameLength, attributes,
                                    sizeof(attributes), &attributesLength))) {
        result.append(Text(name, nameLength, sizeof(name)));
        direction = SQL_FETCH_NEXT;
    }
    return result;
}

// Keys are trimmed, unbraced values are kept as written, and items with an empty key are dropped.
// Order and duplicates are preserved.
Items Parse(const QString& connect) {
    Items items;
    qsizetype i = 0;
    const qsizetype n = connect.size();
    while (i < n) {
        const qsizetype eq = connect.indexOf(u'=', i);
        const qsizetype semi = connect.indexOf(u';', i);
        // In "A;B=1" the first ';' is at 1 and the first '=' at 3, so A becomes an item with an
        // empty value and reading resumes at 2.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An item without a value.
            const qsizetype end = semi < 0 ? n : semi;
            const QString key = connect.mid(i, end - i).trimmed();
            if (!key.isEmpty())
                items.append({key, QString()});
            i = end + 1;
            continue;
        }
        const QString key = connect.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        QString value;
        // A brace quotes only when it directly follows '='. Inside it ';' is plain text and "}}"
        // stands for one '}', so "{a;b}}c}" gives "a;b}c". Without a closing brace the value runs
        // to the end of the string.
        if (j < n && connect.at(j) == u'{') {
            ++j;
            while (j < n) {
                if (connect.at(j) == u'}') {
                    if (j + 1 < n && connect.at(j + 1) == u'}') {
                        value += u'}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += connect.at(j++);
            }
            // Text between the closing brace and the next ';' is skipped.
            const qsizetype end = connect.indexOf(u';', j);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = connect.indexOf(u';', j);
            value = connect.mid(j, (end < 0 ? n : end) - j);
            i = end < 0 ? n : end + 1;
        }
        if (!key.isEmpty())
            items.append({key, value});
    }
    return items;
}

QString Join(const Items& items) {
    QStringList parts;
    for (const auto& [key, value] : items) {
        // DRIVER is braced whatever its value; other values only when they need it. A '}' inside
        // is doubled, which Parse undoes: "a}b" is written as "{a}}b}".
        const bool braces = Splits(value) || key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0;
        parts << key + u'=' + (braces ? u'{' + QString(value).replace(u'}', QLatin1String("}}")) + u'}' : value);
    }
    return parts.join(u';');
}

QString Value(const Items& items, const QString& key) {
    // The first of several equal keys wins. A missing key and an empty value both give an empty
    // string.
    for (const auto& [k, v] : items)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QStringList SplitItems(const Items& items) {
    QStringList keys;
    // Each key is named once, in the spelling of its first offending item.
    for (const auto& [key, value] : items)
        if (Splits(value) && !keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    return keys;
}

QStringList SplitItems(const QString& connect) { return SplitItems(Parse(connect)); }

QString SplitMessage(const QString& file, const QStringList& names) {
    return QStringLiteral("'%1' holds connect strings with ';', '{' or '}' inside a value, which ODBC drivers would "
                          "read as further connection items; these are not opened: %2.")
        .arg(file, names.join(QStringLiteral(", ")));
}

QString Refusal(const QString& connect) {
    // Parsing removes the quoting, so "PWD={a;b}" is seen as the value "a;b" and refused even
    // though its braces are well formed.
    const Items items = Parse(connect);
    // Whatever else the string names, a value that a driver would split is never sent.
    const QStringList split = SplitItems(items);
    if (!split.isEmpty())
        return QStringLiteral("The connection item '%1' may not hold ';', '{' or '}'.").arg(split.first());
    QStringList drivers;
    QList<DataSource> sources;
    bool driversRead = false, sourcesRead = false;
    for (const auto& [key, value] : items) {
        if (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0) {
            // The installed drivers are read at the first DRIVER item and reused for further ones,
            // so a string without any costs no enumeration. Data sources work the same way.
            if (!driversRead) {
                drivers = Drivers();
                driversRead = true;
            }
            // A path is never a driver's name: the driver manager would load it.
            if (value.contains(u'/') || !drivers.contains(value.trimmed(), Qt::CaseInsensitive))
                return QStringLiteral("The ODBC driver '%1' is not installed.").arg(value);
        } else if (key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0) {
            if (!sourcesRead) {
                sources = DataSources();
                sourcesRead = true;
            }
            bool known = false;
            for (const auto& s : sources)
                known = known || s.name.compare(value.trimmed(), Qt::CaseInsensitive) == 0;
            if (value.contains(u'/') || !known)
                return QStringLiteral("The ODBC data source '%1' is not defined.").arg(value);
        } else if (key.compare(QLatin1String("FILEDSN"), Qt::CaseInsensitive) == 0 ||
                   key.compare(QLatin1String("SAVEFILE"), Qt::CaseInsensitive) == 0) {
            // A file data source names its driver by whatever the file says.
            return QStringLiteral("File data sources are not supported.");
        }
    }
    return {};
}

Items KnownItems(const Items& items, QStringList* dropped) {
    static const QStringList known = {
        // what the dialog shows
        QStringLiteral("DSN"), QStringLiteral("DRIVER"), QStringLiteral("SERVER"), QStringLiteral("DATABASE"),
        QStringLiteral("UID"), QStringLiteral("PWD"), QStringLiteral("PASSWORD"),
        // what a connection to a database server may need besides
        QStringLiteral("ADDRESS"), QStringLiteral("PORT"), QStringLiteral("TRUSTED_CONNECTION"),
        QStringLiteral("APP"), QStringLiteral("WSID"), QStringLiteral("LANGUAGE"), QStringLiteral("TDS_VERSION"),
        QStringLiteral("CLIENTCHARSET"), QStringLiteral("ENCRYPT"), QStringLiteral("TRUSTSERVERCERTIFICATE")};
    Items kept;
    for (const auto& item : items) {
        // Kept items retain their order, duplicates and values. An unknown key is reported once,
        // and only if it carries a value that is not blank; dropped may be null when the caller
        // needs no report.
        if (known.contains(item.first.trimmed(), Qt::CaseInsensitive))
            kept.append(item);
        else if (dropped && !item.second.trimmed().isEmpty() && !dropped->contains(item.first, Qt::CaseInsensitive))
            dropped->append(item.first);
    }
    return kept;
}

QString KnownConnect(const QString& connect, QStringList* dropped) {
    const Items items = Parse(connect);
    // The result is rewritten by Join, so spacing and braces can differ from the input even when
    // nothing is dropped.
    return Join(KnownItems(items, dropped));
}

QString DroppedMessage(const QString& file, const QStringList& dropped) {
    if (dropped.isEmpty())
        return {};
    return QStringLiteral("'%1' holds connection items that are not used: %2.").arg(file, dropped.join(QStringLiteral(", ")));
}

} // namespace OdbcCatalog
