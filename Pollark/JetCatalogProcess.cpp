#include "JetCatalogProcess.h"

#include "Err.h"
#include "JetCatalogReader.h"
#include "JetCatalogStream.h"
#include "JetErrors.h"
#include "clsInterrupt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <csignal>
#include <dlfcn.h>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

int g_timeLimit = JetCatalogProcess::kDefaultTimeLimit;
QString g_program;

[[noreturn]] void Damaged(const QString& path, const QString& why) {
    Raise(ErrNo::JetUnrecognizedFormat, QStringLiteral("Unrecognized database format '%1'. %2").arg(path, why));
}

[[noreturn]] void Unreadable(const QString& path) {
    Damaged(path, QStringLiteral("Its catalogue cannot be read: the file is damaged or incomplete."));
}

[[noreturn]] void Missing(const QString& program) {
    Raise(ErrNo::FileNotFound, Err::StandardDescription(ErrNo::FileNotFound) + QStringLiteral(": '%1'").arg(program));
}

// One running PollarkCatalogReader and the files it is handed, one at a time.
class Reader {
public:
    explicit Reader(QString program) : m_program(std::move(program)) {}
    ~Reader() { Stop(); }

    const QString& Program() const { return m_program; }

    // The file's catalogue as the child wrote it; raises as Read does.
    QByteArray Catalogue(const QString& path) {
        if (m_child.state() != QProcess::Running)
            Start();
        const QByteArray name = QFile::encodeName(path);
        char length[4];
        qToLittleEndian<quint32>(static_cast<quint32>(name.size()), length);
        m_child.write(length, sizeof length);
        m_child.write(name);

        const QDeadlineTimer deadline(g_timeLimit);
        QByteArray answer;
        for (;;) {
            const bool ended = m_child.state() != QProcess::Running;
            answer += m_child.readAllStandardOutput();
            if (answer.size() >= 8) {
                const quint64 size = qFromLittleEndian<quint64>(answer.constData());
                const quint64 have = static_cast<quint64>(answer.size() - 8);
                if (have == size)
                    return answer.sliced(8);
                if (have > size)
                    break; // no answer of ours
            }
            if (ended)
                break; // the child failed, or gave up on this file
            // A close asked for meanwhile does not wait for a slow file.
            if (clsInterrupt::Asked()) {
                Stop();
                clsInterrupt::Check();
            }
            if (deadline.hasExpired()) {
                Stop();
                Damaged(path, QStringLiteral("Its catalogue could not be read within %1 seconds: the file is damaged.")
                                  .arg(g_timeLimit / 1000.0));
            }
            Wait(deadline);
        }
        Stop();
        Unreadable(path);
    }

private:
    void Start() {
        if (m_program.isEmpty() || !QFileInfo(m_program).isExecutable())
            Missing(m_program);
        m_child.setProgram(m_program);
        m_child.setStandardErrorFile(QProcess::nullDevice());
        // The child ends with the program, even when the program is killed
        // while the child is busy; a program that is gone before the child
        // could ask for that is seen at once.
        const pid_t parent = ::getpid();
        m_child.setChildProcessModifier([parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
        });
        m_child.start();
        if (!m_child.waitForStarted())
            Missing(m_program);
    }

    void Stop() {
        if (m_child.state() == QProcess::NotRunning)
            return;
        m_child.kill();
        m_child.waitForFinished(-1);
    }

    // Until the child has written, ended or the deadline passed. Where the
    // thread has an event loop its events go on meanwhile (the windows paint,
    // timers fire); user input waits until the read is done.
    void Wait(const QDeadlineTimer& deadline) {
        if (!QCoreApplication::instance() || !QThread::currentThread()->eventDispatcher()) {
            m_child.waitForReadyRead(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)));
            return;
        }
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_child, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&m_child, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&m_child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer interrupted;
        QObject::connect(&interrupted, &QTimer::timeout, &loop, [&loop] {
            if (clsInterrupt::Asked())
                loop.quit();
        });
        interrupted.start(20);
        timer.start(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1)));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    QString m_program;
    QProcess m_child;
};

// The reader that serves the program, and whether it is serving a file now.
std::unique_ptr<Reader> g_shared;
bool g_busy = false;

Reader& Shared(const QString& program) {
    if (!g_shared || g_shared->Program() != program) {
        g_shared = std::make_unique<Reader>(program);
        // Stopped while Qt is still there; without an application the child
        // goes with the program.
        static const bool once = [] {
            if (QCoreApplication::instance())
                qAddPostRoutine([] { g_shared.reset(); });
            return true;
        }();
        Q_UNUSED(once);
    }
    return *g_shared;
}

// At exit Qt may be gone already: the child is left to end with the program.
const struct Release {
    ~Release() { (void)g_shared.release(); }
} g_release;

} // namespace

int JetCatalogProcess::TimeLimit() {
    return g_timeLimit;
}

void JetCatalogProcess::SetTimeLimit(int milliseconds) {
    g_timeLimit = milliseconds;
}

void JetCatalogProcess::SetReaderProgram(const QString& program) {
    g_program = program;
    // A child of the program that goes ends now, unless it is reading.
    if (g_shared && !g_busy && g_shared->Program() != ReaderPath())
        g_shared.reset();
}

QString JetCatalogProcess::ReaderPath() {
    if (!g_program.isEmpty())
        return g_program;
    // Beside this library's own file, wherever it was installed.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&JetCatalogProcess::Read), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/PollarkCatalogReader");
}

void JetCatalogProcess::Read(const QString& path, JetDatabase::Catalogue& catalogue) {
    const QString program = ReaderPath();
    QByteArray bytes;
    if (g_busy) {
        // An open started from an event that came in while another waits for
        // its file: a child of its own, for this file alone.
        Reader own(program);
        bytes = own.Catalogue(path);
    } else {
        Reader& reader = Shared(program);
        g_busy = true;
        const struct Done {
            ~Done() { g_busy = false; }
        } done;
        bytes = reader.Catalogue(path);
    }
    JetCatalogRecords records;
    if (!JetCatalogStream::Read(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), records))
        Unreadable(path);
    JetCatalogReader::Build(records, path, catalogue);
}
