#include "clsExamplesCopy.h"

#include "Err.h"
#include "MsgBox.h"
#include "RegularFile.h"
#include "UniqueFd.h"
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

// What an earlier start ended midway left beside `to`: only real folders of
// that name, never a link or a file.
void RemoveUnfinished(const QString& to) {
    const QFileInfo place(to);
    const QString name = QFileInfo(clsExamplesCopy::UnfinishedPrefix(to)).fileName();
    const QDir parent(place.absolutePath());
    for (const QString& entry : parent.entryList({name + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const QString path = parent.filePath(entry);
        struct stat st {};
        if (::lstat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            QDir(path).removeRecursively();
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

clsExamplesCopy::eResult clsExamplesCopy::MakeOnce(const QString& from, const QString& to) {
    if (Occupied(to))
        return eResult::Kept;
    QString folder;
    try {
        RemoveUnfinished(to);
        if (!QFileInfo(from).isDir())
            Raise(ErrNo::PathNotFound, QStringLiteral("The folder %1 is not there.").arg(from));
        folder = MakeFolderBeside(to);
        CopyFolder(from, folder, 0);
        SyncFolder(folder);
        if (!TakePlace(folder, to)) {
            QDir(folder).removeRecursively();
            return eResult::Kept;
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
            // Named as the user knows it: a file of the copy, not of the folder it was made in.
            why.replace(folder, to);
        }
        if (why.endsWith(u'.'))
            why.chop(1);
        Raise(ErrNo::PathFileAccess,
              QStringLiteral("The examples that come with %1 cannot be copied to \"%2\": %3. Nothing is left "
                             "there, and the next start tries again.")
                  .arg(kProductName, to, why));
    }
}
