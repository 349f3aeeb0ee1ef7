#include "clsUnfinishedWrite.h"

#include "AppPaths.h"
#include "clsSafeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A record as written now: the file's state first, at a fixed place and
// width so that it is brought up to date in place by one write, then the
// temporary file's path.
constexpr char kHeader[] = "Quillmaker unfinished write 2\n";
constexpr qsizetype kStateAt = qsizetype(sizeof kHeader) - 1;
// A record of the earlier versions, which knew the file by device and inode;
// some may still be on disk.
constexpr char kOldHeader[] = "Quillmaker unfinished write\n";
constexpr qsizetype kMaxRecord = 64 * 1024;
// How far a file's time may move when its disk is mounted again: FAT keeps
// times to the even second, some network file systems to the second.
constexpr qint64 kTimeSlack = 2'000'000'000; // nanoseconds
// The widths of the state's numbers: any qint64 takes 20 characters at most
// (its least, with its '-'), and nanoseconds 9.
constexpr qsizetype kNumberWidth = 20;
constexpr qsizetype kNanosecondsWidth = 9;

// After a target's prefix: a record, or a draft not yet linked in as one.
constexpr char kRecord = '-';
constexpr char kDraft = '~';

std::atomic<void (*)()> g_beforeLock{nullptr};

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// The records of one target begin with the same name, so that a write looks
// only at its own.
QByteArray Prefix(const QString& target) {
    return QCryptographicHash::hash(Native(target), QCryptographicHash::Sha256).toHex().left(24);
}

