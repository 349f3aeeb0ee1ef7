// The safe writer: what stands in the way of a file is said by name before a
// byte is written, what is not a regular file is never replaced, and a write
// that fails or is killed leaves the old file and nothing beside it.
#include "Err.h"
#include "FileSizeLimit.h"
#include "OpenFiles.h"
#include "RegularFile.h"
#include "clsInterrupt.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsSafeFile.h"
#include "clsSafeFileDevice.h"
#include "clsUnfinishedWrite.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <thread>

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const Err& e) {
        return QString::number(e.Number()) + u'-' + e.Description();
    }
    return {};
}

} // namespace

// Refusal() says beforehand, without making or removing a file, what the
// writer raises; a FIFO and a folder stay what they are.
TEST(SafeFile, RefusalSaysBeforehandWhatTheWriterRaises) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    ASSERT_TRUE(QFile::link(dir.filePath("other/named.txt"), dir.filePath("link.txt")));
    const struct {
        QString path, refusal;
    } cases[] = {
        {fifo, RegularFile::NotRegularMessage(fifo)},
        {dir.filePath("folder"), clsSafeFile::CannotWrite(dir.filePath("folder"), Reason(EISDIR))},
        {dir.filePath("none/a.txt"), clsSafeFile::CannotWrite(dir.filePath("none/a.txt"), Reason(ENOENT))},
        {dir.filePath("new.txt"), QString()},
        {dir.filePath("link.txt"), QString()},   // the file the link names is made
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
        EXPECT_EQ(clsSafeFile::Refusal(c.path), c.refusal);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), before);
        EXPECT_EQ(Raised([&] { clsSafeFile::Save(c.path, "text"); }),
                  c.refusal.isEmpty() ? QString() : QStringLiteral("75-") + c.refusal);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(dir.filePath("link.txt")).isSymLink());
    QFile named(dir.filePath("other/named.txt"));
    ASSERT_TRUE(named.open(QIODevice::ReadOnly));
    EXPECT_EQ(named.readAll(), "text");
}

// A device over the safe file keeps the first failed write: later writes
// fail at once, and Commit raises it, leaving the old file.
TEST(SafeFile, ADevicesFailedWriteIsKeptAndTheOldFileStays) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    clsSafeFile::Save(path, "old");
    {
        clsSafeFileDevice out(path);
        ASSERT_EQ(out.write("new"), 3);
        out.Abandon();
        EXPECT_EQ(out.write("more"), -1);
        EXPECT_NE(out.Error(), 0);
        EXPECT_TRUE(Raised([&] { out.Commit(); }).startsWith("75-The file " + path + " cannot be written: "));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});
}

namespace {
// The sync of the next file written is held up until the test lets it go
// (or long enough for a fault to show): the save's last step takes its time.
std::atomic<bool> s_holdSync{false};
std::atomic<bool> s_syncHeld{false};
std::atomic<bool> s_letSyncGo{false};
} // namespace

// Stands in for the system's call, which it makes in the end.
extern "C" int fdatasync(int fd) {
    if (s_holdSync.exchange(false)) {
        s_syncHeld = true;
        for (QDeadlineTimer deadline(10000); !s_letSyncGo && !deadline.hasExpired();)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static const auto system = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return system(fd);
}

// A close asked for, or Esc pressed, while the file's last step runs (its
// sync and its rename, which cannot stop half way): the window is served
// meanwhile, no stop is offered (Esc stops nothing), and the file takes its
// name and is said to be saved.
TEST(SafeFile, TheLastStepOfASaveRunsToItsEndWhileTheWindowIsServed) {
    QTemporaryDir dir;
    QWidget window;
    window.show();
    const struct {
        const char* name;
        bool esc;   // else a close
    } cases[] = {{"a close asked for", false}, {"Esc pressed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(c.esc));
        clsMousePointer busy;
        busy.SetMouse();
        clsPulse::ClosableWork work;   // a print
        bool servedAfter = false;
        bool stoppable = true;
        int step = 0;
        // Whether the Esc has been handed out (this filter comes before the
        // program's own).
        struct EscSeen : QObject {
            bool seen = false;
            bool eventFilter(QObject*, QEvent* event) override {
                seen = seen || (event->type() == QEvent::KeyPress &&
                                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape);
                return false;
            }
        } esc;
        qApp->installEventFilter(&esc);
        // Once the sync is held: the close or the Esc, then a turn of the
        // window served after it, and the sync goes on.
        QTimer watch;
        watch.callOnTimeout([&] {
            if (!s_syncHeld || step >= 2 || (step == 1 && c.esc && !esc.seen))
                return;
            if (step++ == 0) {
                stoppable = work.Stoppable();
                if (c.esc)
                    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                else
                    clsInterrupt::Ask();
                return;
            }
            servedAfter = true;
            s_letSyncGo = true;
        });
        watch.start(0);
        s_syncHeld = false;
        s_letSyncGo = false;
        s_holdSync = true;
        QString raised;
        {
            clsSafeFileDevice out(path);
            ASSERT_EQ(out.write("whole"), 5);
            raised = Raised([&] { out.Commit(); });
        }
        clsInterrupt::Clear();
        qApp->removeEventFilter(&esc);
        EXPECT_TRUE(s_syncHeld);
        EXPECT_TRUE(servedAfter);
        EXPECT_FALSE(stoppable);
        EXPECT_EQ(raised, QString());
        EXPECT_FALSE(work.Cancelled());
        EXPECT_TRUE(work.Stoppable());
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), "whole");
    }
}

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

