/*
 * Builds the text of the catalogue queries and does not run them. Names pass through Literal, and
 * a database written before ".." also becomes a prefix on the catalogue tables in those queries
 * that support it. The version flag chooses between the 7.x and the earlier form of literals, type
 * joins and some whole statements. Callers read the results by position, so the order of a select
 * list is part of each method's contract.
 */
#include "clsSQLCatalog.h"

#include <QStringList>

// Doubling keeps an apostrophe inside the literal: O'Neil becomes N'O''Neil' on 7.x and 'O''Neil'
// before.
QString clsSQLCatalog::Literal(const QString& text) const {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return (m_v7 ? QStringLiteral("N'") : QStringLiteral("'")) + doubled + QLatin1Char('\'');
}

// Only the closing bracket needs doubling, since it alone would end the identifier: a]b becomes
// [a]]b].
QString clsSQLCatalog::DelimitedIdentifier(const QString& name) {
    QString doubled = name;
    doubled.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + doubled + QLatin1Char(']');
}

// Only two adjacent full stops mark a database: "archive.dbo.orders" gives "", and so does
// "..orders", whose part before the stops is empty.
QString clsSQLCatalog::DatabaseOf(const QString& objectName) {
    const qsizetype at = objectName.indexOf(QStringLiteral(".."));
    return at < 0 ? QString() : objectName.left(at);
}

// "archive..orders" gives "[archive]..", ready to stand before a table name. An empty result
// leaves the table name bare, which means the current database.
QString clsSQLCatalog::CatalogOf(const QString& objectName) {
    const QString db = DatabaseOf(objectName);
    return db.isEmpty() ? QString() : DelimitedIdentifier(db) + QStringLiteral("..");
}

// The xtype column came with 7.0, so the earlier join has to rest on usertype alone.
QString clsSQLCatalog::TypeJoin(const QString& c, const QString& t) const {
    return m_v7 ? c + ".usertype = " + t + ".usertype AND " + c + ".xtype = " + t + ".xtype"
                : c + ".usertype = " + t + ".usertype";
}

// The session finds its own row in the server-wide process table by its process id.
QString clsSQLCatalog::DBName() {
    return QStringLiteral("SELECT db_name(dbid) FROM master..sysprocesses where spid = @@SPID");
}

QString clsSQLCatalog::Version() { return QStringLiteral("SELECT @@version"); }

// The type column is a blank-padded char(2), but SQL Server ignores trailing blanks when
// comparing, so 'U' finds the tables.
QString clsSQLCatalog::Objects(const QString& type) {
    return QStringLiteral("SELECT name FROM sysobjects WHERE type = '%1' ORDER BY name").arg(type);
}

QString clsSQLCatalog::Views() {
    return QStringLiteral("SELECT name, uid FROM sysobjects WHERE type = 'V' ORDER BY name");
}

// A definition may take several syscomments rows: they come in order, with
// the object's id to tell two objects of one name apart.
QString clsSQLCatalog::Defaults() {
    // AddDefinitions reads name, text and id by position and joins neighbouring rows, so both the
    // select list and the sort order matter to it.
    return QStringLiteral(
        "SELECT sysobjects.name, syscomments.text, sysobjects.id FROM sysobjects, syscomments "
        "WHERE sysobjects.type = 'D' and syscomments.id = sysobjects.id and sysobjects.category <> 2048 "
        "ORDER BY sysobjects.name, sysobjects.id, syscomments.colid");
}

QString clsSQLCatalog::Rules() {
    return QStringLiteral(
        "SELECT sysobjects.name, syscomments.text, sysobjects.id FROM sysobjects, syscomments "
        "WHERE sysobjects.type = 'R' and syscomments.id = sysobjects.id "
        "ORDER BY sysobjects.name, sysobjects.id, syscomments.colid");
}

