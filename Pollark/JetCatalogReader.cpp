#include "JetCatalogReader.h"

#include "Err.h"
#include "JetDatabase.h"
#include "JetErrors.h"
#include "JetQuerySql.h"
#include "JetTypes.h"
#include "MdbQuiet.h"

// mdbtools.h opens extern "C" before it includes glib, so glib comes first.
#include <glib.h>
#include <mdbtools.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// System object types and flags as the object table stores them.
constexpr int kTypeTable = 1;
constexpr int kTypeLinkedOdbc = 4;
constexpr int kTypeQuery = 5;
constexpr int kTypeLinkedJet = 6;
constexpr qint32 kAttachedOdbc = 0x20000000;
constexpr qint32 kAttachedTable = 0x40000000;
constexpr qint32 kFixedField = 0x1, kVariableField = 0x2, kAutoIncrField = 0x10, kUpdatableField = 0x20;
constexpr int kIndexPrimary = 1, kIndexForeign = 2;

struct MdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableCloser {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableCloser>;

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

// Looked up in the catalogue read once for every kind of object: libmdb's
// own lookup by name reads the catalogue again for tables only, which would
// lose the property sets of queries and of the database. No table when the
// catalogue has none of that name; a table that is listed but whose
// definition or columns cannot be read is damage.
TablePtr OpenTable(MdbHandle* mdb, const QString& name, const QString& path) {
    const QByteArray utf8 = name.toUtf8();
    for (guint i = 0; i < mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry && entry->object_type == MDB_TABLE && utf8 == entry->object_name) {
            TablePtr table(mdb_read_table(entry));
            if (!table || !mdb_read_columns(table.get()) || !table->columns)
                Damaged(path);
            return table;
        }
    }
    return nullptr;
}

// Every row of a system table, the named columns as text ("" when null or
// when the format has no such column). A table the catalogue lacks has no
// rows, unless it is `required`; one that gives fewer rows than its
// definition counts lost a page.
std::vector<QStringList> ReadRows(MdbHandle* mdb, const char* tableName, const std::vector<const char*>& columns,
                                  const QString& path, bool required = false) {
    std::vector<QStringList> rows;
    TablePtr table = OpenTable(mdb, QString::fromLatin1(tableName), path);
    if (!table) {
        if (required)
            Damaged(path);
        return rows;
    }
    mdb_rewind_table(table.get());
    std::vector<std::vector<char>> buffers(columns.size(), std::vector<char>(MDB_BIND_SIZE + 1, '\0'));
    std::vector<int> lengths(columns.size(), 0);
    std::vector<bool> bound(columns.size(), false);
    for (size_t i = 0; i < columns.size(); ++i)
        bound[i] = mdb_bind_column_by_name(table.get(), const_cast<gchar*>(columns[i]), buffers[i].data(),
                                           &lengths[i]) != -1;
    while (mdb_fetch_row(table.get())) {
        QStringList row;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!bound[i]) {
                row << QString();
                continue;
            }
            const int length = std::clamp(lengths[i], 0, MDB_BIND_SIZE);
            row << QString::fromUtf8(buffers[i].data(), static_cast<qsizetype>(strnlen(buffers[i].data(), length)));
        }
        rows.push_back(row);
    }
    if (rows.size() != table->num_rows)
        Damaged(path);
    return rows;
}

// libmdb renders Boolean properties as yes/no and everything else as text.
QVariant PropertyValue(const char* text) {
    const QString value = QString::fromUtf8(text);
    if (value == QLatin1String("yes"))
        return true;
    if (value == QLatin1String("no"))
        return false;
    return value;
}

// Stored properties come from a hash table: they follow the engine's own
// properties in name order, so a listing is the same on every run.
void AddStored(JetProperties& properties, const MdbProperties* stored) {
    if (!stored || !stored->hash)
        return;
    std::vector<std::pair<QString, QVariant>> items;
    GHashTableIter iter;
    gpointer key = nullptr, value = nullptr;
    g_hash_table_iter_init(&iter, stored->hash);
    while (g_hash_table_iter_next(&iter, &key, &value))
        items.emplace_back(QString::fromUtf8(static_cast<const char*>(key)),
                           PropertyValue(static_cast<const char*>(value)));
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, value] : items)
        properties.Set(name, value);
}

// The stored property set of a catalogue object: the object's own when
// `name` is empty, else that of the column (or query column) of that name.
const MdbProperties* StoredSet(MdbHandle* mdb, const QString& object, const QString& name) {
    QByteArray utf8 = object.toUtf8();
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb, utf8.constData());
    if (!entry || !entry->props)
        return nullptr;
    for (guint i = 0; i < entry->props->len; ++i) {
        const auto* set = static_cast<const MdbProperties*>(g_ptr_array_index(entry->props, i));
        if (name.isEmpty() ? set->name == nullptr
                           : (set->name && QString::fromUtf8(set->name).compare(name, Qt::CaseInsensitive) == 0))
            return set;
    }
    return nullptr;
}

