#include "clsSafeFile.h"

#include "Err.h"
#include "RegularFile.h"
#include "clsUnfinishedWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The file a link names, through any number of links (within reason).
QString Resolved(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// As the effective user (the rights the writes themselves get).
bool MayUse(const QString& path, int how) {
    return ::faccessat(AT_FDCWD, Native(path).constData(), how, AT_EACCESS) == 0;
}

std::atomic<bool> g_unnamedFiles{true};

// An unnamed file is given a name through its descriptor's entry in /proc
// (any user may link a file of his own so); without /proc it could not be.
QByteArray ProcPath(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

} // namespace

void clsSafeFile::AllowUnnamedFiles(bool allowed) {
    g_unnamedFiles = allowed;
}

bool clsSafeFile::WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

QByteArray clsSafeFile::ReadAll(int fd, qsizetype most) {
    QByteArray bytes(most, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

QString clsSafeFile::CannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason);
}

void clsSafeFile::Fail(const QString& path, int error) {
    Raise(ErrNo::PathFileAccess, CannotWrite(path, QString::fromLocal8Bit(std::strerror(error))));
}

bool clsSafeFile::FolderRefusesNewFiles(const QString& folder) {
    return !MayUse(folder, W_OK | X_OK);
}

bool clsSafeFile::MayWrite(const QString& file) { return MayUse(file, W_OK); }

namespace {
// What stands in the way of replacing the file (through links) by a new one
// beside it: the description to raise, empty when nothing does. `st` holds
// what is there, `exists` whether anything is.
QString Obstacle(const QString& path, const QString& target, struct stat& st, bool& exists) {
    const auto cannot = [&](int error) {
        return clsSafeFile::CannotWrite(path, QString::fromLocal8Bit(std::strerror(error)));
    };
    exists = ::stat(Native(target).constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return cannot(errno);   // a loop of links, a folder in the path that is a file
    if (exists && S_ISDIR(st.st_mode))
        return cannot(EISDIR);
    // A FIFO or a device is written by whoever reads it: a file in its
    // place would take its name and leave its reader without a byte.
    if (exists && !S_ISREG(st.st_mode))
        return RegularFile::NotRegularMessage(path);
    if (exists && !MayUse(target, W_OK))
        return cannot(errno);
    return {};
}
} // namespace

QString clsSafeFile::Refusal(const QString& path) {
    const QString target = Resolved(path);
    struct stat st {};
    bool exists = false;
    QString why = Obstacle(path, target, st, exists);
    if (!why.isEmpty())
        return why;
    // The new version is made beside it: its folder must be there and take it.
    const QString folder = QFileInfo(target).absolutePath();
    struct stat dir {};
    if (::stat(Native(folder).constData(), &dir) != 0)
        return CannotWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(dir.st_mode))
        return CannotWrite(path, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    if (FolderRefusesNewFiles(folder))
        return CannotWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

clsSafeFile::clsSafeFile(const QString& path)
    : m_named(path), m_path(QFileInfo(Resolved(path)).absoluteFilePath()),
      m_records(clsUnfinishedWrite::Folder()) {
    struct stat st {};
    bool exists = false;
    const QString why = Obstacle(path, m_path, st, exists);
    if (!why.isEmpty())
        Raise(ErrNo::PathFileAccess, why);
    clsUnfinishedWrite::RemoveLeftovers(m_records, m_path);
    // 0666 less the user's mask, as any new file of the user's.
    const QByteArray folder = Native(QFileInfo(m_path).absolutePath());
    if (g_unnamedFiles && CanNameUnnamedFiles())
        m_fd.reset(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    // Any failure of the unnamed file is met again by a named one, which then
    // says why no file can be made, as it always did.
    m_unnamed = bool(m_fd);
    for (int tries = 0; !m_fd; ++tries) {
        m_temp = TempName();
        m_fd.reset(::open(Native(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (!m_fd && (errno != EEXIST || tries >= 100)) {
            const int error = errno;
            m_temp.clear();
            Fail(path, error);
        }
    }
    if (!m_unnamed)
        m_record = std::make_unique<clsUnfinishedWrite>(m_records, m_path, m_temp, m_fd.get());
    // The new file keeps the old one's permissions.
    if (exists)
        ::fchmod(m_fd.get(), st.st_mode & 07777);
}

clsSafeFile::~clsSafeFile() {
    m_fd.reset();
    if (!m_temp.isEmpty())
        ::unlink(Native(m_temp).constData());
}

QString clsSafeFile::TempName() const {
    return m_path + u'.' + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
}

void clsSafeFile::Write(const char* data, qsizetype size) {
    if (!TryWrite(data, size))
        Fail(m_named, errno);
}

bool clsSafeFile::TryWrite(const char* data, qsizetype size) {
    if (!m_fd) {
        errno = EBADF;
        return false;
    }
    if (!m_record)
        return WriteAll(m_fd.get(), data, size);
    // A kill in the middle of the write leaves a file that its record still describes.
    m_record->Writing(size);
    const bool written = WriteAll(m_fd.get(), data, size);
    const int error = errno;
    m_record->Written();
    errno = error;
    return written;
}

void clsSafeFile::Commit() {
    if (!m_fd)
        Fail(m_named, EBADF);
    // On disk before it takes the old file's place, so that no crash leaves
    // an empty file under the name.
    const bool synced = ::fdatasync(m_fd.get()) == 0;
    const int syncError = errno;
    // An unnamed file is held by a descriptor of its own while the one it was
    // written through is closed, and the close checked, before it has a name.
    UniqueFd file;
    if (m_unnamed)
        file.reset(::open(ProcPath(m_fd.get()).constData(), O_PATH | O_CLOEXEC));
    const int holdError = errno;
    const bool closed = m_fd.close();
    const int closeError = errno;
    if (!synced && syncError != EINVAL && syncError != EROFS)
        Fail(m_named, syncError);
    if (!closed)
        Fail(m_named, closeError);
    if (m_unnamed) {
        if (!file)
            Fail(m_named, holdError);
        LinkIn(file.get());
    } else if (::rename(Native(m_temp).constData(), Native(m_path).constData()) != 0) {
        Fail(m_named, errno);
    }
    m_temp.clear();
    m_record.reset();
}

void clsSafeFile::LinkIn(int file) {
    const QByteArray from = ProcPath(file);
    const QByteArray target = Native(m_path);
    // No file of that name yet: the new one takes the name at once.
    struct stat st {};
    if (::lstat(target.constData(), &st) != 0 && errno == ENOENT) {
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0)
            return;
        if (errno != EEXIST)
            Fail(m_named, errno);
    }
    // A name beside the old file, recorded for the moment until it is renamed
    // over it: no call both names a file and replaces another.
    for (int tries = 0;; ++tries) {
        m_temp = TempName();
        m_record = std::make_unique<clsUnfinishedWrite>(m_records, m_path, m_temp, file);
        const QByteArray temp = Native(m_temp);
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) == 0)
            break;
        const int error = errno;
        m_record.reset();
        m_temp.clear();
        if (error != EEXIST || tries >= 100)
            Fail(m_named, error);
    }
    if (::rename(Native(m_temp).constData(), target.constData()) != 0)
        Fail(m_named, errno);
}

void clsSafeFile::Save(const QString& path, const QByteArray& bytes) {
    clsSafeFile f(path);
    f.Write(bytes);
    f.Commit();
}

void clsSafeFile::SaveInPlace(const QString& path, const QByteArray& bytes) {
    const QString file = Resolved(path);
    UniqueFd owned(::open(Native(file).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!owned)
        Fail(path, errno);
    const int fd = owned.get();
    struct stat st {};
    QByteArray old;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        old = ReadAll(fd, qsizetype(st.st_size));
    const bool written = WriteAll(fd, bytes.constData(), bytes.size()) &&
                         ::ftruncate(fd, off_t(bytes.size())) == 0 && (::fdatasync(fd) == 0 || errno == EINVAL);
    const int error = errno;
    if (!written && ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old.constData(), old.size()))
        ::ftruncate(fd, off_t(old.size()));   // what was there before, as far as it goes back
    const bool closed = owned.close();
    if (!written)
        Fail(path, error);
    if (!closed)
        Fail(path, errno);
}
