// Large pages for the program's big blocks: asked for once, as the program
// starts, only where the system gives them on request and the user has not
// chosen; and the program started so runs with them asked for.
#include "LargePages.h"

#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(LargePages, AskedOnlyWhereTheSystemGivesThemOnRequestAndTheUserHasNotChosen) {
    const std::string onRequest = "always [madvise] never\n";
    const struct {
        const char* tunables;
        std::string policy;
        std::string expected;
    } cases[] = {
        {nullptr, onRequest, "glibc.malloc.hugetlb=1"},
        {"", onRequest, "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.check=3", onRequest, "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
        // chosen already: by the user, or by the program's own first start
        {"glibc.malloc.hugetlb=0", onRequest, ""},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=1", onRequest, ""},
        // given unasked, never, or not at all
        {nullptr, "[always] madvise never\n", ""},
        {nullptr, "always madvise [never]\n", ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LargePages::TunablesToStartWith(c.tunables, c.policy), c.expected)
            << (c.tunables ? c.tunables : "(unset)") << " / " << c.policy;
}

// The environment a running process has, NAME=value each.
QList<QByteArray> Environment(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split('\0') : QList<QByteArray>{};
}

TEST(LargePages, TheProgramRunsWithThemAskedForUnderItsOwnProcessNumber) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring allocators of their own";
#endif
    QFile policy(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!policy.open(QIODevice::ReadOnly) || !policy.readAll().contains("[madvise]"))
        GTEST_SKIP() << "this system does not give huge pages on request";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("GLIBC_TUNABLES");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUILLMAKER_DATA_DIR", root.path() + "/data");
    env.insert("XDG_CONFIG_HOME", root.path() + "/config");
    env.insert("XDG_RUNTIME_DIR", root.path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUILLMKR_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QByteArray asked = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";
    bool found = false;
    // Started again, the process keeps its number: its environment shows it.
    QElapsedTimer waited;
    waited.start();
    while (!found && program.state() == QProcess::Running && waited.elapsed() < 120000) {
        found = Environment(program.processId()).contains(asked);
        if (!found)
            QThread::msleep(50);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(5000);
}

} // namespace