bool IsBoolTrue(const JetProperties& properties, const QString& name) {
    const JetProperty* property = properties.Find(name);
    return property && property->Value.toBool();
}

template <typename T>
void SortByName(std::vector<T>& items) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
}

// The engine's own properties of a table or query field, first in its list.
void SetEngineFieldProperties(JetProperties& p, const JetField& field) {
    p.Set(QStringLiteral("Name"), field.Name);
    p.Set(QStringLiteral("Type"), field.Type);
    p.Set(QStringLiteral("Size"), field.Size);
    p.Set(QStringLiteral("Attributes"), field.Attributes);
    p.Set(QStringLiteral("OrdinalPosition"), field.OrdinalPosition);
    p.Set(QStringLiteral("SourceTable"), field.SourceTable);
    p.Set(QStringLiteral("SourceField"), field.SourceField);
}

struct ObjectRow {
    qint32 id = 0;
    QString name;
    int type = 0;
    qint32 flags = 0;
    QDateTime created, updated;
    QString database, connect, foreignName;
};

class Reader {
public:
    Reader(MdbHandle* mdb, JetDatabase::Catalogue& db, const QString& path) : m_mdb(mdb), m_db(db), m_path(path) {}

    void ReadObjects() {
        mdb_set_date_fmt(m_mdb, "%Y-%m-%d %H:%M:%S");
        const auto rows = ReadRows(m_mdb, "MSysObjects",
                                   {"Id", "Name", "Type", "Flags", "DateCreate", "DateUpdate", "Database",
                                    "Connect", "ForeignName"},
                                   m_path, true);
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        for (const auto& row : rows) {
            ObjectRow object;
            object.id = row[0].toInt();
            object.name = row[1];
            object.type = row[2].toInt();
            object.flags = row[3].toInt();
            object.created = QDateTime::fromString(row[4], format);
            object.updated = QDateTime::fromString(row[5], format);
            object.database = row[6];
            object.connect = row[7];
            object.foreignName = row[8];
            m_objects.push_back(object);
        }
    }

    void ReadDatabaseProperties(const QString& path) {
        static const char* const kVersions[] = {"3.0", "4.0", "12.0", "14.0", "15.0", "16.0", "17.0"};
        const guint32 format = m_mdb->f->jet_version;
        m_db.version = format < std::size(kVersions) ? QString::fromLatin1(kVersions[format]) : QString();
        JetProperties& p = m_db.properties;
        p.Set(QStringLiteral("Name"), path);
        p.Set(QStringLiteral("Connect"), QString());
        p.Set(QStringLiteral("Transactions"), true);
        p.Set(QStringLiteral("Updatable"), false); // opened read-only
        p.Set(QStringLiteral("QueryTimeout"), 60);
        p.Set(QStringLiteral("Version"), m_db.version);
        p.Set(QStringLiteral("RecordsAffected"), 0);
        AddStored(p, StoredSet(m_mdb, QStringLiteral("MSysDb"), {}));
    }

