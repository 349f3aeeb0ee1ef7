#pragma once
// Catalogue records as bytes, for the way from the child process that reads
// them (PollarkCatalogReader) to the program. Plain C++: the child loads no Qt.
//
// The bytes: "JETR", then the records' members in the order JetCatalogRecords
// declares them (an object's table only where hasTable is set), then "JETR"
// again. Numbers are four bytes, little-endian; a Boolean is one byte, 0 or
// 1; a text is its length as a number and its UTF-8 bytes; a list is its
// count as a number and its items.

#include "JetCatalogRecords.h"

#include <string>
#include <string_view>

class JetCatalogStream {
public:
    static std::string Write(const JetCatalogRecords& records);
    // False when the bytes are not whole records.
    static bool Read(std::string_view bytes, JetCatalogRecords& records);
};