int OpenRecord(const QByteArray& path, int flags) {
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool Lock(int fd, int how) {
    int rc;
    do {
        rc = ::flock(fd, how);
    } while (rc < 0 && errno == EINTR);
    return rc == 0;
}

// A file's modification time in nanoseconds, wide enough for any time a
// file system gives (a time_t past the year 2262 overflows 64 bits of
// nanoseconds) and for the difference of any two.
using Nanoseconds = __int128;

Nanoseconds Time(qint64 seconds, qint64 nanoseconds) {
    return Nanoseconds(seconds) * 1'000'000'000 + nanoseconds;
}

struct Recorded {
    bool old = false;
    dev_t dev = 0; // an earlier version's record
    ino_t ino = 0;
    qint64 size = 0;
    Nanoseconds time = 0;
    qint64 pending = 0;
    QByteArray temp;
};

// A number as a writer puts it into a record: digits alone, after a '-' for
// a signed one, that fit the type; `width` characters where the writer pads
// it to a width. False for anything else.
template <class Number> bool Field(QByteArrayView text, Number& out, qsizetype width = 0) {
    if (text.isEmpty() || (width > 0 && text.size() != width))
        return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

// The temporary file's path: whole, as the writer gives it (a NUL within
// would name another file to the system).
bool TempPath(const QByteArray& path) {
    return path.startsWith('/') && !path.contains('\0');
}

bool ParseOld(const QByteArray& body, Recorded& out) {
    const qsizetype first = body.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : body.indexOf('\n', first + 1);
    if (second < 0)
        return false;
    unsigned long long dev = 0, ino = 0;
    if (!Field(QByteArrayView(body).first(first), dev) ||
        !Field(QByteArrayView(body).sliced(first + 1, second - first - 1), ino))
        return false;
    out.old = true;
    out.dev = dev_t(dev);
    out.ino = ino_t(ino);
    out.temp = body.mid(second + 1);
    return TempPath(out.temp);
}

// What a record names; false for one that is not whole (an earlier version's
// writer killed while it wrote it, a crash of the system) or that the writer
// cannot have written: each field is checked as it is read.
bool Parse(const QByteArray& bytes, Recorded& out) {
    if (bytes.size() > kMaxRecord || !bytes.endsWith('\n'))
        return false;
    const qsizetype oldHeader = qsizetype(sizeof kOldHeader) - 1;
    if (bytes.startsWith(kOldHeader))
        return bytes.size() > oldHeader && ParseOld(bytes.mid(oldHeader).chopped(1), out);
    if (!bytes.startsWith(kHeader) || bytes.size() <= kStateAt)
        return false;
    const QByteArray body = bytes.mid(kStateAt).chopped(1);
    const qsizetype end = body.indexOf('\n');
    if (end < 0)
        return false;
    // As StateLine writes them: size, seconds, nanoseconds, bytes pending.
    const QList<QByteArray> fields = body.left(end).split(' ');
    if (fields.size() != 4)
        return false;
    qint64 seconds = 0, nanoseconds = 0;
    if (!Field(fields[0], out.size, kNumberWidth) || out.size < 0)
        return false;
    if (!Field(fields[1], seconds, kNumberWidth))
        return false;
    if (!Field(fields[2], nanoseconds, kNanosecondsWidth) || nanoseconds < 0 || nanoseconds >= 1'000'000'000)
        return false;
    if (!Field(fields[3], out.pending, kNumberWidth) || out.pending < 0)
        return false;
    out.time = Time(seconds, nanoseconds);
    out.temp = body.mid(end + 1);
    return TempPath(out.temp);
}

// The file there now is the one the record describes.
bool Describes(const Recorded& r, const struct stat& st) {
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid())
        return false;
    if (r.old)
        return st.st_dev == r.dev && st.st_ino == r.ino;
    const qint64 size = qint64(st.st_size);
    const Nanoseconds time = Time(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    if (r.pending == 0)
        return size == r.size && time - r.time <= kTimeSlack && r.time - time <= kTimeSlack;
    // Killed in the middle of a write: some of it landed, or none.
    return size >= r.size && size - r.size <= r.pending && time >= r.time - kTimeSlack;
}

// A temporary file of the target's is beside it and named after it.
bool BelongsTo(const QByteArray& temp, const QString& target) {
    const QFileInfo t(QFile::decodeName(temp));
    const QFileInfo f(target);
    return t.absolutePath() == f.absolutePath() && t.fileName().startsWith(f.fileName() + u'.') &&
           t.fileName().size() > f.fileName().size() + 1;
}

QByteArray StateLine(qint64 size, qint64 seconds, qint64 nanoseconds, qint64 pending) {
    static_assert(kNumberWidth == 20 && kNanosecondsWidth == 9);
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%020lld %020lld %09lld %020lld\n", static_cast<long long>(size),
                                static_cast<long long>(seconds), static_cast<long long>(nanoseconds),
                                static_cast<long long>(pending));
    return QByteArray(line, n);
}

// The draft takes the record's name, and never another record's: false
// with errno set when it did not.
bool LinkIn(const QByteArray& draft, const QByteArray& record) {
    if (::link(draft.constData(), record.constData()) == 0) {
        ::unlink(draft.constData());
        return true;
    }
    if (errno == EEXIST || errno == ENOENT)
        return false;
    // A folder without hard links: a random name of 48 bits is as good as new.
    return ::rename(draft.constData(), record.constData()) == 0;
}

} // namespace

QString clsUnfinishedWrite::Folder() {
    return AppPaths::DataFolder() + QStringLiteral("/.unfinished");
}

void clsUnfinishedWrite::SetBeforeLock(void (*hook)()) {
    g_beforeLock = hook;
}

bool clsUnfinishedWrite::Read(int fd, State& state) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    state.size = qint64(st.st_size);
    state.seconds = qint64(st.st_mtim.tv_sec);
    state.nanoseconds = qint64(st.st_mtim.tv_nsec);
    state.pending = 0;
    return true;
}

