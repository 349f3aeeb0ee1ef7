// Opening an Access file as the program does, beside one cold run of
// mdbtools' mdb-schema on the same file, process against process:
//   - the first open: the catalogue is read by a reader child that this open
//     starts, as the first open of a file in a running program does;
//   - a warm open: the child serves it, already running;
//   - in this process: the same catalogue read here, without any child.
// Each round runs all four, interleaved; the table gives the medians, the
// load the machine had, and the ratios against mdb-schema.
//
//   bench_access_open [folder with .mdb files] [rounds]
#include "JetCatalogProcess.h"
#include "JetCatalogReader.h"
#include "JetDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 0) : QStringLiteral("?");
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
    const QString folder = argc > 1 && argv[1][0] ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(POLLARK_FIXTURES);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-schema"));
    if (tool.isEmpty()) {
        std::printf("bench_access_open: mdb-schema (mdbtools) is not installed\n");
        return 1;
    }
    // The program keeps one child while the reader's program stays the same;
    // naming the same program by another path ends that child (untimed) and
    // makes the next open start a new one, cold, as the first open in a
    // running program does.
    const QString reader = JetCatalogProcess::ReaderPath();
    const QString readerDir = QFileInfo(reader).absolutePath();
    const QStringList readerNames{reader, readerDir + QStringLiteral("/./") + QFileInfo(reader).fileName()};

    const QStringList files = QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    std::printf("Opening Access files (%s), medians of %d interleaved rounds, each process started cold\n",
                qPrintable(folder), rounds);
    std::printf("%-14s %11s %11s %11s %11s %12s %12s  %s\n", "file", "first open", "warm open", "in-process",
                "mdb-schema", "first/mdb", "warm/mdb", "load");
    for (const QString& name : files) {
        const QString path = QDir(folder).filePath(name);
        const QString loadBefore = LoadAverage();
        std::vector<double> first, warm, inProcess, schema;
        for (int i = 0; i < rounds; ++i) {
            JetCatalogProcess::SetReaderProgram(readerNames[i % 2]);
            first.push_back(Milliseconds([&] { JetDatabase::Open(path); }));
            schema.push_back(Milliseconds([&] { MdbSchema(tool, path); }));
            warm.push_back(Milliseconds([&] { JetDatabase::Open(path); }));
            inProcess.push_back(Milliseconds([&] {
                JetDatabase::Catalogue catalogue;
                JetCatalogReader::Read(path, catalogue);
            }));
        }
        const double f = Median(first), w = Median(warm), p = Median(inProcess), s = Median(schema);
        std::printf("%-14s %8.2f ms %8.2f ms %8.2f ms %8.2f ms %11.2fx %11.2fx  %s-%s\n", qPrintable(name), f, w, p, s,
                    f / s, w / s, qPrintable(loadBefore), qPrintable(LoadAverage()));
    }
    JetCatalogProcess::SetReaderProgram({});
    std::printf("goal: the first open within 2x one cold mdb-schema run\n");
    return 0;
}