mode_t Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Names in order, for a message that can be read.
std::string Listing(QStringList names) {
    names.sort();
    return names.join(u'|').toStdString();
}
std::string Listing(const QString& folder) {
    return Listing(Entries(folder));
}

// The two ways of the writer: an unnamed temporary file where the file
// system has them, a named one where it has not.
enum class eWay { Unnamed, Named };

std::string WayName(const testing::TestParamInfo<eWay>& info) {
    return info.param == eWay::Unnamed ? "UnnamedFile" : "NamedFile";
}

class SafeFileWays : public testing::TestWithParam<eWay> {
protected:
    void SetUp() override {
        if (!Named() && !HasUnnamedFiles(dir.path()))
            GTEST_SKIP() << "the file system of " << dir.path().toStdString() << " makes no unnamed files";
        clsSafeFile::AllowUnnamedFiles(!Named());
    }
    void TearDown() override { clsSafeFile::AllowUnnamedFiles(true); }
    bool Named() const { return GetParam() == eWay::Named; }

    QTemporaryDir dir;
};

// A program that saves a file and is killed in the middle of it.
class KilledWriter {
public:
    // `mode` as the writer takes it: "once", "cut", "race" or none.
    KilledWriter(const QString& path, eWay way, const QString& mode = QString()) {
        QStringList arguments{path, way == eWay::Unnamed ? QStringLiteral("unnamed") : QStringLiteral("named")};
        if (!mode.isEmpty())
            arguments << mode;
        m_process.start(QStringLiteral(QM_SAFE_FILE_WRITER), arguments);
    }
    ~KilledWriter() { Kill(); }
    // Once its first bytes are written.
    bool Writing() {
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && m_process.state() != QProcess::NotRunning &&
               waited.elapsed() < 60000)
            m_process.waitForReadyRead(100);
        return m_process.readLine() == "writing\n";
    }
    void Kill() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(60000);
    }
    // Once it has ended by itself: whether a signal ended it.
    bool Crashed() {
        m_process.waitForFinished(60000);
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess m_process;
};

} // namespace

