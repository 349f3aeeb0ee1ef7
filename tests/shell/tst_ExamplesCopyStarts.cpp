// The user's copy of the examples when several copies of the built program
// start at once on one data folder, as two sessions or two users sharing it
// start them: each has a runtime folder of its own, so the lock that keeps a
// second copy out keeps neither out. Some starts are ended outright in the
// middle of their start-up. Whatever the order, the copy in the data folder is
// the examples file for file or is not there, and the next start makes it
// whole.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Every file under a folder, by its path inside it, with its bytes.
QMap<QString, QByteArray> Files(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        files[QDir(folder).relativeFilePath(f.fileName())] =
            f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>";
    }
    return files;
}

QString Difference(const QMap<QString, QByteArray>& expected, const QMap<QString, QByteArray>& found) {
    QStringList missing, changed, extra;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!found.contains(it.key()))
            missing << it.key();
        else if (found[it.key()] != it.value())
            changed << it.key();
    }
    for (auto it = found.begin(); it != found.end(); ++it)
        if (!expected.contains(it.key()))
            extra << it.key();
    return QStringLiteral("%1 of %2 files; missing: %3; changed: %4; not in the examples: %5")
        .arg(found.size())
        .arg(expected.size())
        .arg(missing.join(", "), changed.join(", "), extra.join(", "));
}

// True once the process catches SIGTERM: its start-up is under way, and from
// then on a SIGTERM lets it finish its start-up and close as its window does.
bool CatchesTerm(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (quint64(1) << (SIGTERM - 1));
    return false;
}

// One start of the program on the shared data folder, with a runtime and a
// settings folder of its own.
class Start {
public:
    Start(const QString& data, const QString& own) {
        for (const char* d : {"/run", "/config"})
            QDir().mkpath(own + d);
        QFile::setPermissions(own + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUILLMAKER_DATA_DIR", data);
        env.insert("XDG_RUNTIME_DIR", own + "/run");
        env.insert("XDG_CONFIG_HOME", own + "/config");
        env.remove("QUILLMAKER_EXAMPLES_DIR"); // the examples the program is built with
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(QUILLMKR_PATH), {});
    }
    ~Start() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // Waits until the start-up is under way; false when the process ended or
    // never got there.
    bool Starting() {
        if (!m_process.waitForStarted(30000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!CatchesTerm(m_process.processId())) {
            if (m_process.state() == QProcess::NotRunning || waited.elapsed() > 120000)
                return false;
            QThread::msleep(5);
        }
        return true;
    }
    void Signal(int sig) { ::kill(pid_t(m_process.processId()), sig); }
    // Waits for the end; false when it does not come.
    bool Ended() { return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(120000); }
    // How a process asked to close ended: 0 for the normal close.
    int Status() const { return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1; }

private:
    QProcess m_process;
};

TEST(ExamplesCopyStarts, StartsAtOnceLeaveTheCopyWholeOrForTheNextStartToMake) {
    const QMap<QString, QByteArray> examples = Files(QStringLiteral(QM_EXAMPLES));
    ASSERT_TRUE(examples.contains("Fruit Shop.qmw"));
    std::mt19937 random(96);
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        const QString data = dir.path() + "/data", copy = data + "/examples";
        QDir().mkpath(data);
        {
            Start first(data, dir.path() + "/first"), second(data, dir.path() + "/second");
            ASSERT_TRUE(first.Starting());
            ASSERT_TRUE(second.Starting());
            // Every other round the first is ended outright at some moment of
            // its start-up (the copy among it); the others close as asked.
            if (round % 2 == 1) {
                QThread::usleep(std::uniform_int_distribution<int>(0, 30000)(random));
                first.Signal(SIGKILL);
            } else {
                first.Signal(SIGTERM);
            }
            second.Signal(SIGTERM);
            ASSERT_TRUE(first.Ended());
            ASSERT_TRUE(second.Ended());
            EXPECT_EQ(second.Status(), 0);
        }
        if (QFileInfo::exists(copy)) {
            EXPECT_TRUE(Files(copy) == examples) << Difference(examples, Files(copy)).toStdString();
        }

        Start next(data, dir.path() + "/next");
        ASSERT_TRUE(next.Starting());
        next.Signal(SIGTERM);
        ASSERT_TRUE(next.Ended());
        EXPECT_EQ(next.Status(), 0);
        EXPECT_TRUE(Files(copy) == examples)
            << "after the next start: " << Difference(examples, Files(copy)).toStdString();
        QFile log(data + "/error.log");
        if (log.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(log.peek(1 << 20).contains("examples")) << log.readAll().toStdString();
        }
        if (HasFailure())
            return;
    }
}

} // namespace
