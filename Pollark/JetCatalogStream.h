#pragma once
// A catalogue as bytes, for the way from the child process that reads it
// (PollarkCatalogReader) to the program: every object with its fields,
// indexes, parameters and properties, in order.

#include "JetDatabase.h"

#include <QByteArray>

class JetCatalogStream {
public:
    static QByteArray Write(const JetDatabase::Catalogue& catalogue);
    // False when the bytes are not a whole catalogue.
    static bool Read(const QByteArray& bytes, JetDatabase::Catalogue& catalogue);
};