QString clsSQLCatalog::UserTypes() const {
    // systypes is joined to itself: s is the user's type, above 99, and st the system type below
    // 100 with the same storage, which supplies the name. The first six columns have the same
    // meaning as in the 7.x form, so InitMisc reads both alike.
    if (!m_v7)
        return QStringLiteral(
            "SELECT user_type = s.name, Storage_type = st.name, Length = s.length, Nulls = s.allownulls, s.prec, "
            "s.scale FROM systypes s, systypes st WHERE s.type = st.type AND s.usertype > 99 AND st.usertype != 18 "
            "AND st.usertype < 100  ORDER BY s.name");
    return QStringLiteral(
        "SELECT 'User_type' = name, 'Storage_type' = type_name(xtype), 'Length' = length, 'Nulls' = allownulls, "
        "'Prec' = TypeProperty(name, 'precision'), 'Scale' = TypeProperty(name, 'scale'), "
        "'Default_name' = object_name(tdefault), 'Rule_name' = object_name(domain) FROM systypes "
        "WHERE xusertype > 256 ORDER BY name");
}

QString clsSQLCatalog::Columns(const QString& objectName, bool allColumns) const {
    const QString db = CatalogOf(objectName);
    const QString values = QStringLiteral("SELECT c.name, c.length, t.name, c.status, c.prec, c.scale ");
    // OBJECT_ID takes the whole name with its database, while the catalogue tables take the
    // prefix; both must point to the same database, as object ids are unique only within one.
    const QString where = "c.id = OBJECT_ID(" + Literal(objectName) + ")";
    // The inner join drops a column whose type has no match in systypes.
    if (!allColumns)
        return values + "FROM " + db + "syscolumns c, " + db + "systypes t WHERE " + where + " AND " +
               TypeJoin("c", "t") + " ORDER BY c.colid";
    if (m_v7)
        return values + "FROM " + db + "syscolumns c LEFT OUTER JOIN " + db + "systypes t ON " + TypeJoin("c", "t") +
               " WHERE " + where + " ORDER BY c.colid";
    // The *= operator is the older Transact-SQL left outer join: each syscolumns row stays, with a
    // NULL type name where no type matches.
    return values + "FROM " + db + "syscolumns c, " + db + "systypes t WHERE " + where +
           " AND c.usertype *= t.usertype ORDER BY c.colid";
}

// Index id 0 is the row of a table without a clustered index and 255 that of its text and image
// data, so 1 to 254 are the real indexes.
QString clsSQLCatalog::Indexes(const QString& objectName) const {
    return "SELECT name, status, indid FROM sysindexes WHERE id = OBJECT_ID(" + Literal(objectName) +
           ") AND indid > 0 AND indid < 255 ORDER BY indid";
}

// Descending order gives foreign keys (F), then defaults (D), then checks (C). Primary keys and
// unique constraints are left out, as they show up among the indexes.
QString clsSQLCatalog::Constraints(const QString& objectName) const {
    return "SELECT o.name, o.type FROM sysobjects o, sysconstraints c WHERE o.id = c.constid AND c.id = OBJECT_ID(" +
           Literal(objectName) + ") AND o.type IN ('F', 'C', 'D') ORDER BY o.type DESC";
}

// The id passes through a number, so text that is not numeric turns into 0. INDEX_COL gives NULL
// past the last key column, which is how InitIndexFields knows where to stop.
QString clsSQLCatalog::IndexColumn(const QString& tableName, const QString& indexId, int position) const {
    return "SELECT INDEX_COL(" + Literal(tableName) + ", " + QString::number(indexId.toLongLong()) + ", " +
           QString::number(position) + ")";
}

QString clsSQLCatalog::ForeignKeys(const QString& tableName, const QString& constraintName) const {
    const QString db = CatalogOf(tableName);
    // Column 0 is the referenced table, 1 to 16 are the referencing columns and 17 to 32 the
    // referenced ones, so pair i is found at i and 16 + i.
    QStringList values{QStringLiteral("OBJECT_NAME(r.rkeyid)")};
    for (int i = 1; i <= 16; ++i)
        values << QStringLiteral("COL_NAME(r.fkeyid, r.fkey%1)").arg(i);
    for (int i = 1; i <= 16; ++i)
        values << QStringLiteral("COL_NAME(r.rkeyid, r.rkey%1)").arg(i);
    QString sql = "SELECT " + values.join(QStringLiteral(", ")) + " FROM " + db + "sysconstraints c, " + db +
                  "sysreferences r, " + db + "sysobjects o WHERE c.id = OBJECT_ID(" + Literal(tableName) +
                  ") AND r.constid = c.constid AND o.id = c.constid";
    if (!constraintName.isEmpty())
        sql += " AND o.name = " + Literal(constraintName);
    return sql;
}

