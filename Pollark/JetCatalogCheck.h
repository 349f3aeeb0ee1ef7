#pragma once
// Reads a file's catalogue in a child process before the reader reads it
// itself. libmdb loops forever on some damaged files and reads past its
// buffers on others; run apart, such a file takes down only the child, which
// is stopped when it runs past its time limit, and the program with the
// user's windows and unsaved work goes on.
//
// The child is PollarkCatalogCheck, found beside the library that holds this
// class; it reads the catalogue with the same JetCatalogReader as the program
// and answers by its exit code. Its output goes to the null device.

#include <QString>

class JetCatalogCheck {
public:
    // Raises 3343 when the child cannot read the catalogue, fails or runs past
    // the time limit; 53 when the child's program is missing.
    static void Run(const QString& path);

    // The time the child has, in milliseconds: kDefaultTimeLimit unless a
    // test sets another.
    static constexpr int kDefaultTimeLimit = 5000;
    static int TimeLimit();
    static void SetTimeLimit(int milliseconds);

    // The child's program.
    static QString CheckerPath();
};
