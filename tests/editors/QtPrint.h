#pragma once
// Readable Qt values in test failures. Every test file of the binary that
// compares texts includes it, or the printers differ between files.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