    void ReadRelations() {
        const auto rows = ReadRows(m_mdb, "MSysRelationships",
                                   {"szRelationship", "grbit", "icolumn", "szObject", "szColumn",
                                    "szReferencedObject", "szReferencedColumn"},
                                   m_path);
        std::vector<JetRelation> relations;
        std::vector<std::vector<std::pair<int, JetField>>> fields;
        for (const auto& row : rows) {
            auto it = std::find_if(relations.begin(), relations.end(),
                                   [&](const JetRelation& r) { return r.Name == row[0]; });
            if (it == relations.end()) {
                JetRelation relation;
                relation.Name = row[0];
                relation.Attributes = row[1].toInt();
                relation.ForeignTable = row[3];
                relation.Table = row[5];
                relations.push_back(relation);
                fields.emplace_back();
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
        for (const auto& object : m_objects) {
            if (object.type != kTypeTable && object.type != kTypeLinkedJet && object.type != kTypeLinkedOdbc)
                continue;
            JetTableDef table;
            table.Name = object.name;
            table.Attributes = object.flags;
            if (object.type == kTypeTable) {
                ReadTableBody(table);
            } else {
                table.Attributes |= object.type == kTypeLinkedJet ? kAttachedTable : kAttachedOdbc;
                table.SourceTableName = object.foreignName;
                table.Connect = (object.connect.isEmpty() && !object.database.isEmpty())
                    ? QStringLiteral(";DATABASE=") + object.database
                    : object.connect;
            }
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
            if (object.type == kTypeTable)
                p.Set(QStringLiteral("RecordCount"), m_rowCount);
            AddStored(p, StoredSet(m_mdb, table.Name, {}));
            table.Properties = std::move(p);
            tables.push_back(std::move(table));
        }
        SortByName(tables);
        for (auto& table : tables)
            m_db.tableDefs.Append(std::move(table));
    }

    void ReadQueries() {
        const auto rows = ReadRows(m_mdb, "MSysQueries", {"ObjectId", "Attribute", "Name1", "Name2", "Expression", "Flag"},
                                   m_path);
        QHash<qint32, std::vector<JetQueryRow>> byObject;
        for (const auto& row : rows)
            byObject[row[0].toInt()].push_back({row[1].toInt(), row[2], row[3], row[4], row[5].toInt()});

        for (const auto& object : m_objects) {
            if (object.type != kTypeQuery)
                continue;
            Pending pending;
            pending.object = object;
            pending.sql = std::make_shared<JetQuerySql>(byObject.value(object.id));
            pending.query.Name = object.name;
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
            p.Set(QStringLiteral("ReturnsRecords"), query.Fields.Count() > 0);
            AddStored(p, StoredSet(m_mdb, query.Name, {}));
            query.Properties = std::move(p);
            queries.push_back(std::move(query));
        }
        SortByName(queries);
        for (auto& query : queries)
            m_db.queryDefs.Append(std::move(query));
    }

private:
    struct Pending {
        ObjectRow object;
        std::shared_ptr<JetQuerySql> sql;
        JetQueryDef query;
        int state = 0; // 0 not resolved, 1 resolving, 2 resolved
    };

    void ReadTableBody(JetTableDef& table) {
        m_rowCount = 0;
        TablePtr mdbTable = OpenTable(m_mdb, table.Name, m_path);
        if (!mdbTable)
            Damaged(m_path); // listed in the object table, yet not in the catalogue
        m_rowCount = static_cast<qint32>(mdbTable->num_rows);
        const bool jet3 = m_mdb->f->jet_version == MDB_VER_JET3;
        for (guint i = 0; i < mdbTable->columns->len; ++i) {
            const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(mdbTable->columns, i));
            JetField field;
            field.Name = QString::fromUtf8(col->name);
            field.Type = JetTypes::DaoType(col->col_type);
            // Jet 4 stores text in two bytes a character; Size counts characters.
            const qint32 declared = (col->col_type == MDB_TEXT && !jet3) ? col->col_size / 2 : col->col_size;
            field.Size = JetTypes::DaoSize(field.Type, declared);
            field.Attributes = (col->is_fixed ? kFixedField : kVariableField) | kUpdatableField;
            if (col->is_long_auto)
                field.Attributes |= kAutoIncrField;
            field.OrdinalPosition = static_cast<qint16>(i);
            field.SourceTable = table.Name;
            field.SourceField = field.Name;
            JetProperties p;
            SetEngineFieldProperties(p, field);
            p.Set(QStringLiteral("DefaultValue"), QString());
            p.Set(QStringLiteral("ValidationRule"), QString());
            p.Set(QStringLiteral("ValidationText"), QString());
            p.Set(QStringLiteral("Required"), false);
            p.Set(QStringLiteral("AllowZeroLength"), false);
            AddStored(p, col->props);
            field.Required = IsBoolTrue(p, QStringLiteral("Required"));
            field.AllowZeroLength = IsBoolTrue(p, QStringLiteral("AllowZeroLength"));
            field.Properties = std::move(p);
            table.Fields.Append(std::move(field));
        }

        mdb_read_indices(mdbTable.get());
        if (!mdbTable->indices && mdbTable->num_idxs > 0)
            Damaged(m_path);
        for (guint i = 0; mdbTable->indices && i < mdbTable->indices->len; ++i) {
            const auto* idx = static_cast<const MdbIndex*>(g_ptr_array_index(mdbTable->indices, i));
            JetIndex index;
            index.Name = QString::fromUtf8(idx->name);
            if (idx->index_type == kIndexForeign) {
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
                index.Primary = idx->index_type == kIndexPrimary;
                for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
                    const int column = idx->key_col_num[k] - 1;
                    if (column < 0 || column >= static_cast<int>(mdbTable->columns->len))
                        continue;
                    const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(mdbTable->columns, column));
                    JetField field;
                    field.Name = QString::fromUtf8(col->name);
                    field.Properties.Set(QStringLiteral("Name"), field.Name);
                    index.Fields.Append(std::move(field));
                }
            }
            index.Unique = index.Primary || (idx->flags & MDB_IDX_UNIQUE) != 0;
            index.IgnoreNulls = (idx->flags & MDB_IDX_IGNORENULLS) != 0;
            index.Required = index.Primary || (idx->flags & MDB_IDX_REQUIRED) != 0;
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
        if (const JetTableDef* table = m_db.tableDefs.Find(name))
            return &table->Fields;
        Pending* pending = FindPending(name);
        if (!pending || pending->state == 1)
            return nullptr;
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
        field.SourceTable = source.SourceTable;
        field.SourceField = source.SourceField;
    }

