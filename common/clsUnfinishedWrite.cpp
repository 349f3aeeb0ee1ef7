#include "clsUnfinishedWrite.h"

#include "AppPaths.h"
#include "clsSafeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kHeader[] = "Quillmaker unfinished write\n";
constexpr qsizetype kMaxRecord = 64 * 1024;

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// The records of one target begin with the same name, so that a write looks
// only at its own.
QByteArray Prefix(const QString& target) {
    return QCryptographicHash::hash(Native(target), QCryptographicHash::Sha256).toHex().left(24) + '-';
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

struct Recorded {
    dev_t dev = 0;
    ino_t ino = 0;
    QByteArray temp;
};

// What a record names; false for a record cut short (its writer killed while
// it wrote it, before the temporary file could be named in it).
bool Parse(const QByteArray& bytes, Recorded& out) {
    const qsizetype header = qsizetype(sizeof kHeader) - 1;
    if (!bytes.startsWith(kHeader) || bytes.size() <= header || !bytes.endsWith('\n') ||
        bytes.size() > kMaxRecord)
        return false;
    const QByteArray body = bytes.mid(header).chopped(1);
    const qsizetype first = body.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : body.indexOf('\n', first + 1);
    if (second < 0)
        return false;
    bool devOk = false, inoOk = false;
    out.dev = dev_t(body.left(first).toULongLong(&devOk));
    out.ino = ino_t(body.mid(first + 1, second - first - 1).toULongLong(&inoOk));
    out.temp = body.mid(second + 1);
    return devOk && inoOk && !out.temp.isEmpty();
}

// A temporary file of the target's is beside it and named after it.
bool BelongsTo(const QByteArray& temp, const QString& target) {
    const QFileInfo t(QFile::decodeName(temp));
    const QFileInfo f(target);
    return t.absolutePath() == f.absolutePath() && t.fileName().startsWith(f.fileName() + u'.') &&
           t.fileName().size() > f.fileName().size() + 1;
}

} // namespace

QString clsUnfinishedWrite::Folder() {
    return AppPaths::DataFolder() + QStringLiteral("/.unfinished");
}

clsUnfinishedWrite::clsUnfinishedWrite(const QString& records, const QString& target, const QString& temp,
                                       int fd) {
    struct stat st {};
    if (records.isEmpty() || ::fstat(fd, &st) != 0)
        return;
    const QByteArray folder = Native(records);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return;
    const QByteArray prefix = folder + '/' + Prefix(target);
    for (int tries = 0; !m_fd && tries < 100; ++tries) {
        m_record = prefix + QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFF, 36);
        m_fd.reset(OpenRecord(m_record, O_RDWR | O_CREAT | O_EXCL));
        if (!m_fd && errno != EEXIST)
            break;
    }
    if (!m_fd)
        return;
    const QByteArray text = kHeader + QByteArray::number(qulonglong(st.st_dev)) + '\n' +
                            QByteArray::number(qulonglong(st.st_ino)) + '\n' + Native(temp) + '\n';
    if (!Lock(m_fd.get(), LOCK_EX | LOCK_NB) ||
        !clsSafeFile::WriteAll(m_fd.get(), text.constData(), text.size())) {
        // A record that is not whole would keep nothing anyway.
        ::unlink(m_record.constData());
        m_fd.reset();
    }
}

clsUnfinishedWrite::~clsUnfinishedWrite() {
    // Gone before it is unlocked: no one takes it for a killed write's.
    if (m_fd)
        ::unlink(m_record.constData());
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
        if (QByteArray::fromRawData(entry->d_name, qsizetype(std::strlen(entry->d_name))).startsWith(prefix))
            mine.append(folder + '/' + entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray& record : mine) {
        UniqueFd fd(OpenRecord(record, O_RDONLY));
        struct stat st {};
        if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Locked: its writer runs.
        if (!Lock(fd.get(), LOCK_EX | LOCK_NB))
            continue;
        Recorded r;
        bool done = true;
        if (Parse(clsSafeFile::ReadAll(fd.get(), kMaxRecord + 1), r) && BelongsTo(r.temp, target)) {
            struct stat left {};
            if (::lstat(r.temp.constData(), &left) == 0 && S_ISREG(left.st_mode) && left.st_dev == r.dev &&
                left.st_ino == r.ino && left.st_nlink == 1 && left.st_uid == ::geteuid())
                done = ::unlink(r.temp.constData()) == 0 || errno == ENOENT;
            // Anything else there now is not the file recorded: it stays.
        }
        if (done)
            ::unlink(record.constData());
    }
}
