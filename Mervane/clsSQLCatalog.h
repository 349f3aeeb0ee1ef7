#pragma once
// Every catalogue statement the SQL Server reader sends, in one place. Names
// go in as string literals with their apostrophes doubled (N'…' on 7.x and
// later, whose catalogues hold Unicode names); a database named before ".."
// goes in as a delimited identifier with "]" doubled.

#include <QString>

class clsSQLCatalog {
public:
    explicit clsSQLCatalog(bool v7) : m_v7(v7) {}

    QString Literal(const QString& text) const;
    static QString DelimitedIdentifier(const QString& name);
    // "archive..orders" -> "archive"; "" without "..".
    static QString DatabaseOf(const QString& objectName);

    static QString DBName();
    static QString Version();

    // Objects of one sysobjects type ("U", "P", "TR"), by name.
    static QString Objects(const QString& type);
    static QString Views();
    static QString Defaults();
    static QString Rules();
    QString UserTypes() const;

    // name, length, type name, status, prec, scale of an object's columns, in
    // column order. `allColumns` keeps columns without a systypes row (the
    // parameters of a procedure). An object of another database ("db..name")
    // is looked up in that database's catalogue.
    QString Columns(const QString& objectName, bool allColumns = false) const;
    QString Indexes(const QString& objectName) const;
    QString Constraints(const QString& objectName) const;
    QString IndexColumn(const QString& tableName, const QString& indexId, int position) const;
    // The referenced table and 16 referencing then 16 referenced columns of
    // the table's foreign keys; of one only when `constraintName` is given.
    QString ForeignKeys(const QString& tableName, const QString& constraintName = {}) const;
    // The primary-key index name and its 16 key columns.
    QString PrimaryKey(const QString& tableName) const;
    QString Owner(const QString& objectName) const;

    QString HelpText(const QString& objectName) const;
    QString Help(const QString& objectName) const;
    QString HelpDB(const QString& database) const;
    QString HelpIndex(const QString& tableName) const;
    QString LongColumn(const QString& objectName, const QString& column) const;
    QString ShortColumn(const QString& objectName, const QString& column) const;
    QString ColumnConstraints(const QString& tableName, const QString& column) const;

private:
    // The prefix of a catalogue table of the object's database: "[db].." or "".
    static QString CatalogOf(const QString& objectName);
    QString TypeJoin(const QString& columns, const QString& types) const;

    bool m_v7;
};
