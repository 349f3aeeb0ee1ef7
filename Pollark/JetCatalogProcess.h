#pragma once
// Reads a file's catalogue in a child process, never in the program's own.
// libmdb loops forever on some damaged files and reads past its buffers on
// others, in ways that hang on the contents of memory as much as of the
// file; run apart, such a file takes down only the child, which is stopped
// when it runs past its time limit, and the program with the user's windows
// and unsaved work goes on.
//
// The child is PollarkCatalogReader, found beside the library that holds this
// class: it reads the catalogue's records with JetCatalogDump and hands them
// over as JetCatalogStream bytes through a pipe; the catalogue is made of
// them here (JetCatalogReader::Build). One child serves the program's
// opens one file at a time, so that an open does not pay for starting a
// process; after any failure it is gone and the next open starts another.
// The child ends with the program, whatever way the program ends.
//
// While the child reads, the calling thread's events go on (painting,
// timers), user input excepted.

#include "JetDatabase.h"

#include <QString>

class JetCatalogProcess {
public:
    // Raises 3343 when the child cannot read the catalogue, fails or runs past
    // the time limit; 53 when the child's program is missing.
    static void Read(const QString& path, JetDatabase::Catalogue& catalogue);

    // The time the child has for one file, in milliseconds.
    static constexpr int kDefaultTimeLimit = 5000;
    static int TimeLimit();
    static void SetTimeLimit(int milliseconds);

    // The child's program; tests may put another in its place (empty: the
    // reader's own). A child of the program put aside ends here, unless it
    // is reading a file.
    static QString ReaderPath();
    static void SetReaderProgram(const QString& program);
};
