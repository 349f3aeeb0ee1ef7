#pragma once
// The lock that keeps a second copy of the program out. It is an advisory
// lock (flock) on a file in the user's runtime folder, held as long as the
// copy that took it runs: the system drops it when that copy ends, however
// it ends. So only a running copy keeps another one out; what the file holds,
// empty or garbled, does not. Copies of the program that locked it with
// QLockFile lock it the same way.
//
// The lock is a regular file reached without following a link: the process
// id written into it would otherwise overwrite whatever file a link names.
// A link (symbolic, or a second name of a file: a hard link), a folder or
// anything else at its place is left as it is.

#include "UniqueFd.h"

#include <QString>

class clsInstanceLock {
public:
    enum class eResult {
        Taken,      // this copy holds the lock
        Held,       // a running copy holds it
        Unusable,   // nothing can be locked at the path; no copy holds it either
        NotRegular, // a link, a folder or another non-file is at the path: it is not used
    };

    explicit clsInstanceLock(QString path);
    ~clsInstanceLock();   // releases the lock; the file stays, it is harmless unlocked
    clsInstanceLock(const clsInstanceLock&) = delete;
    clsInstanceLock& operator=(const clsInstanceLock&) = delete;

    eResult TryLock();
    QString Path() const { return m_path; }

private:
    QString m_path;
    UniqueFd m_fd;
};
