/*
 * Asks one replaceable lookup who uses a file, words the refusal for a save, and compares paths by
 * the file they lead to.
 */
#include "FileOwners.h"

#include "RuntimeText.h"

#include <QDir>
#include <QFileInfo>

namespace {
FileOwnerLookup& Lookup() {
    // Made on first use, so it exists whenever it is set or asked.
    static FileOwnerLookup lookup;
    return lookup;
}

QString Resolved(const QString& path) {
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath();
    if (!file.isEmpty())
        return file;
    // A file not yet written: its folder's real path and its name.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}
} // namespace

void SetFileOwnerLookup(FileOwnerLookup lookup) { Lookup() = std::move(lookup); }

QString FileOwner(const QString& path) {
    // Calling an empty std::function would throw, so it is tested first.
    if (IsBlank(path) || !Lookup())
        return {};
    return Lookup()(path);
}

QString FileInUse(const QString& path) {
    const QString owner = FileOwner(path);
    if (owner.isEmpty())
        return {};
    return QStringLiteral("'%1' is already used by %2. Please choose another file.").arg(path, owner);
}

bool SameFile(const QString& a, const QString& b) {
    if (IsBlank(a) || IsBlank(b))
        return false;
    // Equal texts are settled without asking the file system.
    return a == b || Resolved(a) == Resolved(b);
}