// While a save runs, an unnamed file holds the new version: a kill leaves
// nothing. A named one is there while it is written, and after a kill until
// the same file is saved again; a save of another file, a save under way and
// the user's own files that look like it are left alone.
TEST_P(SafeFileWays, AKilledSaveLeavesNothingOnceItsFileIsSavedAgain) {
    const QString sales = dir.filePath("Sales.qol"), other = dir.filePath("Other.qol");
    WriteFile(sales, "old");
    WriteFile(other, "other");
    WriteFile(dir.filePath("Sales.qol.k3x9a"), "mine");
    WriteFile(dir.filePath("Sales.qol.bak"), "mine too");
    const QStringList before = Entries(dir.path());

    KilledWriter salesWriter(sales, GetParam()), otherWriter(other, GetParam());
    ASSERT_TRUE(salesWriter.Writing());
    ASSERT_TRUE(otherWriter.Writing());
    QStringList temporary = Entries(dir.path());
    for (const QString& name : before)
        temporary.removeOne(name);
    EXPECT_EQ(temporary.size(), Named() ? 2 : 0) << Listing(dir.path());
    // The other program's save is under way: a save of the same file leaves it be.
    clsSafeFile::Save(sales, "meanwhile");
    EXPECT_EQ(Listing(dir.path()), Listing(before + temporary));
    EXPECT_EQ(Bytes(sales), "meanwhile");

    salesWriter.Kill();
    otherWriter.Kill();
    EXPECT_EQ(Listing(dir.path()), Listing(before + temporary));
    clsSafeFile::Save(sales, "new");
    EXPECT_EQ(Listing(dir.path()), Listing(before + temporary.filter(QRegularExpression("^Other\\.qol\\."))));
    clsSafeFile::Save(other, "other again");
    EXPECT_EQ(Listing(dir.path()), Listing(before));
    EXPECT_EQ(Bytes(sales), "new");
    EXPECT_EQ(Bytes(dir.filePath("Sales.qol.k3x9a")), "mine");
    EXPECT_EQ(Bytes(dir.filePath("Sales.qol.bak")), "mine too");
    EXPECT_EQ(Listing(clsUnfinishedWrite::Folder()), "");
}

// The new version keeps the old one's permissions, a new file gets what the
// user's mask leaves, and a link is written through to the file it names,
// which is made when missing; nothing else is left in either folder.
TEST_P(SafeFileWays, TheNewVersionKeepsThePermissionsAndWritesThroughLinks) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    const QString other = dir.filePath("other");
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        const char* name;
        QString path;   // what is saved
        QString file;   // the file written
        mode_t oldMode; // 0: no file there before
        mode_t newMode;
    };
    const Case cases[] = {
        {"read by the group", dir.filePath("a.qmt"), dir.filePath("a.qmt"), 0640, 0640},
        {"the owner's alone", dir.filePath("b.qmt"), dir.filePath("b.qmt"), 0600, 0600},
        {"new", dir.filePath("c.qmt"), dir.filePath("c.qmt"), 0, 0666 & ~mask},
        {"a link", dir.filePath("d.qmt"), other + "/d.qmt", 0604, 0604},
        {"a link to no file", dir.filePath("e.qmt"), other + "/e.qmt", 0, 0666 & ~mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.oldMode != 0) {
            WriteFile(c.file, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(c.file).constData(), c.oldMode), 0);
        }
        if (c.path != c.file) {
            ASSERT_TRUE(QFile::link(c.file, c.path));
        }
        QStringList expected = Entries(dir.path()) + Entries(other);
        if (c.oldMode == 0)
            expected.append(QFileInfo(c.file).fileName());
        clsSafeFile::Save(c.path, "new");
        EXPECT_EQ(Bytes(c.file), "new");
        EXPECT_EQ(Mode(c.file), c.newMode);
        EXPECT_EQ(QFileInfo(c.path).isSymLink(), c.path != c.file);
        EXPECT_EQ(Listing(Entries(dir.path()) + Entries(other)), Listing(expected));
    }
}

// A write cut short (here by a file-size limit) leaves the old file, or
// none, and nothing beside it, and says why.
TEST_P(SafeFileWays, AFailedSaveLeavesTheOldFileAndNothingElse) {
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old ? "old file" : "new file");
        const QString path = dir.filePath(old ? "old.qmd" : "new.qmd");
        if (old)
            WriteFile(path, "old");
        const QStringList before = Entries(dir.path());
        QString raised;
        WithFileSizeLimit(4096,
                          [&] { raised = Raised([&] { clsSafeFile::Save(path, QByteArray(8192, 'x')); }); });
        EXPECT_EQ(raised, "75-" + clsSafeFile::CannotWrite(path, Reason(EFBIG)));
        EXPECT_EQ(Bytes(path), old ? QByteArray("old") : QByteArray("(missing)"));
        EXPECT_EQ(Listing(dir.path()), Listing(before));
    }
}

INSTANTIATE_TEST_SUITE_P(, SafeFileWays, testing::Values(eWay::Unnamed, eWay::Named), WayName);

