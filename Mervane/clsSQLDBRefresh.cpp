// Refreshing data-object fields from the catalogue, and join conditions.
#include "clsSQLDB.h"

#include "Err.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "SQLText.h"
#include "clsSQLCatalog.h"
#include "clsSQLConn.h"
#include "colVexaFlds.h"

#include <QPair>

namespace {
const QString kField = QStringLiteral("Field");
// Compared with FieldType() exactly, case included, to pick the items a refresh of parameters or
// result columns may change.
const QString kParam = QStringLiteral("Param");
const QString kResultField = QStringLiteral("ResultField");

// The parts of an item's Name: object "." field, where a result column's
// field part is table "." column and the table may be "db..table".
struct NameParts {
    QString object, field, table, column;
};

// "spList.pubs..authors.au_id" gives object "spList", field "pubs..authors.au_id", table
// "pubs..authors" and column "au_id". For "Orders.City" the field is "City", and table and column
// stay empty.
NameParts PartsOf(const clsVexaFld& fld) {
    const QString name = fld.Name();
    const qsizetype dot = name.indexOf('.');
    // Fill parses the names it will use in its first pass, so this error arises before an item has
    // been changed.
    if (dot < 0)
        Raise(ErrNo::InvalidArgument, QStringLiteral("A field's name has no object part: ") + name);
    NameParts p;
    p.object = name.left(dot);
    p.field = name.mid(dot + 1);
    for (qsizetype i = 0; i < p.field.size(); ++i) {
        if (p.field[i] != '.')
            continue;
        if (i + 1 < p.field.size() && p.field[i + 1] == '.') {
            ++i; // ".." joins a database to its table
            continue;
        }
        // Here i stands on the first single dot, the one between table and column.
        p.table = p.field.left(i);
        p.column = p.field.mid(i + 1);
        break;
    }
    return p;
}
} // namespace

bool clsSQLDB::FillVexaFlds(colVexaFlds& CVexaFlds) { return Fill(CVexaFlds, FillKind::Fields); }
bool clsSQLDB::FillVexaParams(colVexaFlds& CVexaFlds) { return Fill(CVexaFlds, FillKind::Params); }
bool clsSQLDB::FillVexaResultFlds(colVexaFlds& CVexaFlds) { return Fill(CVexaFlds, FillKind::ResultFields); }

// Works in two passes: the first gathers the distinct objects and checks that they exist, the
// second copies catalogue values into the items. False means an object was not found; an item
// whose column is missing from the catalogue keeps its old values and does not make the result
// false.
bool clsSQLDB::Fill(colVexaFlds& CVexaFlds, FillKind kind) {
    const bool results = kind == FillKind::ResultFields;
    // The objects, in the order items first name them, with their owners.
    QVector<QPair<QString, QString>> objects;
    for (const auto& fld : CVexaFlds) {
        if (results && fld->FieldType() != kResultField)
            continue;
        const NameParts parts = PartsOf(*fld);
        const QString object = results ? parts.table : parts.object;
        if (object.isEmpty())
            continue; // a result column that is an expression
        bool listed = false;
        // Names are compared with case here and again in the second pass, and the two must agree:
        // "Orders" and "orders" become two entries, each serving its own items.
        for (const auto& o : objects)
            listed = listed || o.first == object;
        if (listed)
            continue;
        const QString owner = GetOwner(object);
        if (Trim(owner).isEmpty()) {
            // Nothing is changed before every object is known to exist.
            const QString prompt = results ? "Unable to update properties from the database. Table '" + object +
                                                 "' is not found in '" + m_name + "'."
                                           : "Unable to update properties from the database. '" + object +
                                                 "' is not found in '" + m_name + "'.";
            MsgBox(prompt, vbOKOnly | vbInformation, kProductName);
            return false;
        }
        objects.push_back({object, owner});
    }

    // With no object to look up, this counts as success.
    if (objects.isEmpty())
        return true;
    const QString dbName = DBName();
    for (const auto& [object, owner] : objects) {
        // Read once per object and shared by the items that name it.
        const QVector<CatalogRow> rows = ReadColumns(object, kind == FillKind::Params);
        for (const auto& fld : CVexaFlds) {
            if (kind == FillKind::Params && fld->FieldType() != kParam)
                continue;
            if (results && fld->FieldType() != kResultField)
                continue;
            const NameParts parts = PartsOf(*fld);
            if ((results ? parts.table : parts.object) != object)
                continue;
            const QString fieldName = results ? parts.column : parts.field;
            for (const CatalogRow& row : rows) {
                // Column names match regardless of case, unlike the object names above.
                if (row.name.compare(fieldName, Qt::CaseInsensitive) != 0)
                    continue;
                const SQLText::StatusFlags flags = SQLText::FlagsOf(SQLText::Number(row.status));
                fld->setIdentity(flags.identity);
                fld->setAllowNull(flags.allowNull);
                fld->setDataLength(row.length);
                fld->setDataType(row.type);
                fld->setPrecision(row.prec);
                fld->setDBScale(row.scale);
                fld->setFieldName(fieldName);
                // The keys are read afresh below: a key dropped since the last
                // refresh must not linger.
                fld->setPrimaryKey(false);
                fld->setForeignKey(false);
                // TableName and FieldName must be set before the Mark methods run, since these
                // find their items by them. A result column "spList.authors.au_id" gets TableName
                // "authors" and QueryName "spList"; a plain field has no QueryName and a parameter
                // no TableName.
                fld->setTableName(kind == FillKind::Params ? QString() : object);
                fld->setQueryName(kind == FillKind::Fields ? QString() : parts.object);
                fld->setOwner(owner);
                fld->setDBName(dbName);
                fld->setDataSourceName(m_name);
                fld->setDirection(kind == FillKind::Fields    ? QString()
                                  : kind == FillKind::Params ? kDirectionInput
                                                             : kDirectionOutput);
                break;
            }
        }
        // Parameters had their TableName cleared above, so there is nothing for the key marks to
        // match.
        if (kind != FillKind::Params) {
            MarkPrimaryKeys(CVexaFlds, object);
            MarkForeignKeys(CVexaFlds, object);
        }
    }
    return true;
}

