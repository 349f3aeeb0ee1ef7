#pragma once
// Keeps libmdb's own dumps and warnings off the user's terminal: while a
// guard lives, the process's standard output and standard error go to the
// null device; the guard puts them back when it goes. The redirection is of
// the whole process, so it is held only around calls into libmdb, which the
// program makes on one thread.

#include "UniqueFd.h"

class MdbQuiet {
public:
    MdbQuiet();
    ~MdbQuiet();
    MdbQuiet(const MdbQuiet&) = delete;
    MdbQuiet& operator=(const MdbQuiet&) = delete;

private:
    UniqueFd m_saved[2]; // copies of descriptors 1 and 2, none where none was made
};
