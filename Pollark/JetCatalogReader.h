#pragma once
// Makes a JetDatabase's catalogue of the records libmdb gives for a file
// (JetCatalogDump): table definitions from the object table and the table
// pages, relations from the relationship table, queries with their SQL and
// fields from the query table, and the properties of each. The records are
// read in the child process of JetCatalogProcess, never in the program's own.

#include "JetCatalogRecords.h"
#include "JetDatabase.h"

#include <QString>

class JetCatalogReader {
public:
    // Reads the file in this process, for tests and tools. Raises 3343 when
    // libmdb cannot read the file as a database.
    static void Read(const QString& path, JetDatabase::Catalogue& catalogue);
    // Raises 3343 when the records do not hold together (a local table
    // without its pages, a row short of its columns).
    static void Build(const JetCatalogRecords& records, const QString& path, JetDatabase::Catalogue& catalogue);
};
