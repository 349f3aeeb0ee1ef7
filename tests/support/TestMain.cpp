// Every test binary runs inside a widget application (offscreen under ctest).
//
// ctest runs the cases of one binary as separate processes side by side, so
// each process gets a data folder and a runtime folder of its own: cases that
// read "error.log" see only their own records, and Qt finds a private runtime
// folder instead of warning about a missing one.
#include "TestFonts.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// What ctest takes for a test that did not run (SKIP_RETURN_CODE in tests/CMakeLists.txt).
constexpr int kSkipped = 77;

// A new folder (mode 0700) under `parent`, removed when the process ends normally.
QTemporaryDir PrivateFolder(const QString& parent, const QString& prefix) {
    QDir().mkpath(parent);
    QTemporaryDir dir(QDir(parent).filePath(prefix + QStringLiteral("-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder under %s: %s\n", qPrintable(parent),
                     qPrintable(dir.errorString()));
        std::exit(1);
    }
    return dir;
}

} // namespace

// The suite's fonts, unless the test binary defines this function itself to
// draw with fonts of its own.
__attribute__((weak)) const char* TestFontconfig() { return QM_TEST_FONTCONFIG; }

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The fonts the tests draw with are the suite's own (tests/fonts.conf.in),
    // not whichever the machine prefers: page counts and line heights of a
    // printout depend on them.
    qputenv("FONTCONFIG_FILE", TestFontconfig());

    // Under the data folder ctest names, else under the system's temporary folder;
    // never the user's own data folder.
    QString dataParent = qEnvironmentVariable("QUILLMAKER_DATA_DIR");
    if (dataParent.isEmpty())
        dataParent = QDir::tempPath();
    const QTemporaryDir data = PrivateFolder(dataParent, QStringLiteral("run"));
    qputenv("QUILLMAKER_DATA_DIR", QFile::encodeName(data.path()));
    const QTemporaryDir runtime = PrivateFolder(QDir::tempPath(), QStringLiteral("qm-runtime"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // A run whose tests all skipped (ctest runs them one at a time) says so
    // by its status, which ctest reports as skipped rather than passed.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (failed == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0)
        return kSkipped;
    return failed;
}
