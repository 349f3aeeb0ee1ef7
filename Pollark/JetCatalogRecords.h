#pragma once
// A file's catalogue as libmdb hands it over, before any of it is
// interpreted: the rows of the system tables as text, the local tables'
// columns and indexes, and the stored property sets. Plain C++ and UTF-8
// bytes, so that the child which reads it (PollarkCatalogReader) loads no
// Qt; the program makes a JetDatabase::Catalogue of it (JetCatalogReader).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct JetCatalogRecords {
    // The named columns of one row of a system table, as text ("" when null
    // or when the format has no such column).
    using Row = std::vector<std::string>;
    // Stored properties, names and values as libmdb renders them ("yes"/"no"
    // for Booleans), in the order of its hash table.
    using Stored = std::vector<std::pair<std::string, std::string>>;

    // One stored property set of a catalogue object: the object's own
    // (unnamed) or one of its columns' (named after the column).
    struct PropertySet {
        bool named = false;
        std::string name;
        Stored items;
    };
    struct Column {
        std::string name;
        int32_t type = 0; // Jet's on-disk type
        int32_t size = 0; // bytes, as declared
        bool fixed = false;
        bool autoNumber = false;
        Stored properties;
    };
    struct Index {
        std::string name;
        int32_t type = 0; // 1 primary, 2 the foreign side of a relation
        uint32_t flags = 0;
        std::vector<int32_t> keys; // 1-based column numbers
    };
    // A local table's definition as its pages hold it.
    struct Table {
        int32_t rows = 0;
        std::vector<Column> columns;
        std::vector<Index> indexes;
    };
    // One row of the object table, with what the catalogue holds under its name.
    struct Object {
        Row row; // Id, Name, Type, Flags, DateCreate, DateUpdate, Database, Connect, ForeignName
        std::vector<PropertySet> propertySets;
        bool hasTable = false; // a local table, read from its pages
        Table table;
    };

    uint32_t jetVersion = 0; // libmdb's numbering: 0 Jet 3, 1 Jet 4, 2 .accdb 2007 …
    std::vector<PropertySet> databaseSets;
    std::vector<Object> objects;
    std::vector<Row> relationships; // szRelationship, grbit, icolumn, szObject, szColumn, szReferencedObject, szReferencedColumn
    std::vector<Row> queries;       // ObjectId, Attribute, Name1, Name2, Expression, Flag
};
