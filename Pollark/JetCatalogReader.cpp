/*
 * Turns the raw text rows and property sets of a Jet file into the catalogue of tables, relations,
 * queries and their properties. Records come either from a dump made in this process or, through
 * Build, from one made elsewhere. One pass object takes them in a fixed order: object rows first,
 * since tables and queries are picked from them; relations before tables, since foreign indexes
 * take their fields from relations; tables before queries, since query columns copy type and size
 * from table fields. Rows of an unexpected width, or a local table without its pages, raise an
 * error, so a partial catalogue never passes for a whole one.
 */
#include "JetCatalogReader.h"

#include "Err.h"
#include "JetCatalogDump.h"
#include "JetDatabase.h"
#include "JetErrors.h"
#include "JetQuerySql.h"
#include "JetTypes.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// System object types and flags as the object table stores them.
constexpr int kTypeTable = 1;
constexpr int kTypeLinkedOdbc = 4;
constexpr int kTypeQuery = 5;
constexpr int kTypeLinkedJet = 6;
// These two bits are added to the stored flags of a linked table, so Attributes tells a link to an
// ODBC source from a link to another Jet file.
constexpr qint32 kAttachedOdbc = 0x20000000;
constexpr qint32 kAttachedTable = 0x40000000;
constexpr qint32 kFixedField = 0x1, kVariableField = 0x2, kAutoIncrField = 0x10, kUpdatableField = 0x20;
constexpr int kIndexPrimary = 1, kIndexForeign = 2;
// Bits tested in an index record's flags. With flags 0x0a, which is 0x02 plus 0x08, an ordinary
// index ignores nulls and is required but is not unique.
constexpr quint32 kIndexUnique = 0x01, kIndexIgnoreNulls = 0x02, kIndexRequired = 0x08;
constexpr quint32 kJet3 = 0;     // the file format libmdb numbers 0
constexpr qint32 kJetText = 0x0a; // Jet's on-disk text type

[[noreturn]] void Unreadable(const QString& path) {
    Raise(ErrNo::JetUnrecognizedFormat, QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

// A page of the catalogue that libmdb could not read: the file is damaged or
// cut short, and what was read of it would pass for the whole.
[[noreturn]] void Damaged(const QString& path) {
    Raise(ErrNo::JetUnrecognizedFormat,
          QStringLiteral("Unrecognized database format '%1'. Its catalogue cannot be read: the file is damaged "
                         "or incomplete.")
              .arg(path));
}

// The length is passed along, so the text does not end at a zero byte inside it.
QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList Texts(const JetCatalogRecords::Row& row) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(row.size()));
    for (const auto& cell : row)
        texts << Utf8(cell);
    return texts;
}

// The rows of a system table, as many columns each as were asked for.
std::vector<QStringList> Rows(const std::vector<JetCatalogRecords::Row>& rows, qsizetype columns,
                              const QString& path) {
    // Callers use row[0], row[1] and so on without a bounds check. That holds because a row with
    // too few or too many cells raises here, before they see any of the rows.
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    for (const auto& row : rows) {
        texts.push_back(Texts(row));
        if (texts.back().size() != columns)
            Damaged(path);
    }
    return texts;
}

// libmdb renders Boolean properties as yes/no and everything else as text.
QVariant PropertyValue(const std::string& text) {
    // The comparison is exact: "yes" becomes true, while "Yes" stays text.
    const QString value = Utf8(text);
    if (value == QLatin1String("yes"))
        return true;
    if (value == QLatin1String("no"))
        return false;
    return value;
}

// Stored properties come from a hash table: they follow the engine's own
// properties in name order, so a listing is the same on every run.
void AddStored(JetProperties& properties, const JetCatalogRecords::Stored* stored) {
    // Null is an ordinary case: StoredSet returns it for an object or column with no stored
    // properties, and the engine's own properties then stand alone.
    if (!stored)
        return;
    std::vector<std::pair<QString, QVariant>> items;
    items.reserve(stored->size());
    for (const auto& [key, value] : *stored)
        items.emplace_back(Utf8(key), PropertyValue(value));
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, value] : items)
        properties.Set(name, value);
}

