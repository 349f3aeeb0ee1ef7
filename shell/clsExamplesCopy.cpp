#include "clsExamplesCopy.h"

#include "Err.h"
#include "LogError.h"
#include "MsgBox.h"
#include "RegularFile.h"
#include "SettingKeys.h"
#include "UniqueFd.h"
#include "clsRegSettings.h"
#include "clsSafeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Folders in folders deeper than this are taken for links that loop.
constexpr int kDeepest = 32;

// Anything at the path, a link that leads nowhere included.
bool Occupied(const QString& path) {
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

// What is at the copy's place: nothing, a folder (through a link too), or
// something else.
std::optional<clsExamplesCopy::eResult> AtPlace(const QString& to) {
    if (!Occupied(to))
        return std::nullopt;
    struct stat st {};
    if (::stat(Native(to).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return clsExamplesCopy::eResult::Kept;
    return clsExamplesCopy::eResult::NotAFolder;
}

// What the thing at the copy's place is, in a few words.
QString WhatIsThere(const QString& to) {
    struct stat st {};
    if (::lstat(Native(to).constData(), &st) != 0)
        return QStringLiteral("something");
    if (S_ISLNK(st.st_mode)) {
        if (::stat(Native(to).constData(), &st) != 0)
            return QStringLiteral("a link that leads nowhere");
        return S_ISREG(st.st_mode) ? QStringLiteral("a link to a file")
                                   : QStringLiteral("a link to something that is not a folder");
    }
    return S_ISREG(st.st_mode) ? QStringLiteral("a file") : QStringLiteral("something that is not a folder");
}

// The lock a start holds while it makes the copy. Taken only when the file
// at the path is the one locked: the start that held it before removes it as
// it lets go, and a start that opened it just before that locks a file that
// is no longer there. A link, a folder or a file of several names there is
// left as it is, and nothing is locked.
class MakingLock {
public:
    enum class eState { Taken, Held, Unusable };

    explicit MakingLock(const QString& path) : m_path(Native(path)) {
        for (int tries = 0; tries < 100 && m_state == eState::Unusable; ++tries) {
            UniqueFd fd(RegularFile::OpenOwn(path, O_RDWR | O_CREAT));
            // A file another user made, which this one may only read, locks as well.
            if (!fd && errno == EACCES)
                fd.reset(RegularFile::OpenOwn(path, O_RDONLY));
            if (!fd)
                return;
            int rc;
            do {
                rc = ::flock(fd.get(), LOCK_EX | LOCK_NB);
            } while (rc != 0 && errno == EINTR);
            if (rc != 0) {
                if (errno == EWOULDBLOCK)
                    m_state = eState::Held;
                return;
            }
            if (StillAtPath(fd.get())) {
                m_fd = std::move(fd);
                m_state = eState::Taken;
            }
        }
    }
    ~MakingLock() {
        // Removed while still held: no start can lock it after this.
        if (m_fd && StillAtPath(m_fd.get()))
            ::unlink(m_path.constData());
    }
    MakingLock(const MakingLock&) = delete;
    MakingLock& operator=(const MakingLock&) = delete;

    eState State() const { return m_state; }

private:
    bool StillAtPath(int fd) const {
        struct stat held {}, there {};
        return ::fstat(fd, &held) == 0 && ::lstat(m_path.constData(), &there) == 0 && held.st_dev == there.st_dev &&
               held.st_ino == there.st_ino;
    }

    QByteArray m_path;
    UniqueFd m_fd;
    eState m_state = eState::Unusable;
};

// The folder's entries on disk, so that the rename that follows never names
// a folder whose files a crash could take back.
void SyncFolder(const QString& folder) {
    UniqueFd fd(::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd || (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS))
        Raise(ErrNo::PathFileAccess, QStringLiteral("The folder %1 cannot be written: %2").arg(folder, Reason(errno)));
}

void CopyFile(const QString& from, const QString& to) {
    RegularFile::Reader in(from, std::numeric_limits<qint64>::max());
    clsSafeFile out(to);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qsizetype n = in.Read(buffer.data(), buffer.size());
        if (n == 0)
            break;
        out.Write(buffer.constData(), n);
    }
    out.Commit();
}

void MakeFolder(const QString& folder) {
    if (::mkdir(Native(folder).constData(), 0777) != 0)
        Raise(ErrNo::PathFileAccess, QStringLiteral("The folder %1 cannot be made: %2").arg(folder, Reason(errno)));
}

void CopyFolder(const QString& from, const QString& to, int depth) {
    if (depth > kDeepest)
        Raise(ErrNo::PathFileAccess, QStringLiteral("The folders in %1 go deeper than %2 levels.").arg(from).arg(kDeepest));
    // A folder that cannot be listed would look empty.
    if (::access(Native(from).constData(), R_OK | X_OK) != 0)
        Raise(ErrNo::PermissionDenied, QStringLiteral("The folder %1 cannot be read: %2").arg(from, Reason(errno)));
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir()) {
            MakeFolder(target);
            CopyFolder(entry.filePath(), target, depth + 1);
            SyncFolder(target);
        } else {
            // A link is copied as the file it leads to; anything but a
            // regular file is refused by the reader, by name.
            CopyFile(entry.filePath(), target);
        }
    }
}

// A folder of its own beside `to`, under the name a copy under way has.
QString MakeFolderBeside(const QString& to) {
    const QString prefix = clsExamplesCopy::UnfinishedPrefix(to);
    for (int tries = 0;; ++tries) {
        const QString folder = prefix + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        if (::mkdir(Native(folder).constData(), 0777) == 0)
            return folder;
        if (errno != EEXIST || tries >= 100)
            Raise(ErrNo::PathFileAccess, QStringLiteral("No folder can be made in %1: %2")
                                             .arg(QFileInfo(to).absolutePath(), Reason(errno)));
    }
}