    void AddQueryField(JetQueryDef& query, JetField field, const QString& storedName) {
        field.OrdinalPosition = static_cast<qint16>(query.Fields.Count());
        JetProperties p;
        SetEngineFieldProperties(p, field);
        p.Set(QStringLiteral("Required"), field.Required);
        p.Set(QStringLiteral("AllowZeroLength"), field.AllowZeroLength);
        AddStored(p, StoredSet(m_mdb, query.Name, storedName));
        field.Properties = std::move(p);
        query.Fields.Append(std::move(field));
    }

    void ResolveFields(Pending& pending) {
        if (pending.state != 0)
            return;
        pending.state = 1;
        JetQueryDef& query = pending.query;
        // Only select queries return rows whose columns the rows describe.
        if (query.Type == 0) {
            const auto sources = pending.sql->Sources();
            if (pending.sql->SelectFlags() & JetQuerySql::SelectStar)
                AddStarFields(query, sources);
            int unnamed = 0;
            for (const auto& column : pending.sql->Columns()) {
                JetField field;
                QString qualifier, name;
                const bool reference = JetQuerySql::ParseReference(column.Expression, qualifier, name);
                field.Name = !column.Alias.isEmpty() ? column.Alias
                    : reference ? name
                                : QStringLiteral("Expr%1").arg(1000 + unnamed++);
                if (reference) {
                    ResolveReference(field, sources, qualifier, name);
                } else {
                    field.Type = JetQuerySql::ComputedType(column.Expression);
                    field.Size = JetTypes::DaoSize(field.Type, field.Type == 10 ? 255 : 0);
                }
                // Stored column properties are filed under the alias, or
                // under the expression of a column without one.
                const QString storedName = column.Alias.isEmpty() ? column.Expression : column.Alias;
                AddQueryField(query, std::move(field), storedName);
            }
        }
        pending.state = 2;
    }

    void ResolveReference(JetField& field, const std::vector<JetQuerySql::Source>& sources,
                          const QString& qualifier, const QString& name) {
        for (const auto& source : sources) {
            if (!qualifier.isEmpty() && source.Key().compare(qualifier, Qt::CaseInsensitive) != 0)
                continue;
            const auto* fields = SourceFields(source.Name);
            const JetField* sourceField = fields ? fields->Find(name) : nullptr;
            if (sourceField) {
                CopyFrom(field, *sourceField);
                return;
            }
            if (!qualifier.isEmpty())
                return;
        }
    }

    void AddStarFields(JetQueryDef& query, const std::vector<JetQuerySql::Source>& sources) {
        // A name that two sources share is qualified with its source, as Jet does.
        QHash<QString, int> seen;
        std::vector<std::pair<QString, const JetField*>> all;
        for (const auto& source : sources) {
            const auto* fields = SourceFields(source.Name);
            if (!fields)
                continue;
            for (const auto& field : *fields) {
                all.emplace_back(source.Key(), &field);
                seen[field.Name.toCaseFolded()]++;
            }
        }
        for (const auto& [key, source] : all) {
            JetField field;
            field.Name = seen.value(source->Name.toCaseFolded()) > 1 ? key + QLatin1Char('.') + source->Name
                                                                     : source->Name;
            CopyFrom(field, *source);
            const QString storedName = field.Name;
            AddQueryField(query, std::move(field), storedName);
        }
    }

    MdbHandle* m_mdb;
    JetDatabase::Catalogue& m_db;
    QString m_path;
    std::vector<ObjectRow> m_objects;
    std::vector<Pending> m_pending;
    qint32 m_rowCount = 0;
};

} // namespace

void JetCatalogReader::Read(const QString& path, JetDatabase::Catalogue& catalogue) {
    const QByteArray file = path.toLocal8Bit();
    const MdbQuiet quiet;
    MdbPtr mdb(mdb_open(file.constData(), MDB_NOFLAGS));
    if (!mdb)
        Unreadable(path);
    if (!mdb_read_catalog(mdb.get(), MDB_ANY) || !mdb->catalog)
        Damaged(path);
    Reader reader(mdb.get(), catalogue, path);
    reader.ReadObjects();
    reader.ReadDatabaseProperties(path);
    reader.ReadRelations();
    reader.ReadTables();
    reader.ReadQueries();
}
