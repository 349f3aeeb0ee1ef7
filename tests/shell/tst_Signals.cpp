// The built program as a child process: SIGTERM or SIGHUP while start-up
// holds the user in a message box, the welcome screen or a modal dialog ends
// it by the normal close, with the settings written, and the process exits.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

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

bool Catches(qint64 pid, int sig) { return CaughtSignals(pid) & (quint64(1) << (sig - 1)); }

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString data = root.path() + "/data", config = root.path() + "/config",
                      runtime = root.path() + "/run";
        for (const QString& d : {data, config, runtime})
            ASSERT_TRUE(QDir().mkpath(d));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString ini = config + "/Trevonic.Quillmaker/Version1.ini";
        {
            QSettings settings(ini, QSettings::IniFormat);
            c.prepare(settings, data);
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QUILLMAKER_DATA_DIR", data);
        env.insert("XDG_CONFIG_HOME", config);
        env.insert("XDG_RUNTIME_DIR", runtime);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(QUILLMKR_PATH), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const qint64 pid = program.processId();

        // The program takes the signals once its window exists; then what
        // start-up shows is given a moment to come up.
        for (int i = 0; i < 600 && !(Catches(pid, SIGTERM) && Catches(pid, SIGHUP)); ++i)
            QThread::msleep(50);
        ASSERT_TRUE(Catches(pid, SIGTERM) && Catches(pid, SIGHUP));
        QThread::msleep(1500);
        ASSERT_EQ(program.state(), QProcess::Running);

        ASSERT_EQ(::kill(pid, c.signal), 0);
        const bool ended = program.waitForFinished(15000);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        ASSERT_TRUE(ended) << "still running after the signal";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        // The shut-down wrote the settings and a sound toolbar layout.
        QSettings written(ini, QSettings::IniFormat);
        for (const char* key : {"Position/MainWindowState", "Position/MainLeft", "Position/Docked", "Options/Tab",
                                "Toolbar/Animations", "Code/Window"})
            EXPECT_TRUE(written.contains(key)) << key;
        QFile layout(data + "/Quillmkr.tbc");
        ASSERT_TRUE(layout.open(QIODevice::ReadOnly));
        EXPECT_TRUE(layout.readAll().startsWith("{"));
        // Nothing ran on after the shut-down to fail on what it released.
        QFile error(data + "/error.log");
        if (error.open(QIODevice::ReadOnly))
            EXPECT_FALSE(error.readAll().contains(" 91-"));
    }
}