// What earlier starts ended midway left beside `to`: only real folders of
// that name, never a link or a file. Each is first renamed, so that a start
// still writing into one (one that could lock nothing) fails at its next file
// and at its rename, and never puts what is left of it in the copy's place.
void RemoveUnfinished(const QString& to) {
    const QString prefix = clsExamplesCopy::UnfinishedPrefix(to);
    const QDir parent(QFileInfo(to).absolutePath());
    for (const QString& entry :
         parent.entryList({QFileInfo(prefix).fileName() + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const QString path = parent.filePath(entry);
        struct stat st {};
        if (::lstat(Native(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const QString gone = prefix + QStringLiteral("gone-") +
                             QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36);
        if (::renameat2(AT_FDCWD, Native(path).constData(), AT_FDCWD, Native(gone).constData(), RENAME_NOREPLACE) == 0)
            QDir(gone).removeRecursively();
    }
}

// True when the folder took the place; false when something came there
// meanwhile, which is left as it is.
bool TakePlace(const QString& folder, const QString& to) {
    const QByteArray from = Native(folder);
    const QByteArray target = Native(to);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST || errno == ENOTEMPTY)
        return false;
    // A file system that cannot rename without replacing: a rename onto an
    // empty folder would replace it, so the place is looked at just before.
    if (errno != EINVAL && errno != ENOSYS)
        Raise(ErrNo::PathFileAccess, QStringLiteral("The folder %1 cannot be renamed: %2").arg(to, Reason(errno)));
    if (Occupied(to))
        return false;
    if (::rename(from.constData(), target.constData()) != 0) {
        if (errno == EEXIST || errno == ENOTEMPTY)
            return false;
        Raise(ErrNo::PathFileAccess, QStringLiteral("The folder %1 cannot be renamed: %2").arg(to, Reason(errno)));
    }
    return true;
}

} // namespace

QString clsExamplesCopy::UnfinishedPrefix(const QString& to) {
    const QFileInfo place(to);
    return place.absolutePath() + QStringLiteral("/.") + place.fileName() + QStringLiteral(".copying-");
}

QString clsExamplesCopy::LockPath(const QString& to) {
    const QFileInfo place(to);
    return place.absolutePath() + QStringLiteral("/.") + place.fileName() + QStringLiteral(".lock");
}

clsExamplesCopy::eResult clsExamplesCopy::MakeOnce(const QString& from, const QString& to) {
    if (const auto there = AtPlace(to))
        return *there;
    const MakingLock lock(LockPath(to));
    if (lock.State() == MakingLock::eState::Held)
        return eResult::Busy;
    // The start that held the lock before may have made the copy meanwhile.
    if (const auto there = AtPlace(to))
        return *there;
    QString folder;
    try {
        // Only the holder of the lock knows that no other start makes a copy
        // now; where nothing could be locked, what is left beside stays.
        if (lock.State() == MakingLock::eState::Taken)
            RemoveUnfinished(to);
        if (!QFileInfo(from).isDir())
            Raise(ErrNo::PathNotFound, QStringLiteral("The folder %1 is not there.").arg(from));
        folder = MakeFolderBeside(to);
        CopyFolder(from, folder, 0);
        SyncFolder(folder);
        if (!TakePlace(folder, to)) {
            QDir(folder).removeRecursively();
            return AtPlace(to).value_or(eResult::Kept);
        }
        // The copy is there: a rename the disk does not keep yet is made
        // again at the next start, so a failure here is no failure of the copy.
        UniqueFd parent(::open(Native(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parent)
            ::fsync(parent.get());
        return eResult::Made;
    } catch (...) {
        QString why = CurrentError().Description;
        if (!folder.isEmpty()) {
            QDir(folder).removeRecursively();
            // Another start that could lock nothing either made the copy meanwhile.
            if (const auto there = AtPlace(to))
                return *there;
            // Named as the user knows it: a file of the copy, not of the folder it was made in.
            why.replace(folder, to);
        }
        if (why.endsWith(u'.'))
            why.chop(1);
        Raise(ErrNo::PathFileAccess,
              QStringLiteral("The examples that come with %1 cannot be copied to \"%2\": %3. Nothing is left "
                             "there; each start tries again, and says this again only for another reason.")
                  .arg(kProductName, to, why));
    }
}

void clsExamplesCopy::AtStart(const QString& from, const QString& to, const std::shared_ptr<clsRegSettings>& store) {
    const SettingKey& row = Settings::Examples::NotCopied;
    const QString section = row.Section(), key = row.Key();
    const QString said = store->GetSetting(section, key, row.Default());
    // Remembers the reason about to be said; false when it was said already.
    const auto toSay = [&](const QString& why) {
        if (why == said)
            return false;
        store->SaveSetting(section, key, why);
        return true;
    };
    try {
        switch (MakeOnce(from, to)) {
        case eResult::Made:
        case eResult::Kept:
            // A copy is there: a reason that comes back later is said again.
            if (!said.isEmpty())
                store->DeleteSetting(section, key);
            break;
        case eResult::Busy: break;
        case eResult::NotAFolder: {
            const QString why =
                QStringLiteral("The examples that come with %1 are not copied to \"%2\": %3 has that name. It is "
                               "left as it is; remove or rename it, and the next start makes the copy.")
                    .arg(kProductName, to, WhatIsThere(to));
            if (toSay(why))
                MsgBox(why, vbInformation);
            break;
        }
        }
    } catch (...) {
        if (toSay(CurrentError().Description))
            LogError(QStringLiteral("SubMain"));
    }
}
