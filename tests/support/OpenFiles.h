#pragma once
// What a process has open, read from /proc: for the tests that act while a
// save or a print is under way. The safe writer's new version is an unnamed
// file (O_TMPFILE) in the target's folder, which no listing of the folder
// shows; its descriptor reads "<folder>/#<inode> (deleted)".

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// True when the folder's file system makes unnamed files (O_TMPFILE); where
// it does not, the safe writer writes a named temporary file.
inline bool HasUnnamedFiles(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// True while the process (this one by default) writes a file in `folder`
// that has no name yet.
inline bool WritesUnnamedFileIn(const QString& folder, qint64 pid = ::getpid()) {
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString prefix = QFileInfo(folder).absoluteFilePath() + QStringLiteral("/#");
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds + u'/' + fd).constData(), target, sizeof target);
        const QString named = n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
        if (named.startsWith(prefix) && named.endsWith(QStringLiteral(" (deleted)")))
            return true;
    }
    return false;
}
