/*
 * Makes writes fail on purpose, either because a path is read-only or because no room is left. The
 * read-only side tries permission bits, the immutable attribute or a bind mount, and records which
 * one took hold so that its destructor undoes just that. The full-disk side runs a callback under
 * a file size limit or on a small tmpfs filled beforehand. Setup failures are kept as text in
 * m_why rather than thrown, and that text is built from errno, so helpers preserve errno across
 * their cleanup.
 */
#include "DiskFaults.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString Reason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Sets or clears the immutable attribute; false with errno set when the
// file system or the caller's rights do not allow it.
bool SetImmutable(const QString& path, bool on) {
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO with no writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // close() may overwrite errno, and callers turn it into their message.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return done;
}

} // namespace

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : m_folder(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) ==
        0)
        m_mounted = true;
    else
        m_why = QStringLiteral("no tmpfs can be mounted here (%1)").arg(Reason());
}

// MNT_DETACH lets the unmount go through even while a file inside is still open.
SmallDisk::~SmallDisk() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallDisk::Fill(const QString& name) const {
    QFile f(m_folder + u'/' + name);
    // Unbuffered, so a short write shows at once; with a buffer, write() could report success for
    // bytes the disk later refuses.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    while (f.write(block) == block.size()) {
    }
    // What a page could not take, a byte at a time.
    while (f.write("x", 1) == 1) {
    }
}

ReadOnly::ReadOnly(const QString& path, eWay way) : m_path(path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        // The leading :: picks the errno helper; a plain Reason() here would be the member, which
        // answers from m_how.
        m_why = QStringLiteral("%1 is not there (%2)").arg(path, ::Reason());
        return;
    }
    if (way == eWay::Mount) {
        if (!BindMountReadOnly(native))
            m_why = QStringLiteral("no read-only bind mount can be made here (%1)").arg(::Reason());
        return;
    }
    if (::geteuid() != 0) {
        // The permission bits bind every user but root.
        m_mode = st.st_mode & 07777;
        // Clears the three write bits only: 0644 becomes 0444, and m_mode keeps 0644 for the
        // destructor.
        if (::chmod(native.constData(), m_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            m_how = How::Mode;
        else
            m_why = QStringLiteral("the mode of %1 cannot be changed (%2)").arg(path, ::Reason());
        return;
    }
    if (SetImmutable(path, true)) {
        m_how = How::Immutable;
        return;
    }
    // Taken before the bind mount is tried, since its system calls overwrite errno.
    const QString immutable = ::Reason();
    if (BindMountReadOnly(native))
        return;
    m_why = QStringLiteral("nothing here makes %1 read-only for root: no immutable attribute (%2), no read-only "
                           "bind mount (%3)")
                .arg(path, immutable, ::Reason());
}

bool ReadOnly::BindMountReadOnly(const QByteArray& native) {
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // Linux ignores MS_RDONLY on the first bind, so a second call remounts it read-only. If that
    // fails, the writable bind is detached again and m_how stays unchanged.
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        const int error = errno;
        ::umount2(native.constData(), MNT_DETACH);
        errno = error;
        return false;
    }
    m_how = How::BindMount;
    return true;
}

QString ReadOnly::Reason() const {
    // The error a refused write gives depends on the means: EACCES from mode bits, EPERM from the
    // immutable attribute, EROFS from a read-only mount.
    const int error = m_how == How::Mode ? EACCES : m_how == How::Immutable ? EPERM : EROFS;
    return QString::fromLocal8Bit(std::strerror(error));
}

ReadOnly::~ReadOnly() {
    const QByteArray native = QFile::encodeName(m_path);
    switch (m_how) {
    case How::None: break;
    case How::Mode: ::chmod(native.constData(), m_mode); break;
    case How::Immutable: SetImmutable(m_path, false); break;
    case How::BindMount: ::umount2(native.constData(), MNT_DETACH); break;
    }
}

std::string FullDiskName(const testing::TestParamInfo<eFullDisk>& info) {
    return info.param == eFullDisk::FileSizeLimit ? "FileSizeLimit" : "SmallDisk";
}

FullDisk::FullDisk(eFullDisk way, const QString& folder, qint64 diskBytes, rlim_t limitBytes)
    : m_way(way), m_folder(folder), m_limit(limitBytes) {
    QDir().mkpath(folder);
    if (way == eFullDisk::SmallDisk)
        m_disk = std::make_unique<SmallDisk>(folder, diskBytes);
}

void FullDisk::Run(const std::function<void()>& f) {
    if (m_way == eFullDisk::FileSizeLimit) {
        WithFileSizeLimit(m_limit, f);
        return;
    }
    // Filled just before the callback and freed after it, so the folder has room again between
    // runs.
    m_disk->Fill(QStringLiteral("filler"));
    f();
    QFile::remove(m_folder + QStringLiteral("/filler"));
}

int FullDisk::Error() const {
    return m_way == eFullDisk::FileSizeLimit ? EFBIG : ENOSPC;
}

QString FullDisk::Reason() const {
    return QString::fromLocal8Bit(std::strerror(Error()));
}

QStringList FullDisk::Entries() const {
    QStringList entries =
        QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // The filler is left out, so a listing taken inside the callback shows only what the callback
    // made.
    entries.removeAll(QStringLiteral("filler"));
    return entries;
}
