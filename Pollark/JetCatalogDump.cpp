#include "JetCatalogDump.h"

#include "MdbQuiet.h"

// mdbtools.h opens extern "C" before it includes glib, so glib comes first.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>

namespace {

struct MdbCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;

struct TableCloser {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TablePtr = std::unique_ptr<MdbTableDef, TableCloser>;

// Thrown where the catalogue turns out damaged, caught in Read.
struct DamagedCatalogue {};

constexpr int kTypeTable = 1;

// A whole number as the program reads the same text (blanks around it
// allowed, a sign, decimal digits); 0 for anything else.
int32_t ToInt(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin < end && text[begin] == '+')
        ++begin;
    int32_t value = 0;
    const auto [at, error] = std::from_chars(text.data() + begin, text.data() + end, value);
    return error == std::errc() && at == text.data() + end ? value : 0;
}

JetCatalogRecords::Stored StoredItems(const MdbProperties* stored) {
    JetCatalogRecords::Stored items;
    if (!stored || !stored->hash)
        return items;
    GHashTableIter iter;
    gpointer key = nullptr, value = nullptr;
    g_hash_table_iter_init(&iter, stored->hash);
    while (g_hash_table_iter_next(&iter, &key, &value))
        items.emplace_back(static_cast<const char*>(key), static_cast<const char*>(value));
    return items;
}

// The property sets the catalogue holds under a name, found as libmdb finds
// an object by name.
std::vector<JetCatalogRecords::PropertySet> PropertySets(MdbHandle* mdb, const std::string& name) {
    std::vector<JetCatalogRecords::PropertySet> sets;
    MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(mdb, name.c_str());
    if (!entry || !entry->props)
        return sets;
    for (guint i = 0; i < entry->props->len; ++i) {
        const auto* set = static_cast<const MdbProperties*>(g_ptr_array_index(entry->props, i));
        JetCatalogRecords::PropertySet out;
        out.named = set->name != nullptr;
        if (set->name)
            out.name = set->name;
        out.items = StoredItems(set);
        sets.push_back(std::move(out));
    }
    return sets;
}

// Looked up in the catalogue read once for every kind of object: libmdb's
// own lookup by name reads the catalogue again for tables only, which would
// lose the property sets of queries and of the database. No table when the
// catalogue has none of that name; a table that is listed but whose
// definition or columns cannot be read is damage.
TablePtr OpenTable(MdbHandle* mdb, const std::string& name) {
    for (guint i = 0; i < mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry && entry->object_type == MDB_TABLE && name == entry->object_name) {
            TablePtr table(mdb_read_table(entry));
            if (!table || !mdb_read_columns(table.get()) || !table->columns)
                throw DamagedCatalogue();
            return table;
        }
    }
    return nullptr;
}

// Every row of a system table, the named columns as text. A table the
// catalogue lacks has no rows, unless it is `required`; one that gives fewer
// rows than its definition counts lost a page.
std::vector<JetCatalogRecords::Row> ReadRows(MdbHandle* mdb, const char* tableName,
                                             const std::vector<const char*>& columns, bool required = false) {
    std::vector<JetCatalogRecords::Row> rows;
    TablePtr table = OpenTable(mdb, tableName);
    if (!table) {
        if (required)
            throw DamagedCatalogue();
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
        JetCatalogRecords::Row row(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!bound[i])
                continue;
            const int length = std::clamp(lengths[i], 0, MDB_BIND_SIZE);
            row[i].assign(buffers[i].data(), strnlen(buffers[i].data(), static_cast<size_t>(length)));
        }
        rows.push_back(std::move(row));
    }
    if (rows.size() != table->num_rows)
        throw DamagedCatalogue();
    return rows;
}

JetCatalogRecords::Table ReadTable(MdbHandle* mdb, const std::string& name) {
    TablePtr mdbTable = OpenTable(mdb, name);
    if (!mdbTable)
        throw DamagedCatalogue(); // listed in the object table, yet not in the catalogue
    JetCatalogRecords::Table table;
    table.rows = static_cast<int32_t>(mdbTable->num_rows);
    for (guint i = 0; i < mdbTable->columns->len; ++i) {
        const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(mdbTable->columns, i));
        JetCatalogRecords::Column column;
        column.name = col->name;
        column.type = col->col_type;
        column.size = col->col_size;
        column.fixed = col->is_fixed != 0;
        column.autoNumber = col->is_long_auto != 0;
        column.properties = StoredItems(col->props);
        table.columns.push_back(std::move(column));
    }
    mdb_read_indices(mdbTable.get());
    if (!mdbTable->indices && mdbTable->num_idxs > 0)
        throw DamagedCatalogue();
    for (guint i = 0; mdbTable->indices && i < mdbTable->indices->len; ++i) {
        const auto* idx = static_cast<const MdbIndex*>(g_ptr_array_index(mdbTable->indices, i));
        JetCatalogRecords::Index index;
        index.name = idx->name;
        index.type = idx->index_type;
        index.flags = idx->flags;
        for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k)
            index.keys.push_back(idx->key_col_num[k]);
        table.indexes.push_back(std::move(index));
    }
    return table;
}

void ReadRecords(MdbHandle* mdb, JetCatalogRecords& records) {
    records.jetVersion = mdb->f->jet_version;
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    for (auto& row : ReadRows(mdb, "MSysObjects",
                              {"Id", "Name", "Type", "Flags", "DateCreate", "DateUpdate", "Database", "Connect",
                               "ForeignName"},
                              true)) {
        JetCatalogRecords::Object object;
        object.row = std::move(row);
        const std::string& name = object.row[1];
        object.propertySets = PropertySets(mdb, name);
        if (ToInt(object.row[2]) == kTypeTable) {
            object.hasTable = true;
            object.table = ReadTable(mdb, name);
        }
        records.objects.push_back(std::move(object));
    }
    records.databaseSets = PropertySets(mdb, "MSysDb");
    records.relationships = ReadRows(mdb, "MSysRelationships",
                                     {"szRelationship", "grbit", "icolumn", "szObject", "szColumn",
                                      "szReferencedObject", "szReferencedColumn"});
    records.queries = ReadRows(mdb, "MSysQueries", {"ObjectId", "Attribute", "Name1", "Name2", "Expression", "Flag"});
}

} // namespace

JetCatalogDump::Result JetCatalogDump::Read(const char* path, JetCatalogRecords& records) {
    const MdbQuiet quiet;
    MdbPtr mdb(mdb_open(path, MDB_NOFLAGS));
    if (!mdb)
        return Result::NotADatabase;
    if (!mdb_read_catalog(mdb.get(), MDB_ANY) || !mdb->catalog)
        return Result::Damaged;
    try {
        ReadRecords(mdb.get(), records);
    } catch (const DamagedCatalogue&) {
        return Result::Damaged;
    }
    return Result::Read;
}
