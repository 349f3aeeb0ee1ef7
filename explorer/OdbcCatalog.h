#pragma once
// What the ODBC driver manager knows: the defined data sources and the
// installed drivers, and the rule that a connect string may name only those.
// unixODBC loads whatever library a DRIVER= item names, so a connect string
// from a recent-files entry or a workspace file is checked before it is used.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace OdbcCatalog {

struct DataSource {
    QString name;
    QString driver;
};

QList<DataSource> DataSources(); // SQLDataSources, user and system
QStringList Drivers();           // SQLDrivers: the installed drivers' names

using Items = QList<QPair<QString, QString>>;
// key=value items separated by ";"; a value in braces may hold ";" and "}}".
Items Parse(const QString& connect);
// The items joined again; values that need it are put in braces.
QString Join(const Items& items);
QString Value(const Items& items, const QString& key);

// Empty when the connect string names only installed drivers and defined data
// sources; otherwise the message that refuses it.
QString Refusal(const QString& connect);

// A connect string read from a file keeps only the items the connection
// dialog shows and the few keys a database connection needs (port, trusted
// connection, application name and the like). Anything else, a driver's
// extension to load or a trace or dump file to write, is dropped: `dropped`
// gets the keys of the items that held a value.
Items KnownItems(const Items& items, QStringList* dropped = nullptr);
QString KnownConnect(const QString& connect, QStringList* dropped = nullptr);
// The one message that names the file a connect string came from and the
// items dropped from it; empty when nothing was.
QString DroppedMessage(const QString& file, const QStringList& dropped);

} // namespace OdbcCatalog
