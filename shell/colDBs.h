#pragma once
// The open databases: one schema reader per database, filed under its
// database key (the lower-cased file path of an Access database; the data
// source, " - " and the database name of an ODBC one), in order of opening.

#include "KeyedCollection.h"
#include "clsDB.h"

class colDBs : public KeyedCollection<clsDB> {
public:
    // Files the reader under the key; 457 when the key is taken.
    void Add(const std::shared_ptr<clsDB>& reader, const QString& key);
};