clsUnfinishedWrite::clsUnfinishedWrite(const QString& records, const QString& target, const QString& temp,
                                       int fd)
    : m_file(fd) {
    if (records.isEmpty() || !Read(fd, m_state))
        return;
    const QByteArray folder = Native(records);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return;
    const QByteArray text =
        kHeader + StateLine(m_state.size, m_state.seconds, m_state.nanoseconds, 0) + Native(temp) + '\n';
    const QByteArray prefix = folder + '/' + Prefix(target);
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray name = QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFF, 36);
        const QByteArray draft = prefix + kDraft + name;
        UniqueFd held(OpenRecord(draft, O_RDWR | O_CREAT | O_EXCL));
        if (!held && errno == EEXIST)
            continue;
        if (!held)
            return;
        if (void (*hook)() = g_beforeLock.load())
            hook();
        if (!Lock(held.get(), LOCK_EX | LOCK_NB)) {
            // Another writer's clean-up took the draft for a killed one's and
            // removes it: a new draft under another name.
            if (errno == EWOULDBLOCK)
                continue;
            ::unlink(draft.constData());
            return;
        }
        if (!clsSafeFile::WriteAll(held.get(), text.constData(), text.size())) {
            // A record that is not whole would keep nothing anyway.
            ::unlink(draft.constData());
            return;
        }
        const QByteArray record = prefix + kRecord + name;
        if (LinkIn(draft, record)) {
            m_record = record;
            m_fd = std::move(held);
            return;
        }
        const int error = errno;
        ::unlink(draft.constData());
        if (error != EEXIST && error != ENOENT)
            return;
    }
}

clsUnfinishedWrite::~clsUnfinishedWrite() {
    // Gone before it is unlocked: no one takes it for a killed write's.
    if (m_fd)
        ::unlink(m_record.constData());
}

void clsUnfinishedWrite::Writing(qint64 bytes) {
    m_state.pending = bytes;
    Store();
}

void clsUnfinishedWrite::Written() {
    // Where the file cannot be looked at, the record keeps the range it had.
    if (Read(m_file, m_state))
        Store();
}

void clsUnfinishedWrite::Store() {
    if (!m_fd)
        return;
    // One write of the same width at the same place. One that fails leaves a
    // record that describes the file no longer: after a kill it is kept.
    const QByteArray line = StateLine(m_state.size, m_state.seconds, m_state.nanoseconds, m_state.pending);
    while (::pwrite(m_fd.get(), line.constData(), size_t(line.size()), off_t(kStateAt)) < 0 && errno == EINTR) {
    }
}

void clsUnfinishedWrite::RemoveLeftovers(const QString& records, const QString& target) {
    if (records.isEmpty())
        return;
    const QByteArray folder = Native(records);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return; // no write was ever recorded
    const QByteArray prefix = Prefix(target);
    QList<QByteArray> mine;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (name.size() > prefix.size() + 1 && name.startsWith(prefix) &&
            (name.at(prefix.size()) == kRecord || name.at(prefix.size()) == kDraft))
            mine.append(name);
    }
    ::closedir(dir);
    for (const QByteArray& name : mine) {
        const QByteArray record = folder + '/' + name;
        UniqueFd fd(OpenRecord(record, O_RDONLY));
        struct stat st {};
        if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Locked: its writer runs.
        if (!Lock(fd.get(), LOCK_EX | LOCK_NB))
            continue;
        // Removed by its writer, done, between the look and the lock.
        if (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0)
            continue;
        // A draft no one holds: its writer was killed before it recorded anything.
        if (name.at(prefix.size()) == kDraft) {
            ::unlink(record.constData());
            continue;
        }
        Recorded r;
        bool done = true;
        if (Parse(clsSafeFile::ReadAll(fd.get(), kMaxRecord + 1), r) && BelongsTo(r.temp, target)) {
            struct stat left {};
            if (::lstat(r.temp.constData(), &left) == 0 && Describes(r, left))
                done = ::unlink(r.temp.constData()) == 0 || errno == ENOENT;
            // Anything else there now is not the file recorded: it stays, and
            // the record, which no file answers any more, goes.
        }
        if (done)
            ::unlink(record.constData());
    }
}
