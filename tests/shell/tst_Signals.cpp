// The built program as a child process: SIGTERM, SIGHUP or SIGINT while it
// holds the user in a message box, the welcome screen, a modal dialog or an
// open menu, or while it works through a long workspace, ends it by the normal
// close, with the settings written, and the process exits.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The signals a process catches, from its status in /proc.
quint64 CaughtSignals(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// The signals a process ignores, from its status in /proc.
quint64 IgnoredSignals(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return 0;
}

quint64 Bit(int sig) { return quint64(1) << (sig - 1); }
bool Catches(qint64 pid, int sig) { return CaughtSignals(pid) & Bit(sig); }
bool Ignores(qint64 pid, int sig) { return IgnoredSignals(pid) & Bit(sig); }

// The program in folders of its own, or in those of another copy.
class Program {
public:
    Program() : m_base(m_root.path()) {
        for (const QString& d : {Data(), Config(), Runtime()})
            QDir().mkpath(d);
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    explicit Program(const Program& first) : m_base(first.m_base) {}
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QString Data() const { return m_base + "/data"; }
    QString Config() const { return m_base + "/config"; }
    QString Runtime() const { return m_base + "/run"; }
    QString Ini() const { return Config() + "/Trevonic.Quillmaker/Version1.ini"; }
    qint64 Pid() const { return m_process.processId(); }

    // Signals the program is started ignoring, as nohup starts it.
    void StartIgnoring(std::initializer_list<int> ignored) { m_ignored.assign(ignored); }

    // Starts it and waits until it takes the close signals it is not started
    // ignoring, and a moment more for what it shows then to come up.
    void Start(const QString& platform = "offscreen", const QString& display = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        env.insert("QUILLMAKER_DATA_DIR", Data());
        env.insert("XDG_CONFIG_HOME", Config());
        env.insert("XDG_RUNTIME_DIR", Runtime());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier([ignored = m_ignored] {
            for (const int sig : ignored)
                ::signal(sig, SIG_IGN);
        });
        m_process.start(QStringLiteral(QUILLMKR_PATH), {});
        ASSERT_TRUE(m_process.waitForStarted(10000));
        quint64 closing = 0;
        for (const int sig : {SIGTERM, SIGHUP})
            if (std::find(m_ignored.begin(), m_ignored.end(), sig) == m_ignored.end())
                closing |= Bit(sig);
        QElapsedTimer starting;
        starting.start();
        while ((CaughtSignals(Pid()) & closing) != closing && starting.elapsed() < 120000)
            QThread::msleep(50);
        ASSERT_EQ(CaughtSignals(Pid()) & closing, closing);
        QThread::msleep(1500);
        ASSERT_EQ(m_process.state(), QProcess::Running);
    }

    // Sends the signal; the exit code of a process that ends by itself.
    int ExitCodeOn(int sig) {
        if (::kill(Pid(), sig) != 0 || !m_process.waitForFinished(60000) ||
            m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

    // Sends the signal; the process must end by itself, by the normal close.
    void EndsOn(int sig) {
        ASSERT_EQ(::kill(Pid(), sig), 0);
        // A loaded machine may take its time; the program's own speed is the benchmarks' to judge.
        ASSERT_TRUE(m_process.waitForFinished(60000)) << "still running after the signal";
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);

        // The shut-down wrote the settings and a sound toolbar layout.
        QSettings written(Ini(), QSettings::IniFormat);
        for (const char* key : {"Position/MainWindowState", "Position/MainLeft", "Position/Docked", "Options/Tab",
                                "Toolbar/Animations", "Code/Window"})
            EXPECT_TRUE(written.contains(key)) << key;
        QFile layout(Data() + "/Quillmkr.tbc");
        ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
        EXPECT_TRUE(layout.readAll().startsWith("{"));
        // Nothing ran on after the shut-down to fail on what it released.
        QFile error(Data() + "/error.log");
        if (error.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(error.readAll().contains(" 91-"));
        }
    }

private:
    QTemporaryDir m_root;
    QString m_base;
    QProcess m_process;
    std::vector<int> m_ignored;
};

struct Case {
    const char* name;
    int signal;
    // Prepares the settings and the data folder before the start.
    std::function<void(QSettings&, const QString& data)> prepare;
};

} // namespace

TEST(Signals, TheProgramClosesNormallyAndExitsWhateverStartUpShows) {
    const Case cases[] = {
        {"welcome screen", SIGTERM, [](QSettings&, const QString&) {}},
        {"message box", SIGHUP,
         [](QSettings&, const QString& data) {
             // A damaged toolbar layout is reported in a message box during start-up.
             QFile layout(data + "/Quillmkr.tbc");
             ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
             layout.write("not a layout");
         }},
        {"modal dialog", SIGTERM,
         [](QSettings& ini, const QString&) {
             ini.setValue("TIPS/Welcome", "0");   // start-up ends in the first-use tip's dialog
         }},
        {"Ctrl+C", SIGINT, [](QSettings&, const QString&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        {
            QSettings settings(program.Ini(), QSettings::IniFormat);
            c.prepare(settings, program.Data());
        }
        program.Start();
        if (testing::Test::HasFatalFailure())
            return;
        program.EndsOn(c.signal);
    }
}

// Started under nohup (hang-up ignored, as a script's background job also
// ignores Ctrl+C): those signals stay ignored, a hang-up sent to it is
// dropped, and termination still closes it normally.
TEST(Signals, SignalsIgnoredAtTheStartStayIgnored) {
    Program program;
    program.StartIgnoring({SIGHUP, SIGINT});
    program.Start();
    if (HasFatalFailure())
        return;
    for (const int sig : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        EXPECT_TRUE(Ignores(program.Pid(), sig));
        EXPECT_FALSE(Catches(program.Pid(), sig));
    }
    ASSERT_EQ(::kill(program.Pid(), SIGHUP), 0);
    program.EndsOn(SIGTERM);
}

// A second copy started while one runs says that one runs and ends with a
// status that says it did not run; the first runs on. Offscreen nobody can
// answer its message: a close signal ends it, as it ends any message of the
// start-up (the road killed_print answers it with a key).
TEST(Signals, ASecondCopyEndsWithAFailingStatus) {
    Program first;
    first.Start();
    if (HasFatalFailure())
        return;
    Program second(first);
    second.Start();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(second.ExitCodeOn(SIGTERM), 1);
    first.EndsOn(SIGTERM);
}

// A message shown before the main window is there (a lock file that is a
// link): the signal ends it, and the program closes as closing its window
// does, with the settings written.
TEST(Signals, AMessageBeforeTheWindowEndsAndTheSettingsAreStillWritten) {
    Program program;
    ASSERT_TRUE(QFile::link(program.Data() + "/elsewhere", program.Runtime() + "/Quillmaker.lock"));
    program.Start();
    if (HasFatalFailure())
        return;
    program.EndsOn(SIGTERM);
    EXPECT_FALSE(QFile::exists(program.Data() + "/elsewhere"));
}

// Several settings that cannot be taken, each reported before the main window
// is there: one signal ends the report on view and the program; the reports
// start-up still had to make go to the log without being shown.
TEST(Signals, OneSignalEndsAStartUpThatHasSeveralReportsToShow) {
    Program program;
    {
        QSettings settings(program.Ini(), QSettings::IniFormat);
        settings.setValue("Options/Open", "banana");
        settings.setValue("SFFont/Size", "-5");
        settings.setValue("SFFont/Color", "99999999999999999");
    }
    program.Start();
    if (HasFatalFailure())
        return;
    program.EndsOn(SIGTERM);
    QFile log(program.Data() + "/error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString records = QString::fromUtf8(log.readAll());
    for (const char* setting : {"\"Options\"/\"Open\"", "\"SFFont\"/\"Size\"", "\"SFFont\"/\"Color\""})
        EXPECT_EQ(records.count(QLatin1String(setting)), 1) << setting << "\n" << records.toStdString();
}

// On an X server of its own, the File menu opened from the keyboard.
TEST(Signals, TheProgramClosesNormallyAndExitsWithAMenuOpen) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb"), xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(10000));
    QElapsedTimer serving;
    serving.start();
    while (!server.canReadLine() && serving.elapsed() < 60000)
        server.waitForReadyRead(50);
    const QString display = ":" + QString::fromLatin1(server.readLine().trimmed());
    ASSERT_NE(display, ":");

    auto xdo = [&](const QStringList& args) {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        run.setProcessEnvironment(env);
        run.start(xdotool, args);
        run.waitForFinished(60000);
        return QString::fromLatin1(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };

    Program program;
    {
        QSettings settings(program.Ini(), QSettings::IniFormat);
        settings.setValue("TIPS/Welcome", "0");
        settings.setValue("TIPS/New Workspace", "0");   // nothing modal at the end of the start-up
    }
    program.Start("xcb", display);
    if (HasFatalFailure())
        return;
    const QString pid = QString::number(program.Pid());
    const auto windows = [&] { return xdo({"search", "--all", "--onlyvisible", "--pid", pid, ""}); };
    // Waits for the program's windows to satisfy `enough`, as long as a busy
    // machine may take; what was seen last goes to `seen`.
    const auto waitFor = [&](QStringList& seen, const auto& enough) {
        QElapsedTimer waited;
        waited.start();
        while (!enough(seen = windows()) && waited.elapsed() < 60000)
            QThread::msleep(50);
        return enough(seen);
    };
    QStringList shown;
    ASSERT_TRUE(waitFor(shown, [](const QStringList& w) { return !w.isEmpty(); })) << "no window of the program shows";
    // With no window manager the frame is given the keyboard by hand.
    xdo({"windowfocus", "--sync", shown.constFirst()});
    xdo({"key", "alt+f"});
    const int before = int(shown.size());
    QStringList after;
    ASSERT_TRUE(waitFor(after, [&](const QStringList& w) { return w.size() > before; })) << "the File menu did not open";
    program.EndsOn(SIGTERM);
    server.terminate();
    server.waitForFinished(5000);
}

// A workspace of many damaged Access files, reopened at start-up: each one
// is reported in a message box that nobody answers. The signal ends the open
// after the file in hand; the program does not go on through the others,
// closing their reports one by one.
TEST(Signals, ALongOpenEndsAfterTheStepInHand) {
    constexpr int kFiles = 300;
    Program program;
    const QString folder = program.Data() + "/work";
    QDir().mkpath(folder);
    QString workspace = "#Quillmaker store 1\n[VERSION]\nTYPE=Workspace\n";
    for (int n = 1; n <= kFiles; ++n) {
        const QString name = QString("damaged%1.mdb").arg(n);
        QFile mdb(folder + "/" + name);
        ASSERT_TRUE(mdb.open(QIODevice::WriteOnly));
        mdb.write(QByteArray(4096, char('a' + n % 26)));
        workspace += QString("[FILES]\nFILE%1=%2\n[%2]\nTYPE=0\n").arg(n).arg(name);
    }
    workspace += "#end\n";
    QFile qmw(folder + "/Damaged.qmw");
    ASSERT_TRUE(qmw.open(QIODevice::WriteOnly));
    qmw.write(workspace.toUtf8());
    qmw.close();
    {
        QSettings settings(program.Ini(), QSettings::IniFormat);
        settings.setValue("Options/Open", "-1");
        settings.setValue("Workspace/Group", qmw.fileName());
        settings.setValue("TIPS/Welcome", "0");
    }
    program.Start();
    if (HasFatalFailure())
        return;
    program.EndsOn(SIGTERM);
    // At most the report of the file in hand reached the log.
    QFile log(program.Data() + "/error.log");
    const int reports = log.open(QIODevice::ReadOnly) ? int(log.readAll().count("mdcCodeGen_OpenAccess")) : 0;
    EXPECT_LE(reports, 1);
    // The workspace named in the settings is kept for the next start.
    QSettings written(program.Ini(), QSettings::IniFormat);
    EXPECT_EQ(written.value("Workspace/Group").toString(), qmw.fileName());
}
