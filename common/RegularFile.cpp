#include "RegularFile.h"

#include "Err.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// Closes the descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};
} // namespace

namespace RegularFile {

QString NotRegularMessage(const QString& path) {
    return QStringLiteral("The file %1 is not a regular file.").arg(Native(path));
}

bool IsRegularOrAbsent(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(st.st_mode);
}

int Open(const QString& path, int flags, int mode) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

QByteArray ReadAll(const QString& path, qint64 maxBytes) {
    Fd f;
    f.fd = Open(path, O_RDONLY);
    if (f.fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            Raise(ErrNo::FileNotFound, QStringLiteral("File not found: %1").arg(Native(path)));
        if (error == EINVAL)
            Raise(ErrNo::PermissionDenied, NotRegularMessage(path));
        Raise(ErrNo::PermissionDenied, QStringLiteral("The file %1 cannot be read: %2")
                                           .arg(Native(path), QString::fromLocal8Bit(std::strerror(error))));
    }
    auto tooLarge = [&] {
        Raise(ErrNo::OutOfMemory, QStringLiteral("The file %1 is larger than %2 MB and is not read.")
                                      .arg(Native(path))
                                      .arg(maxBytes / (1024 * 1024)));
    };
    struct stat st {};
    if (::fstat(f.fd, &st) == 0 && st.st_size > maxBytes)
        tooLarge();
    QByteArray bytes;
    // Room for the whole file and more, to see it end; reads go in whole
    // blocks, since some files of /proc take no other sizes.
    const qint64 room = maxBytes + 4096;
    bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(st.st_size + 1, 64 * 1024), room)));
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes)
                tooLarge();
            bytes.resize(qsizetype(std::min<qint64>(used * 2 + 4096, room)));
        }
        const ssize_t n = ::read(f.fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Raise(ErrNo::PermissionDenied, QStringLiteral("The file %1 cannot be read: %2")
                                               .arg(Native(path), QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (n == 0)
            break;
        used += n;
        if (used > maxBytes)
            tooLarge();
    }
    bytes.truncate(qsizetype(used));
    return bytes;
}

} // namespace RegularFile
