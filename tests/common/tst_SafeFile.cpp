// The safe writer: what stands in the way of a file is said by name before a
// byte is written, and what is not a regular file is never replaced.
#include "Err.h"
#include "RegularFile.h"
#include "clsSafeFile.h"
#include "clsSafeFileDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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
