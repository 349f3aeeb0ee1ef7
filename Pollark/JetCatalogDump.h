#pragma once
// Reads a database file's catalogue records through libmdb: the object
// table with the property sets and the pages of each local table it lists,
// the relationship table and the query table. Plain C++ over libmdb: it runs
// in the child process of JetCatalogProcess, which loads no Qt; only tests
// and tools read a file in their own process (JetCatalogReader::Read).

#include "JetCatalogRecords.h"

class JetCatalogDump {
public:
    enum class Result {
        Read,
        NotADatabase, // libmdb cannot open the file as one
        Damaged,      // a page of the catalogue cannot be read: what was read would pass for the whole
    };
    static Result Read(const char* path, JetCatalogRecords& records);
};
