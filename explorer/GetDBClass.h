#pragma once
// Which schema reader serves a connected server, from the settings section
// "Databases", and which class identifiers the program may create at all.

#include <QString>

class clsSQLConn;

namespace General {
// The reader's class identifier for the server behind the connection; empty
// when no registered kind fits. Quiet on failure.
QString GetDBClass(clsSQLConn& conn);
// True only for the program's own readers: a settings value names nothing else.
bool IsReaderClass(const QString& classId);
} // namespace General
