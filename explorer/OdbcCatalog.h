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
// The items joined again. The driver's name goes in braces, as the driver
// manager reads it; any other value only when it holds ";", "{" or "}",
// which no string that is sent holds (see SplitItems).
QString Join(const Items& items);
QString Value(const Items& items, const QString& key);

// Empty when the connect string names only installed drivers and defined data
// sources; otherwise the message that refuses it.
QString Refusal(const QString& connect);

// The keys of the items whose values hold ";", "{" or "}". Drivers split a
// connect string at every ";" and read no braces, so such a value would
// carry items of its own past the checks here: a string with one is never
// sent. A stored one is refused whole, and the dialog refuses the box.
QStringList SplitItems(const Items& items);
QStringList SplitItems(const QString& connect);
// The one message that names the file a refused connect string came from
// and what it would have opened.
QString SplitMessage(const QString& file, const QStringList& names);

// A connect string read from a file keeps only the items the connection
// dialog shows and the few keys a database connection needs (port, trusted
// connection, application name and the like). Anything else, a driver's
// extension to load or a trace or dump file to write, is dropped: `dropped`
// gets the keys of the items that held a value.
Items KnownItems(const Items& items, QStringList* dropped = nullptr);
// The kept items joined again: what is sent is made of the values read.
QString KnownConnect(const QString& connect, QStringList* dropped = nullptr);
// The one message that names the file a connect string came from and the
// items dropped from it; empty when nothing was.
QString DroppedMessage(const QString& file, const QStringList& dropped);

} // namespace OdbcCatalog
