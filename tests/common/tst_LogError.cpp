#include "AppPaths.h"
#include "Err.h"
#include "FileSizeLimit.h"
#include "LogError.h"
#include "ScriptedMsgBox.h"
#include "clsMousePointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Points the data folder at a temporary one for the test's duration.
class TempDataFolder {
public:
    TempDataFolder() : m_old(qgetenv("QUILLMAKER_DATA_DIR")) { qputenv("QUILLMAKER_DATA_DIR", m_dir.path().toUtf8()); }
    ~TempDataFolder() { qputenv("QUILLMAKER_DATA_DIR", m_old); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(LogError, StampUsesTheTwelveHourClock) {
    struct {
        QDateTime when;
        const char* stamp;
    } cases[] = {
        {QDateTime(QDate(2026, 1, 2), QTime(0, 5, 9)), "01/02/2026 12:05:09a"},
        {QDateTime(QDate(2026, 1, 2), QTime(12, 5, 0)), "01/02/2026 12:05:00p"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "12/31/2026 11:59:59p"},
        {QDateTime(QDate(2026, 7, 4), QTime(9, 0, 0)), "07/04/2026 09:00:00a"},
    };
    for (auto& c : cases)
        EXPECT_EQ(FormatLogStamp(c.when), c.stamp);
}

// A quote inside the description is written unchanged: the record's quotes
// no longer pair, and nothing is doubled or escaped.
TEST(LogError, RecordKeepsQuotesInsideUnchanged) {
    const QDateTime when(QDate(2026, 3, 1), QTime(13, 2, 3));
    EXPECT_EQ(FormatLogRecord(when, "SaveLib", "5-Bad \"thing\"\r\n"),
              "\"03/01/2026 01:02:03p SaveLib - 5-Bad \"thing\"\r\n\"\r\n");
    EXPECT_EQ(FormatLogRecord(when, "a\"b", "1-\"\r\n"), "\"03/01/2026 01:02:03p a\"b - 1-\"\r\n\"\r\n");
}

TEST(LogError, ShowsTheFailureAndAppendsToTheLog) {
    TempDataFolder data;
    ScriptedMsgBox box;
    for (int i = 0; i < 2; ++i) {
        try {
            Raise(457);
        } catch (...) {
            LogError(QStringLiteral("Proc%1").arg(i));
        }
    }
    ASSERT_EQ(box.shown.size(), 2);
    EXPECT_EQ(box.shown[0].prompt, "457-This key is already associated with an element of this collection\r\n");
    EXPECT_EQ(box.shown[0].buttons, vbCritical | vbOKOnly);
    EXPECT_EQ(box.shown[0].title, "Quillmaker");
    const QString log = QString::fromUtf8(ReadAll(data.path() + "/error.log"));
    EXPECT_EQ(log.count("\r\n\"\r\n"), 2);
    EXPECT_LT(log.indexOf(" Proc0 - 457-"), log.indexOf(" Proc1 - 457-"));
}

TEST(LogError, ForeignExceptionsAreReportedToo) {
    TempDataFolder data;
    ScriptedMsgBox box;
    try {
        throw std::runtime_error("boom");
    } catch (...) {
        LogError("X");
    }
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(box.shown[0].prompt.contains("boom"));
}

TEST(LogError, UnwritableFolderLosesTheRecordOnly) {
    TempDataFolder data;
    // The log's place is taken by a folder, so it cannot be opened for appending.
    QDir(data.path()).mkdir("error.log");
    ScriptedMsgBox box;
    try {
        Raise(5);
    } catch (...) {
        LogError("X");
    }
    EXPECT_EQ(box.shown.size(), 1);
    EXPECT_TRUE(QFileInfo(data.path() + "/error.log").isDir());
}

TEST(MousePointer, GuardRestoresWhenLeftByAnError) {
    const int before = clsMousePointer::ActiveCount();
    try {
        clsMousePointer guard;
        guard.SetMouse(vbHourglass);
        EXPECT_EQ(clsMousePointer::ActiveCount(), before + 1);
        Raise(5);
    } catch (const Err&) {
    }
    EXPECT_EQ(clsMousePointer::ActiveCount(), before);
}

TEST(LogError, ARecordTheLogCannotTakeGoesToStandardError) {
    // "error.log" is a folder here, so the log cannot be opened for appending.
    TempDataFolder data;
    ASSERT_TRUE(QDir(data.path()).mkdir("error.log"));
    ScriptedMsgBox box;
    testing::internal::CaptureStderr();
    try {
        Raise(53);
    } catch (...) {
        LogError("OpenLib");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_NE(err.find(" OpenLib - 53-File not found\r\n\"\r\n"), std::string::npos) << err;
}

// Past a file-size limit (or on a full disk) a record is kept whole or not
// at all: the log never ends in half a record.
TEST(LogError, ARecordCutShortIsTakenOffAgain) {
    TempDataFolder data;
    const QString path = data.path() + "/error.log";
    {
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(QByteArray(4050, 'r'));
    }
    ScriptedMsgBox box;
    testing::internal::CaptureStderr();
    WithFileSizeLimit(4096, [] {
        try {
            Raise(75, "The file /somewhere cannot be written: File too large");
        } catch (...) {
            LogError("SaveLib");
        }
    });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadAll(path), QByteArray(4050, 'r'));
    EXPECT_NE(err.find(" SaveLib - 75-The file /somewhere"), std::string::npos) << err;
    EXPECT_EQ(box.shown.size(), 1);
}

TEST(LogError, AFifoInTheLogsPlaceNeitherBlocksNorTakesTheRecord) {
    // Opening a FIFO for writing waits for a reader. The reader below comes
    // only when the log has not returned for a long while: a log that waited
    // would be seen waiting, and let go again.
    TempDataFolder data;
    const QString log = data.path() + "/error.log";
    ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
    std::mutex m;
    std::condition_variable cv;
    bool returned = false;
    bool readerCame = false;
    std::thread reader([&] {
        std::unique_lock lock(m);
        if (cv.wait_for(lock, std::chrono::seconds(60), [&] { return returned; }))
            return;
        readerCame = true;
        lock.unlock();
        const int fd = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    ScriptedMsgBox box;
    testing::internal::CaptureStderr();
    try {
        Raise(5);
    } catch (...) {
        LogError("X");
    }
    {
        const std::lock_guard lock(m);
        returned = true;
    }
    cv.notify_one();
    reader.join();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(readerCame);
    EXPECT_NE(err.find(" X - 5-"), std::string::npos) << err;
}
