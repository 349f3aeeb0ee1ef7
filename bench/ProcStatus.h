#pragma once
// What the kernel tells of this process's memory, for the benchmarks that
// report it.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace ProcStatus {

// A field of /proc/self/status in MB (VmRSS, VmHWM).
inline double StatusMB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// Starts the peak of the resident set again from what is resident now.
inline void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace ProcStatus
