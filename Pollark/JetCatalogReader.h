#pragma once
// Reads a database file's catalogue through libmdb into a JetDatabase:
// table definitions from the system object table and the table pages,
// relations from the system relationship table, queries from the system
// query table. It runs in the child process of JetCatalogProcess, never in
// the program's own.

#include "JetDatabase.h"

#include <QString>

class JetCatalogReader {
public:
    // Raises 3343 when libmdb cannot read the file as a database.
    static void Read(const QString& path, JetDatabase::Catalogue& catalogue);
};