// A named temporary file that a killed save left is removed only while it is
// the very file the save made: a file of the user's put in its place since
// stays.
TEST(SafeFile, AFileThatTookALeftoversPlaceStays) {
    clsSafeFile::AllowUnnamedFiles(false);
    const auto unnamedAgain = qScopeGuard([] { clsSafeFile::AllowUnnamedFiles(true); });
    QTemporaryDir dir;
    const QString path = dir.filePath("Sales.qol");
    WriteFile(path, "old");
    {
        KilledWriter writer(path, eWay::Named);
        ASSERT_TRUE(writer.Writing());
    }
    QStringList left = Entries(dir.path());
    left.removeOne("Sales.qol");
    ASSERT_EQ(left.size(), 1);
    const QString leftover = dir.filePath(left[0]);
    WriteFile(dir.filePath("mine"), "mine");
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("mine")).constData(),
                       QFile::encodeName(leftover).constData()),
              0);
    clsSafeFile::Save(path, "new");
    EXPECT_EQ(Bytes(leftover), "mine");
    EXPECT_EQ(Bytes(path), "new");
    EXPECT_EQ(Listing(clsUnfinishedWrite::Folder()), "");
}

namespace {

// Every save below takes the named way, as on a disk without unnamed files.
class NamedTemporaryFiles : public testing::Test {
protected:
    NamedTemporaryFiles() { clsSafeFile::AllowUnnamedFiles(false); }
    ~NamedTemporaryFiles() override { clsSafeFile::AllowUnnamedFiles(true); }

    // The file a killed writer of `path`, alone in the folder, left beside it.
    QString LeftBy(KilledWriter& writer, const QString& path) {
        EXPECT_TRUE(writer.Writing());
        writer.Kill();
        QStringList left = Entries(dir.path());
        left.removeOne(QFileInfo(path).fileName());
        EXPECT_EQ(left.size(), 1) << Listing(dir.path());
        return left.isEmpty() ? QString() : dir.filePath(left[0]);
    }

    QTemporaryDir dir;
};

struct stat Stat(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The start of the names of a target's records: a hash of its path.
QString RecordPrefix(const QString& target) {
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(target), QCryptographicHash::Sha256);
    return clsUnfinishedWrite::Folder() + u'/' + QString::fromLatin1(hash.toHex().left(24)) + u'-';
}

} // namespace