// An empty result means the catalogue has no row for the object, which Fill takes as "not found".
QString clsSQLDB::GetOwner(const QString& objectName) {
    auto rs = Open(Catalog().Owner(objectName));
    const QString owner = rs->Eof() ? QString() : rs->NullToEmpty(0);
    rs->Close();
    return owner;
}

// Sets the flag but does not clear it; Fill has already reset it on the items it matched.
void clsSQLDB::MarkPrimaryKeys(colVexaFlds& CVexaFlds, const QString& objectName) {
    auto rs = Open(Catalog().PrimaryKey(objectName));
    QStringList keys;
    if (!rs->Eof())
        for (int i = 1; i <= 16 && i < rs->ColumnCount() && !rs->Value(i).isNull(); ++i)
            keys << rs->NullToEmpty(i);
    rs->Close();
    for (const auto& fld : CVexaFlds) {
        if (fld->TableName() != objectName)
            continue;
        for (const QString& key : keys)
            if (key.compare(fld->FieldName(), Qt::CaseInsensitive) == 0)
                fld->setPrimaryKey(true);
    }
}

// One row describes one foreign key: the table's own columns at 1 to 16, the columns they refer to
// at 17 to 32. Just the first half is gathered, as the flag concerns the referencing side.
void clsSQLDB::MarkForeignKeys(colVexaFlds& CVexaFlds, const QString& objectName) {
    QStringList referencing;
    auto rs = Open(Catalog().ForeignKeys(objectName), rdOpenStatic);
    for (; !rs->Eof(); rs->MoveNext())
        for (int i = 1; i <= 16 && !rs->Value(i).isNull() && !rs->Value(16 + i).isNull(); ++i)
            referencing << rs->NullToEmpty(i);
    rs->Close();
    for (const auto& fld : CVexaFlds) {
        if (fld->TableName() != objectName)
            continue;
        for (const QString& column : referencing)
            if (column.compare(fld->FieldName(), Qt::CaseInsensitive) == 0) {
                fld->setForeignKey(true);
                break;
            }
    }
}

// Looks for foreign keys leading from sTableName to sForeignTableName, not the reverse, and gives
// "" when there are none. A key on CustID from Orders to Customers yields "Orders.CustID =
// Customers.CustID".
QString clsSQLDB::WhereClause(const QString& sTableName, const QString& sForeignTableName) {
    QString clause;
    auto rs = Open(Catalog().ForeignKeys(sTableName));
    for (; !rs->Eof(); rs->MoveNext()) {
        if (rs->NullToEmpty(0).compare(sForeignTableName, Qt::CaseInsensitive) != 0)
            continue;
        // Position i pairs with 16 + i, so column 1 is matched with 17. The first Null on either
        // side ends the key.
        for (int i = 1; i <= 16 && !rs->Value(i).isNull() && !rs->Value(16 + i).isNull(); ++i) {
            // The separator goes before a condition, so the clause neither starts nor ends with
            // AND.
            if (!clause.isEmpty())
                clause += QStringLiteral("\r\nAND ");
            clause += sTableName + "." + rs->NullToEmpty(i) + " = " + sForeignTableName + "." + rs->NullToEmpty(16 + i);
        }
    }
    rs->Close();
    return clause;
}
