#include "clsInstanceLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int OpenFor(const QByteArray& path, int flags) {
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

clsInstanceLock::clsInstanceLock(QString path) : m_path(std::move(path)) {}

clsInstanceLock::~clsInstanceLock() = default;

clsInstanceLock::eResult clsInstanceLock::TryLock() {
    if (m_fd)
        return eResult::Taken;
    const QByteArray path = QFile::encodeName(m_path);
    struct stat st {};
    // A second name of another file (a hard link) is refused like a symbolic
    // link: writing the process id would change that other file.
    if (::lstat(path.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink > 1))
        return eResult::NotRegular;
    // O_NOFOLLOW: a link put in place after the look above is refused as well.
    bool writable = true;
    UniqueFd fd(OpenFor(path, O_RDWR | O_CREAT | O_NOFOLLOW));
    if (!fd && errno == ELOOP)
        return eResult::NotRegular;
    if (!fd) {
        // A file this user may only read still carries the lock.
        writable = false;
        fd.reset(OpenFor(path, O_RDONLY | O_NOFOLLOW));
    }
    if (!fd) {
        // Nothing running can hold a file nobody can open: put a new one in its place.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0) {
            writable = true;
            fd.reset(OpenFor(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW));
        }
    }
    if (!fd)
        return errno == ELOOP ? eResult::NotRegular : eResult::Unusable;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1)
        return eResult::NotRegular;
    int rc;
    do {
        rc = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return errno == EWOULDBLOCK ? eResult::Held : eResult::Unusable;
    m_fd = std::move(fd);
    if (writable) {
        // Who holds it, for a person looking at the file; the lock itself is what counts.
        const QByteArray who = QByteArray::number(qint64(::getpid())) + "\nQuillmkr\n";
        if (::ftruncate(m_fd.get(), 0) == 0) {
            const ssize_t written = ::pwrite(m_fd.get(), who.constData(), size_t(who.size()), 0);
            (void)written;
        }
    }
    return eResult::Taken;
}
