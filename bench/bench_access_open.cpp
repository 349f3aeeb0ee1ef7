// Opening an Access file as the program does (its catalogue read in the
// reader's child process and handed over) against reading the same catalogue
// in this process, and against one run of mdbtools' mdb-schema on the file.
// The three run interleaved, round after round, in one process; the table
// gives the medians and the ratios that count: the open against mdb-schema,
// and what the open costs above the read in this process.
//
//   bench_access_open [folder with .mdb files] [rounds]
#include "JetCatalogReader.h"
#include "JetDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Milliseconds(const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void MdbSchema(const QString& tool, const QString& path) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, {path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        std::fprintf(stderr, "mdb-schema failed on %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(POLLARK_FIXTURES);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-schema"));
    if (tool.isEmpty()) {
        std::printf("bench_access_open: mdb-schema (mdbtools) is not installed\n");
        return 1;
    }
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    std::printf("Opening Access files (%s), medians of %d interleaved rounds\n", qPrintable(folder), rounds);
    std::printf("%-16s %10s %12s %12s %16s %14s\n", "file", "open (ms)", "in-process", "mdb-schema",
                "open/mdb-schema", "open-in-proc");
    for (const QString& name : files) {
        const QString path = QDir(folder).filePath(name);
        // The first open starts the reader; the program pays that once.
        const double first = Milliseconds([&] { JetDatabase::Open(path); });
        std::vector<double> open, inProcess, schema;
        for (int i = 0; i < rounds; ++i) {
            open.push_back(Milliseconds([&] { JetDatabase::Open(path); }));
            inProcess.push_back(Milliseconds([&] {
                JetDatabase::Catalogue catalogue;
                JetCatalogReader::Read(path, catalogue);
            }));
            schema.push_back(Milliseconds([&] { MdbSchema(tool, path); }));
        }
        const double o = Median(open), p = Median(inProcess), s = Median(schema);
        std::printf("%-16s %10.2f %12.2f %12.2f %15.2fx %+13.2f   (first open %.1f ms)\n", qPrintable(name), o, p,
                    s, o / s, o - p, first);
    }
    std::printf("goal: an open within 2x one mdb-schema run and within +10 ms of the read in this process\n");
    return 0;
}