// The stored property set of a catalogue object: the object's own when
// `name` is empty, else that of the column (or query column) of that name.
const JetCatalogRecords::Stored* StoredSet(const std::vector<JetCatalogRecords::PropertySet>* sets,
                                           const QString& name) {
    // The result points into the records, so it holds as long as they do. The named flag, not an
    // empty name, marks off the object's own set, and the first match wins.
    if (!sets)
        return nullptr;
    for (const auto& set : *sets)
        if (name.isEmpty() ? !set.named : (set.named && Utf8(set.name).compare(name, Qt::CaseInsensitive) == 0))
            return &set.items;
    return nullptr;
}

// A date as libmdb was told to write it ("yyyy-MM-dd HH:mm:ss"), in local
// time. Taken apart here: the general parser costs more than the rest of a
// catalogue; what it alone can settle (a malformed text, a time that local
// time skips) goes to it.
QDateTime DateTime(const QString& text) {
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Reads a run of digits at a fixed place, or gives -1 at the first character that is not one.
    // For "2003-07-15 09:30:05", number(0, 4) is 2003, number(5, 2) is 7 and number(11, 2) is 9.
    const auto number = [&text](qsizetype at, qsizetype digits) {
        int value = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    // The length is tested first, which keeps each text.at() here and in number within the 19
    // characters.
    if (text.size() == format.size() && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u' '
        && text.at(13) == u':' && text.at(16) == u':') {
        const QDate date(number(0, 4), number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        if (date.isValid() && time.isValid()) {
            const QDateTime dateTime(date, time);
            // A time that local time skips is shifted by QDateTime and no longer equals the parts
            // it was built from. Without this comparison the shifted time would be returned as if
            // it were the stored one.
            if (dateTime.date() == date && dateTime.time() == time)
                return dateTime;
        }
    }
    // An empty or malformed text ends up here and gives an invalid QDateTime; no error is raised
    // for a bad date.
    return QDateTime::fromString(text, format);
}

// A property that is absent counts as false.
bool IsBoolTrue(const JetProperties& properties, const QString& name) {
    const JetProperty* property = properties.Find(name);
    return property && property->Value.toBool();
}

template <typename T>
void SortByName(std::vector<T>& items) {
    // The sort is stable, so items whose names differ only in case keep the order they had in the
    // file.
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
}

// The engine's own properties of a table or query field, first in its list.
void SetEngineFieldProperties(JetProperties& p, const JetField& field) {
    // The values are copied as they are at this moment. The field must be complete before the
    // call, its ordinal and source included, because a later change to it does not reach the
    // properties.
    p.Set(QStringLiteral("Name"), field.Name);
    p.Set(QStringLiteral("Type"), field.Type);
    p.Set(QStringLiteral("Size"), field.Size);
    p.Set(QStringLiteral("Attributes"), field.Attributes);
    p.Set(QStringLiteral("OrdinalPosition"), field.OrdinalPosition);
    p.Set(QStringLiteral("SourceTable"), field.SourceTable);
    p.Set(QStringLiteral("SourceField"), field.SourceField);
}

// One row of the object table with its cells converted. The record pointer leads back to the
// input, where the object's property sets and table pages stay; copying an ObjectRow copies only
// that pointer.
struct ObjectRow {
    qint32 id = 0;
    QString name;
    int type = 0;
    qint32 flags = 0;
    QDateTime created, updated;
    QString database, connect, foreignName;
    const JetCatalogRecords::Object* record = nullptr;
};

// One use fills one catalogue. The records are held by reference and pointed into by m_objects and
// m_pending, so they must outlive the Reader and stay unchanged.
class Reader {
public:
    Reader(const JetCatalogRecords& records, JetDatabase::Catalogue& db, const QString& path)
        : m_records(records), m_db(db), m_path(path) {}

    void ReadObjects() {
        // Objects made or changed together share their times: each text is
        // turned into local time once (the C library looks at the time zone
        // file each time).
        QHash<QString, QDateTime> times;
        // Returns a copy, so a later insert that rearranges the hash cannot disturb a time already
        // handed out.
        const auto time = [&times](const QString& text) {
            auto it = times.constFind(text);
            if (it == times.cend())
                it = times.insert(text, DateTime(text));
            return *it;
        };
        for (const auto& record : m_records.objects) {
            const QStringList row = Texts(record.row);
            // The nine cells are read by position below, so any other count means the row cannot
            // be trusted to line up.
            if (row.size() != 9)
                Damaged(m_path);
            ObjectRow object;
            object.record = &record;
            object.id = row[0].toInt();
            object.name = row[1];
            // toInt gives 0 for text that is not a number. Type 0 is none of the types picked
            // later, so such an object appears neither as a table nor as a query.
            object.type = row[2].toInt();
            object.flags = row[3].toInt();
            object.created = time(row[4]);
            object.updated = time(row[5]);
            object.database = row[6];
            object.connect = row[7];
            object.foreignName = row[8];
            m_objects.push_back(object);
        }
    }

    void ReadDatabaseProperties(const QString& path) {
        static const char* const kVersions[] = {"3.0", "4.0", "12.0", "14.0", "15.0", "16.0", "17.0"};
        const quint32 format = m_records.jetVersion;
        // The format number is an index into the list: 1 gives "4.0" and 2 gives "12.0". A number
        // past the end leaves the version empty rather than raising.
        m_db.version = format < std::size(kVersions) ? QString::fromLatin1(kVersions[format]) : QString();
        JetProperties& p = m_db.properties;
        p.Set(QStringLiteral("Name"), path);
        p.Set(QStringLiteral("Connect"), QString());
        p.Set(QStringLiteral("Transactions"), true);
        p.Set(QStringLiteral("Updatable"), false); // opened read-only
        p.Set(QStringLiteral("QueryTimeout"), 60);
        p.Set(QStringLiteral("Version"), m_db.version);
        p.Set(QStringLiteral("RecordsAffected"), 0);
        AddStored(p, StoredSet(&m_records.databaseSets, {}));
    }

    void ReadRelations() {
        // Each row describes one pair of fields, so a relation over two fields takes two rows. The
        // cells are the relation's name, its attributes, the pair's position, the foreign table
        // and field, then the table and field.
        const auto rows = Rows(m_records.relationships, 7, m_path);
        std::vector<JetRelation> relations;
        std::vector<std::vector<std::pair<int, JetField>>> fields;
        for (const auto& row : rows) {
            // Rows are grouped by exact name. The attributes and both table names come from the
            // first row of a relation; later rows add only their pair of fields.
            auto it = std::find_if(relations.begin(), relations.end(),
                                   [&](const JetRelation& r) { return r.Name == row[0]; });
            if (it == relations.end()) {
                JetRelation relation;
                relation.Name = row[0];
                relation.Attributes = row[1].toInt();
                relation.ForeignTable = row[3];
                relation.Table = row[5];
                relations.push_back(relation);
                // Kept in step with relations: the entry at an index holds the pairs of the
                // relation at that index. They wait there with their positions until every row has
                // been seen.
                fields.emplace_back();
                // push_back may move the vector's storage, so the iterator from the search is
                // replaced before it is used again.
                it = relations.end() - 1;
            }
            JetField field;
            field.Name = row[6];
            field.ForeignName = row[4];
            field.Properties.Set(QStringLiteral("Name"), field.Name);
            field.Properties.Set(QStringLiteral("ForeignName"), field.ForeignName);
            fields[static_cast<size_t>(it - relations.begin())].emplace_back(row[2].toInt(), field);
        }
        for (size_t i = 0; i < relations.size(); ++i) {
            auto& pairs = fields[i];
            // The rows of a relation may come in any order, and the position cell decides. Rows
            // with positions 1 and 0 give the field of position 0 first.
            std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& [position, field] : pairs)
                relations[i].Fields.Append(field);
            JetProperties& p = relations[i].Properties;
            p.Set(QStringLiteral("Name"), relations[i].Name);
            p.Set(QStringLiteral("Table"), relations[i].Table);
            p.Set(QStringLiteral("ForeignTable"), relations[i].ForeignTable);
            p.Set(QStringLiteral("Attributes"), relations[i].Attributes);
        }
        SortByName(relations);
        for (auto& relation : relations)
            m_db.relations.Append(std::move(relation));
    }

    void ReadTables() {
        std::vector<JetTableDef> tables;
        // Tables are gathered in a local list and reach the catalogue only after sorting. Objects
        // of other types, queries among them, are passed over.
        for (const auto& object : m_objects) {
            if (object.type != kTypeTable && object.type != kTypeLinkedJet && object.type != kTypeLinkedOdbc)
                continue;
            JetTableDef table;
            table.Name = object.name;
            table.Attributes = object.flags;
            if (object.type == kTypeTable) {
                ReadTableBody(table, object);
            } else {
                table.Attributes |= object.type == kTypeLinkedJet ? kAttachedTable : kAttachedOdbc;
                table.SourceTableName = object.foreignName;
                // A link with only a file name gets its connect string built from it: database
                // "D:/data/b.mdb" gives ";DATABASE=D:/data/b.mdb". A stored connect string is used
                // unchanged, and the database cell is then ignored.
                table.Connect = (object.connect.isEmpty() && !object.database.isEmpty())
                    ? QStringLiteral(";DATABASE=") + object.database
                    : object.connect;
            }
            // Built after the branch above, so that Connect, Attributes and SourceTableName show
            // their final values.
            JetProperties p;
            p.Set(QStringLiteral("Name"), table.Name);
            p.Set(QStringLiteral("Updatable"), false);
            p.Set(QStringLiteral("DateCreated"), object.created);
            p.Set(QStringLiteral("LastUpdated"), object.updated);
            p.Set(QStringLiteral("Connect"), table.Connect);
            p.Set(QStringLiteral("Attributes"), table.Attributes);
            p.Set(QStringLiteral("SourceTableName"), table.SourceTableName);
            p.Set(QStringLiteral("ValidationRule"), QString());
            p.Set(QStringLiteral("ValidationText"), QString());
            // m_rowCount belongs to the table whose body was read last. For a linked table it
            // would be the count of an earlier local one, so no RecordCount is set there.
            if (object.type == kTypeTable)
                p.Set(QStringLiteral("RecordCount"), m_rowCount);
            AddStored(p, StoredSet(&object.record->propertySets, {}));
            table.Properties = std::move(p);
            tables.push_back(std::move(table));
        }
        SortByName(tables);
        for (auto& table : tables)
            m_db.tableDefs.Append(std::move(table));
    }

    void ReadQueries() {
        const auto rows = Rows(m_records.queries, 6, m_path);
        QHash<qint32, std::vector<JetQueryRow>> byObject;
        // Rows of one query keep their order from the file, whatever rows of other queries lie
        // between them.
        for (const auto& row : rows)
            byObject[row[0].toInt()].push_back({row[1].toInt(), row[2], row[3], row[4], row[5].toInt()});

        for (const auto& object : m_objects) {
            if (object.type != kTypeQuery)
                continue;
            Pending pending;
            pending.object = object;
            // A query without rows gets an empty list here, not an error.
            pending.sql = std::make_shared<JetQuerySql>(byObject.value(object.id));
            pending.query.Name = object.name;
            // The type is settled before the SQL text, because Sql builds the text for the type it
            // is given.
            pending.query.Type = pending.sql->QueryType(object.flags);
            pending.query.SQL = pending.sql->Sql(pending.query.Type);
            for (const auto& param : pending.sql->Parameters()) {
                JetParameter parameter;
                parameter.Name = param.Name;
                parameter.Type = JetTypes::DaoType(param.JetType);
                parameter.Properties.Set(QStringLiteral("Name"), parameter.Name);
                parameter.Properties.Set(QStringLiteral("Type"), parameter.Type);
                parameter.Properties.Set(QStringLiteral("Direction"), parameter.Direction);
                pending.query.Parameters.Append(std::move(parameter));
            }
            m_pending.push_back(std::move(pending));
        }
        // Resolving starts only when every query is queued. A query may read from one listed after
        // it, and resolving holds references into m_pending that a further push_back could break.
        for (auto& pending : m_pending)
            ResolveFields(pending);

        std::vector<JetQueryDef> queries;
        for (auto& pending : m_pending) {
            JetQueryDef& query = pending.query;
            JetProperties p;
            p.Set(QStringLiteral("Name"), query.Name);
            p.Set(QStringLiteral("DateCreated"), pending.object.created);
            p.Set(QStringLiteral("LastUpdated"), pending.object.updated);
            p.Set(QStringLiteral("Type"), query.Type);
            p.Set(QStringLiteral("SQL"), query.SQL);
            p.Set(QStringLiteral("Updatable"), false);
            p.Set(QStringLiteral("Connect"), QString());
            // Depends on the fields resolved above. A query that is not a select gets no fields,
            // so this is false for it.
            p.Set(QStringLiteral("ReturnsRecords"), query.Fields.Count() > 0);
            AddStored(p, StoredSet(&pending.object.record->propertySets, {}));
            query.Properties = std::move(p);
            // Empties the pending entry. That is possible only now, since while fields were being
            // resolved another query could still read from this one.
            queries.push_back(std::move(query));
        }
        SortByName(queries);
        for (auto& query : queries)
            m_db.queryDefs.Append(std::move(query));
    }

private:
    // A query while its fields are being worked out. State 1 is what stops endless recursion when
    // queries read from each other in a circle.
    struct Pending {
        ObjectRow object;
        std::shared_ptr<JetQuerySql> sql;
        JetQueryDef query;
        int state = 0; // 0 not resolved, 1 resolving, 2 resolved
    };

    void ReadTableBody(JetTableDef& table, const ObjectRow& object) {
        m_rowCount = 0;
        if (!object.record->hasTable)
            Damaged(m_path); // listed in the object table, yet its pages were not read
        const JetCatalogRecords::Table& records = object.record->table;
        m_rowCount = records.rows;
        // Only format 0 stores text in one byte a character; this decides whether the column sizes
        // below are halved.
        const bool jet3 = m_records.jetVersion == kJet3;
        for (size_t i = 0; i < records.columns.size(); ++i) {
            const auto& col = records.columns[i];
            JetField field;
            field.Name = Utf8(col.name);
            field.Type = JetTypes::DaoType(col.type);
            // Jet 4 stores text in two bytes a character; Size counts characters.
            const qint32 declared = (col.type == kJetText && !jet3) ? col.size / 2 : col.size;
            // A text column with a stored size of 100 is passed on as 50 characters, but as 100 in
            // a Jet 3 file. Other types pass their stored size unchanged.
            field.Size = JetTypes::DaoSize(field.Type, declared);
            // A fixed column gets 0x1 with 0x20, that is 0x21; if it is also an autonumber the
            // next step makes it 0x31.
            field.Attributes = (col.fixed ? kFixedField : kVariableField) | kUpdatableField;
            if (col.autoNumber)
                field.Attributes |= kAutoIncrField;
            // Counts from 0 in the order of the records. The key numbers of indexes count from 1
            // in this same list.
            field.OrdinalPosition = static_cast<qint16>(i);
            field.SourceTable = table.Name;
            field.SourceField = field.Name;
            JetProperties p;
            SetEngineFieldProperties(p, field);
            // These defaults are set before the stored properties are added, so each field lists
            // them even when the file stores none.
            p.Set(QStringLiteral("DefaultValue"), QString());
            p.Set(QStringLiteral("ValidationRule"), QString());
            p.Set(QStringLiteral("ValidationText"), QString());
            p.Set(QStringLiteral("Required"), false);
            p.Set(QStringLiteral("AllowZeroLength"), false);
            AddStored(p, &col.properties);
            // Read back from the properties after the stored ones are in, so that the member
            // follows what the file says and not the default set above.
            field.Required = IsBoolTrue(p, QStringLiteral("Required"));
            field.AllowZeroLength = IsBoolTrue(p, QStringLiteral("AllowZeroLength"));
            field.Properties = std::move(p);
            table.Fields.Append(std::move(field));
        }

        for (const auto& idx : records.indexes) {
            JetIndex index;
            index.Name = Utf8(idx.name);
            // Foreign indexes take no part in the key numbers below; their fields come from the
            // relation of the same name, which must already be in m_db.relations.
            if (idx.type == kIndexForeign) {
                // The referenced side's entries (".rA" …) are the engine's own
                // bookkeeping; the referencing side's index is named after its
                // relation and built on the relation's foreign fields.
                const JetRelation* relation = m_db.relations.Find(index.Name);
                if (index.Name.startsWith(QLatin1Char('.')) || !relation)
                    continue;
                index.Foreign = true;
                for (const auto& pair : relation->Fields) {
                    JetField field;
                    field.Name = pair.ForeignName;
                    field.Properties.Set(QStringLiteral("Name"), field.Name);
                    index.Fields.Append(std::move(field));
                }
            } else {
                index.Primary = idx.type == kIndexPrimary;
                for (const qint32 key : idx.keys) {
                    // Key 1 means column 0. Key 0 gives -1 and is skipped, as is a key past the
                    // last column. The wider type keeps the subtraction from overflowing on the
                    // smallest 32-bit value.
                    const qint64 column = static_cast<qint64>(key) - 1;
                    if (column < 0 || column >= static_cast<qint64>(records.columns.size()))
                        continue;
                    JetField field;
                    field.Name = Utf8(records.columns[static_cast<size_t>(column)].name);
                    field.Properties.Set(QStringLiteral("Name"), field.Name);
                    index.Fields.Append(std::move(field));
                }
            }
            // A primary index is unique and required whatever its flags say; for other indexes the
            // flag bits decide.
            index.Unique = index.Primary || (idx.flags & kIndexUnique) != 0;
            index.IgnoreNulls = (idx.flags & kIndexIgnoreNulls) != 0;
            index.Required = index.Primary || (idx.flags & kIndexRequired) != 0;
            JetProperties& p = index.Properties;
            p.Set(QStringLiteral("Name"), index.Name);
            p.Set(QStringLiteral("Primary"), index.Primary);
            p.Set(QStringLiteral("Unique"), index.Unique);
            p.Set(QStringLiteral("IgnoreNulls"), index.IgnoreNulls);
            p.Set(QStringLiteral("Required"), index.Required);
            p.Set(QStringLiteral("Foreign"), index.Foreign);
            p.Set(QStringLiteral("Clustered"), false);
            table.Indexes.Append(std::move(index));
        }
    }

    Pending* FindPending(const QString& name) {
        for (auto& pending : m_pending)
            if (pending.query.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &pending;
        return nullptr;
    }

    // The fields a FROM source offers: a table's, or a query's once its own
    // fields are known. A query that reaches itself offers none.
    const JetCollection<JetField>* SourceFields(const QString& name) {
        // Tables are asked first, so a table hides a query of the same name.
        if (const JetTableDef* table = m_db.tableDefs.Find(name))
            return &table->Fields;
        Pending* pending = FindPending(name);
        // A query in state 1 is still being resolved further up the call chain. If A reads from B
        // and B from A, resolving A reaches B, B is settled without A's fields, and A then takes
        // what B has.
        if (!pending || pending->state == 1)
            return nullptr;
        // Returns at once for a query already resolved, so a query used by many others is worked
        // out once. One that is not a select yields an empty list here, not null.
        ResolveFields(*pending);
        return &pending->query.Fields;
    }

    // A field read through another query names the base table it comes from.
    static void CopyFrom(JetField& field, const JetField& source) {
        field.Type = source.Type;
        field.Size = source.Size;
        field.Attributes = source.Attributes;
        field.Required = source.Required;
        field.AllowZeroLength = source.AllowZeroLength;
        // Takes the source's own origin, not the source's name, so through any chain of queries
        // the base table and column are carried along. Name and OrdinalPosition are left to the
        // caller.
        field.SourceTable = source.SourceTable;
        field.SourceField = source.SourceField;
    }

    void AddQueryField(Pending& pending, JetField field, const QString& storedName) {
        JetQueryDef& query = pending.query;
        // The count before appending is the new field's position: 0 for the first, 1 for the next.
        // It must be set before the properties are made from the field.
        field.OrdinalPosition = static_cast<qint16>(query.Fields.Count());
        JetProperties p;
        SetEngineFieldProperties(p, field);
        p.Set(QStringLiteral("Required"), field.Required);
        p.Set(QStringLiteral("AllowZeroLength"), field.AllowZeroLength);
        AddStored(p, StoredSet(&pending.object.record->propertySets, storedName));
        field.Properties = std::move(p);
        query.Fields.Append(std::move(field));
    }

    void ResolveFields(Pending& pending) {
        if (pending.state != 0)
            return;
        // Set before any source is looked at, since looking up a source can lead back to this
        // query.
        pending.state = 1;
        JetQueryDef& query = pending.query;
        // Only select queries return rows whose columns the rows describe.
        if (query.Type == 0) {
            const auto sources = pending.sql->Sources();
            // Star fields are added before the listed columns and so take the lower ordinal
            // positions.
            if (pending.sql->SelectFlags() & JetQuerySql::SelectStar)
                AddStarFields(pending, sources);
            int unnamed = 0;
            for (const auto& column : pending.sql->Columns()) {
                JetField field;
                QString qualifier, name;
                const bool reference = JetQuerySql::ParseReference(column.Expression, qualifier, name);
                // An alias wins, then the name in a plain reference. Only a column with neither
                // uses up a number: for a, b+1, c*2 AS x and d+1 the names are a, Expr1000, x and
                // Expr1001.
                field.Name = !column.Alias.isEmpty() ? column.Alias
                    : reference ? name
                                : QStringLiteral("Expr%1").arg(1000 + unnamed++);
                if (reference) {
                    // May find no source field. The column is then still added, with its name but
                    // with a type and size left at their defaults.
                    ResolveReference(field, sources, qualifier, name);
                } else {
                    field.Type = JetQuerySql::ComputedType(column.Expression);
                    field.Size = JetTypes::DaoSize(field.Type, field.Type == 10 ? 255 : 0);
                }
                // Stored column properties are filed under the alias, or
                // under the expression of a column without one.
                const QString storedName = column.Alias.isEmpty() ? column.Expression : column.Alias;
                AddQueryField(pending, std::move(field), storedName);
            }
        }
        // Reached for every query type, so one without resolvable fields is also marked done and
        // is not tried again.
        pending.state = 2;
    }

    void ResolveReference(JetField& field, const std::vector<JetQuerySql::Source>& sources,
                          const QString& qualifier, const QString& name) {
        for (const auto& source : sources) {
            // With a qualifier, only sources whose key matches it are considered. Without one, the
            // sources are tried in order and the first that has the field is used.
            if (!qualifier.isEmpty() && source.Key().compare(qualifier, Qt::CaseInsensitive) != 0)
                continue;
            const auto* fields = SourceFields(source.Name);
            const JetField* sourceField = fields ? fields->Find(name) : nullptr;
            if (sourceField) {
                CopyFrom(field, *sourceField);
                return;
            }
            // The source that was named lacks the field, so the search ends here; another source
            // is not asked in its place.
            if (!qualifier.isEmpty())
                return;
        }
    }

    void AddStarFields(Pending& pending, const std::vector<JetQuerySql::Source>& sources) {
        // A name that two sources share is qualified with its source, as Jet does.
        QHash<QString, int> seen;
        // The pointers lead into the field lists of the sources. They hold while fields are added
        // to this query, because SourceFields does not offer a query its own list while it is
        // being resolved.
        std::vector<std::pair<QString, const JetField*>> all;
        for (const auto& source : sources) {
            const auto* fields = SourceFields(source.Name);
            if (!fields)
                continue;
            for (const auto& field : *fields) {
                all.emplace_back(source.Key(), &field);
                // Counted over all sources before any name is made, because the first of two equal
                // names must be qualified too. Case is folded, so ID and Id count as the same
                // name.
                seen[field.Name.toCaseFolded()]++;
            }
        }
        for (const auto& [key, source] : all) {
            JetField field;
            // If sources with the keys Orders and Customers both have ID, the fields become
            // Orders.ID and Customers.ID, while a name found only once stays bare.
            field.Name = seen.value(source->Name.toCaseFolded()) > 1 ? key + QLatin1Char('.') + source->Name
                                                                     : source->Name;
            CopyFrom(field, *source);
            // A copy of its own, because the field is moved from in the same call and a reference
            // to its Name could be read after it was emptied.
            const QString storedName = field.Name;
            AddQueryField(pending, std::move(field), storedName);
        }
    }

    const JetCatalogRecords& m_records;
    JetDatabase::Catalogue& m_db;
    QString m_path;
    // In file order, which is also the order in which tables and queries are built before they are
    // sorted by name.
    std::vector<ObjectRow> m_objects;
    std::vector<Pending> m_pending;
    qint32 m_rowCount = 0;
};

} // namespace

void JetCatalogReader::Read(const QString& path, JetDatabase::Catalogue& catalogue) {
    JetCatalogRecords records;
    // The converted path is a temporary that lasts until the dump has returned, so the pointer
    // passed stays good for the whole read.
    switch (JetCatalogDump::Read(path.toLocal8Bit().constData(), records)) {
    case JetCatalogDump::Result::Read:
        break;
    case JetCatalogDump::Result::NotADatabase:
        // Does not return, so control never runs on into the next case.
        Unreadable(path);
    case JetCatalogDump::Result::Damaged:
        Damaged(path);
    }
    Build(records, path, catalogue);
}

// The common second half for records dumped in this process and for those JetCatalogProcess
// receives from its child. It opens no file: the path serves only the Name property and the error
// messages.
void JetCatalogReader::Build(const JetCatalogRecords& records, const QString& path,
                             JetDatabase::Catalogue& catalogue) {
    Reader reader(records, catalogue, path);
    reader.ReadObjects();
    reader.ReadDatabaseProperties(path);
    reader.ReadRelations();
    reader.ReadTables();
    reader.ReadQueries();
}
