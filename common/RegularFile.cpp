/*
 * Opens files so that only regular ones get through, and reads them within a size limit. Open and
 * OpenOwn check the descriptor they have just opened, not the path, so the answer holds for the
 * very file in use; the path checks only tell what was there when asked. Reader opens through Open
 * and turns its errno values into raised errors.
 */
#include "RegularFile.h"

#include "Err.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// What stat finds at a path, through links.
enum class Found { Nothing, Regular, Other, Unknown };

Found At(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Found::Nothing;
        // Any other failure, such as a folder that may not be searched, is Unknown, for which
        // IsRegularOrAbsent and IsNotRegular both return false.
        return errno == ELOOP ? Found::Other : Found::Unknown;   // links in a loop lead to no file
    }
    return S_ISREG(st.st_mode) ? Found::Regular : Found::Other;
}
} // namespace

namespace RegularFile {

QString NotRegularMessage(const QString& path) {
    return QStringLiteral("The file %1 is not a regular file.").arg(Native(path));
}

bool IsRegularOrAbsent(const QString& path) {
    const Found found = At(path);
    return found == Found::Nothing || found == Found::Regular;
}

bool IsNotRegular(const QString& path) { return At(path) == Found::Other; }

int Open(const QString& path, int flags, int mode) {
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer before its type could
    // be checked; O_NOCTTY keeps a terminal from becoming the controlling one.
    UniqueFd fd(::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (!fd)
        return -1;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Closed before errno is set, because closing may change errno, which the caller reads.
        fd.reset();
        errno = EINVAL;
        return -1;
    }
    const int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl != -1)
        ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
    return fd.release();
}

bool IsOwnFileOrAbsent(const QString& path) {
    struct stat st {};
    // lstat looks at the link itself, so a link to nothing counts as present and gives false.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

QString NotOwnFileMessage(const QString& path) {
    return QStringLiteral("The file %1 is a link or not a regular file.").arg(Native(path));
}

int OpenOwn(const QString& path, int flags, int mode) {
    UniqueFd fd(Open(path, flags | O_NOFOLLOW, mode));
    if (!fd) {
        // O_NOFOLLOW reports a link as ELOOP; callers get the same EINVAL as for other refused
        // files.
        if (errno == ELOOP)
            errno = EINVAL;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_nlink != 1) {
        fd.reset();
        errno = EINVAL;
        return -1;
    }
    return fd.release();
}

Reader::Reader(const QString& path, qint64 maxBytes) : m_path(path), m_max(maxBytes) {
    m_fd.reset(Open(path, O_RDONLY));
    if (!m_fd) {
        const int error = errno;
        if (error == ENOENT)
            Raise(ErrNo::FileNotFound, Err::StandardDescription(ErrNo::FileNotFound) + QStringLiteral(": ") + Native(path));
        if (error == EINVAL)
            Raise(ErrNo::PermissionDenied, NotRegularMessage(path));
        Raise(ErrNo::PermissionDenied, QStringLiteral("The file %1 cannot be read: %2")
                                           .arg(Native(path), QString::fromLocal8Bit(std::strerror(error))));
    }
    struct stat st {};
    // If fstat fails, the size stays 0 and only the count kept by Read enforces the limit.
    if (::fstat(m_fd.get(), &st) == 0)
        m_size = st.st_size;
    if (m_size > m_max)
        TooLarge();
}

Reader::~Reader() = default;

void Reader::TooLarge() const {
    Raise(ErrNo::OutOfMemory, QStringLiteral("The file %1 is larger than %2 MB and is not read.")
                                  .arg(Native(m_path))
                                  .arg(m_max / (1024 * 1024)));
}

qsizetype Reader::Read(char* data, qsizetype size) {
    for (;;) {
        const ssize_t n = ::read(m_fd.get(), data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Raise(ErrNo::PermissionDenied, QStringLiteral("The file %1 cannot be read: %2")
                                               .arg(Native(m_path), QString::fromLocal8Bit(std::strerror(errno))));
        }
        // Counted after each read, so a file that grows once open is caught too: with a limit of
        // 10 and pieces of 4, the totals run 4, 8, 12, and the third read raises.
        m_used += n;
        if (m_used > m_max)
            TooLarge();
        return static_cast<qsizetype>(n);
    }
}

} // namespace RegularFile