// Only the index of the primary-key constraint (status 0x800), and only the
// table's own: index names are unique per table, not per database.
QString clsSQLCatalog::PrimaryKey(const QString& tableName) const {
    const QString db = CatalogOf(tableName);
    QStringList values{QStringLiteral("i.name")};
    for (int i = 1; i <= 16; ++i)
        values << "INDEX_COL(" + Literal(tableName) + ", i.indid, " + QString::number(i) + ")";
    // The index behind a primary key bears the constraint's name, so matching i.name with o.name
    // leads from the constraint to its index.
    return "SELECT " + values.join(QStringLiteral(", ")) + " FROM " + db + "sysconstraints c, " + db +
           "sysobjects o, " + db + "sysindexes i WHERE c.id = OBJECT_ID(" + Literal(tableName) +
           ") AND o.id = c.constid AND i.id = c.id AND i.name = o.name AND (i.status & 2048) <> 0";
}

QString clsSQLCatalog::Owner(const QString& objectName) const {
    const QString db = CatalogOf(objectName);
    const qsizetype at = objectName.indexOf(QStringLiteral(".."));
    // sysobjects stores names without a database, so "archive..orders" is looked up as 'orders' in
    // [archive]..sysobjects; the 2 skips both full stops.
    const QString bare = at < 0 ? objectName : objectName.mid(at + 2);
    return "SELECT u.name FROM " + db + "sysobjects o, " + db + "sysusers u WHERE o.name = " + Literal(bare) +
           " AND u.uid = o.uid";
}

QString clsSQLCatalog::HelpText(const QString& objectName) const { return "EXEC sp_helptext " + Literal(objectName); }
QString clsSQLCatalog::Help(const QString& objectName) const { return "EXEC sp_help " + Literal(objectName); }
QString clsSQLCatalog::HelpDB(const QString& database) const { return "EXEC sp_helpdb " + Literal(database); }
QString clsSQLCatalog::HelpIndex(const QString& tableName) const { return "EXEC sp_helpindex " + Literal(tableName); }

QString clsSQLCatalog::LongColumn(const QString& objectName, const QString& column) const {
    const QString db = CatalogOf(objectName);
    return "SELECT 'Name' = c.name, 'Length' = c.length, 'Data Type' = t.name, 'Precision' = c.prec, "
           "'Scale' = c.scale, 'Status' = c.status, 'Default Name' = object_name(c.cdefault), "
           "'Rule Name' = object_name(c.domain) FROM " +
           db + "syscolumns c, " + db + "systypes t WHERE c.id = OBJECT_ID(" + Literal(objectName) +
           ") AND c.name = " + Literal(column) + " AND " + TypeJoin("c", "t");
}

QString clsSQLCatalog::ShortColumn(const QString& objectName, const QString& column) const {
    return "SELECT c.name, c.length, 'data type' = t.name, c.prec, c.scale, c.status FROM syscolumns c, systypes t "
           "WHERE c.id = OBJECT_ID(" +
           Literal(objectName) + ") AND c.name = " + Literal(column) + " AND " + TypeJoin("c", "t");
}

// Joining on colid finds the constraints bound to this one column; those declared for the table as
// a whole carry colid 0 and do not match. A long definition comes as several rows with the same
// constname.
QString clsSQLCatalog::ColumnConstraints(const QString& tableName, const QString& column) const {
    const QString db = CatalogOf(tableName);
    const QString id = "OBJECT_ID(" + Literal(tableName) + ")";
    return "SELECT constname = o.name, m.text FROM " + db + "sysconstraints k, " + db + "syscolumns c, " + db +
           "syscomments m, " + db + "sysobjects o WHERE c.id = " + id + " AND k.id = " + id +
           " AND k.colid = c.colid AND m.id = k.constid AND o.id = k.constid AND c.name = " + Literal(column);
}