// A disk without unnamed files (a FAT stick through FUSE) numbers its files
// anew at each mount: a leftover is known by its name, size and time, so that
// it is removed after the stick was unmounted and mounted again. A file under
// its name whose size or time is not the recorded one stays; the record,
// which no file answers any more, goes either way.
TEST_F(NamedTemporaryFiles, ALeftoverIsKnownByNameSizeAndTimeAcrossAMount) {
    constexpr qint64 kSecond = 1'000'000'000;
    const struct {
        const char* name;
        int moreBytes;
        qint64 laterBy;   // nanoseconds
        bool evenSecond;  // its time as FAT keeps it
        bool removed;
    } cases[] = {
        {"the same size and time", 0, 0, false, true},
        {"its time kept to the even second", 0, 0, true, true},
        {"one byte more", 1, 0, false, false},
        {"three seconds later", 0, 3 * kSecond, false, false},
        {"three seconds earlier", 0, -3 * kSecond, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("rm.pdf");
        WriteFile(path, "old");
        KilledWriter writer(path, eWay::Named, "once");
        const QString leftover = LeftBy(writer, path);
        ASSERT_FALSE(leftover.isEmpty());
        // The mount's copy: the same name, bytes and time, another inode.
        const struct stat was = Stat(leftover);
        const QString copy = dir.filePath("copy");
        WriteFile(copy, Bytes(leftover) + QByteArray(c.moreBytes, 'y'));
        qint64 time = qint64(was.st_mtim.tv_sec) * kSecond + was.st_mtim.tv_nsec + c.laterBy;
        if (c.evenSecond)
            time -= time % (2 * kSecond);
        const timespec times[2] = {{time / kSecond, long(time % kSecond)}, {time / kSecond, long(time % kSecond)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(leftover).constData()), 0);
        ASSERT_NE(Stat(leftover).st_ino, was.st_ino);

        clsSafeFile::Save(path, "new");
        EXPECT_EQ(QFileInfo::exists(leftover), !c.removed);
        EXPECT_EQ(Bytes(path), "new");
        EXPECT_EQ(Listing(clsUnfinishedWrite::Folder()), "");
        QFile::remove(leftover);
    }
}

// A save killed in the middle of a write (a file-size limit ends it there,
// part of the write landed) leaves a file that its record still describes.
TEST_F(NamedTemporaryFiles, ASaveKilledInTheMiddleOfAWriteIsRemovedToo) {
    const QString path = dir.filePath("rm.pdf");
    WriteFile(path, "old");
    KilledWriter writer(path, eWay::Named, "cut");
    ASSERT_TRUE(writer.Writing());
    ASSERT_TRUE(writer.Crashed());
    QStringList left = Entries(dir.path());
    left.removeOne("rm.pdf");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(QFileInfo(dir.filePath(left[0])).size(), 64 * 1024 + 100);
    clsSafeFile::Save(path, "new");
    EXPECT_EQ(Listing(dir.path()), "rm.pdf");
    EXPECT_EQ(Listing(clsUnfinishedWrite::Folder()), "");
}

// Another writer of the same file that cleans up while the first one makes
// its record finds nothing it may take: the record is whole and locked
// before it can be read, and the kill that follows leaves a leftover that
// the next save removes.
TEST_F(NamedTemporaryFiles, AnotherWritersCleanUpLeavesARecordInTheMaking) {
    const QString path = dir.filePath("rm.pdf");
    WriteFile(path, "old");
    KilledWriter writer(path, eWay::Named, "race");
    ASSERT_TRUE(writer.Writing());
    // Under way: a save of the same file leaves its temporary file be.
    clsSafeFile::Save(path, "meanwhile");
    EXPECT_EQ(Entries(dir.path()).size(), 2) << Listing(dir.path());
    writer.Kill();
    clsSafeFile::Save(path, "new");
    EXPECT_EQ(Listing(dir.path()), "rm.pdf");
    EXPECT_EQ(Bytes(path), "new");
    EXPECT_EQ(Listing(clsUnfinishedWrite::Folder()), "");
}

// The records that earlier versions left (the temporary file known by its
// device and inode) are read still: the file named is removed while it is
// the one recorded, and kept when another took its name; one cut short as
// its writer began is dropped.
TEST_F(NamedTemporaryFiles, RecordsOfEarlierVersionsAreReadStill) {
    const QString path = dir.filePath("Sales.qol");
    WriteFile(path, "old");
    const QString recorded = dir.filePath("Sales.qol.a1"), replaced = dir.filePath("Sales.qol.b2");
    WriteFile(recorded, "left");
    WriteFile(replaced, "mine");
    ASSERT_TRUE(QDir().mkpath(clsUnfinishedWrite::Folder()));
    // Named as they named them: after a hash of the file's path.
    const QString prefix = RecordPrefix(path);
    const auto oldRecord = [](const QString& file, ino_t ino) {
        const struct stat st = Stat(file);
        return "Quillmaker unfinished write\n" + QByteArray::number(qulonglong(st.st_dev)) + '\n' +
               QByteArray::number(qulonglong(ino)) + '\n' + QFile::encodeName(file) + '\n';
    };
    WriteFile(prefix + "one", oldRecord(recorded, Stat(recorded).st_ino));
    WriteFile(prefix + "two", oldRecord(replaced, Stat(replaced).st_ino + 1));
    WriteFile(prefix + "three", QByteArray());
    clsSafeFile::Save(path, "new");
    EXPECT_EQ(Listing(dir.path()), "Sales.qol|Sales.qol.b2");
    EXPECT_EQ(Bytes(replaced), "mine");
    EXPECT_EQ(Listing(clsUnfinishedWrite::Folder()), "");
}

// A record that the writer cannot have written (a field out of its range,
// not a number of the writer's form, cut short, a path that is not whole) or
// that names a time no file here has is dropped, and the file it names
// stays; no field, however large, overflows on its way (the sanitizer build
// stops at the first). A leftover whose time lies past the year 2262, past
// what 64 bits of nanoseconds hold, is known still.
TEST_F(NamedTemporaryFiles, ADamagedRecordIsDroppedAndItsFileKept) {
    const auto number = [](long long v, int width) {
        char text[32];
        return QByteArray(text, std::snprintf(text, sizeof text, "%0*lld", width, v));
    };
    // 2^55 seconds later is the same count of nanoseconds modulo 2^64.
    constexpr long long kWrapsAround = 1LL << 55;
    constexpr long long kYear2300 = 10'413'792'000;
    const long long kMost = std::numeric_limits<long long>::max(),
                    kLeast = std::numeric_limits<long long>::min();
    // The fields of the file's record as its writer writes them, and the
    // damage each case does to them.
    struct Fields {
        QByteArray size, seconds, nanoseconds, pending, path;
    };
    using Damage = std::function<void(Fields&, const struct stat&)>;
    const struct Case {
        const char* name;
        Damage damage;
        long long fileSeconds = 0; // the file's time, where it is not now
        bool removed = false;
    } cases[] = {
        {"the record as written", [](Fields&, const struct stat&) {}, 0, true},
        {"seconds 2^55 on: the same nanoseconds modulo 2^64",
         [&](Fields& f, const struct stat& st) { f.seconds = number(st.st_mtim.tv_sec + kWrapsAround, 20); }},
        {"seconds the most there are", [&](Fields& f, const struct stat&) { f.seconds = number(kMost, 20); }},
        {"seconds the least there are",
         [&](Fields& f, const struct stat&) { f.seconds = number(kLeast, 20); }},
        {"seconds negative", [&](Fields& f, const struct stat&) { f.seconds = number(-1, 20); }},
        {"seconds past 2262", [&](Fields& f, const struct stat&) { f.seconds = number(kYear2300, 20); }},
        {"seconds not a number", [](Fields& f, const struct stat&) { f.seconds = "0000000000000000001x"; }},
        {"seconds with a plus",
         [&](Fields& f, const struct stat& st) { f.seconds = '+' + number(st.st_mtim.tv_sec, 19); }},
        {"seconds unpadded",
         [](Fields& f, const struct stat& st) { f.seconds = QByteArray::number(qint64(st.st_mtim.tv_sec)); }},
        {"nanoseconds a whole second", [](Fields& f, const struct stat&) { f.nanoseconds = "1000000000"; }},
        {"nanoseconds negative", [](Fields& f, const struct stat&) { f.nanoseconds = "-00000001"; }},
        {"size the most there is", [&](Fields& f, const struct stat&) { f.size = number(kMost, 20); }},
        {"size negative", [&](Fields& f, const struct stat&) { f.size = number(-1, 20); }},
        {"size empty", [](Fields& f, const struct stat&) { f.size = ""; }},
        {"pending negative", [&](Fields& f, const struct stat&) { f.pending = number(-1, 20); }},
        {"pending cut short", [](Fields& f, const struct stat&) { f.pending = "0000"; }},
        {"no path", [](Fields& f, const struct stat&) { f.path = ""; }},
        {"a path cut at a NUL", [](Fields& f, const struct stat&) { f.path += QByteArray("\0.x", 3); }},
        {"a relative path",
         [](Fields& f, const struct stat&) { f.path = f.path.mid(f.path.lastIndexOf('/') + 1); }},
        {"a file dated past 2262, recorded so", [](Fields&, const struct stat&) {}, kYear2300, true},
    };
    const QString path = dir.filePath("Sales.qol");
    const QString left = dir.filePath("Sales.qol.c3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, "old");
        WriteFile(left, "left");
        if (c.fileSeconds != 0) {
            const timespec times[2] = {{time_t(c.fileSeconds), 5}, {time_t(c.fileSeconds), 5}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(left).constData(), times, 0), 0);
        }
        const struct stat st = Stat(left);
        Fields f{number(st.st_size, 20), number(st.st_mtim.tv_sec, 20), number(st.st_mtim.tv_nsec, 9),
                 number(0, 20), QFile::encodeName(left)};
        c.damage(f, st);
        ASSERT_TRUE(QDir().mkpath(clsUnfinishedWrite::Folder()));
        WriteFile(RecordPrefix(path) + "one", "Quillmaker unfinished write 2\n" + f.size + ' ' + f.seconds +
                                                  ' ' + f.nanoseconds + ' ' + f.pending + '\n' + f.path +
                                                  '\n');

        clsSafeFile::Save(path, "new");
        EXPECT_EQ(Bytes(path), "new");
        EXPECT_EQ(Bytes(left).toStdString(), c.removed ? "(missing)" : "left");
        EXPECT_EQ(Listing(clsUnfinishedWrite::Folder()), "");
        QFile::remove(left);
    }
}
