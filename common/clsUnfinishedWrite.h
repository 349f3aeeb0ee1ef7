#pragma once
// The record of a temporary file that the safe writer (clsSafeFile) has under
// a name of its own beside the file it replaces, for as long as it has it. A
// writer that is killed leaves that file; the record says, in the data folder,
// which file it was (its path, device and inode), so that the next write of
// the same target removes it, and nothing but it: a file of the user's under
// a name like it is never in a record, and one that took its place since has
// another inode. The writer holds a lock on its record while it runs (the
// system drops it when the process ends, however it ends): a record that is
// locked belongs to a write still under way, and is left alone.
//
//     clsUnfinishedWrite::RemoveLeftovers(records, target);
//     ... make the temporary file ...
//     clsUnfinishedWrite record(records, target, temp, fd);
//     ... write, rename it over the target ...   // the record goes with the object

#include "UniqueFd.h"

#include <QString>

class clsUnfinishedWrite {
public:
    // Records `temp`, the file open as `fd`, as written for `target`. Where
    // the folder takes no record nothing is recorded, and the write goes on.
    clsUnfinishedWrite(const QString& records, const QString& target, const QString& temp, int fd);
    ~clsUnfinishedWrite(); // the record goes: the temporary file has gone or taken the target's name
    clsUnfinishedWrite(const clsUnfinishedWrite&) = delete;
    clsUnfinishedWrite& operator=(const clsUnfinishedWrite&) = delete;

    // The records' folder: in the user's data folder.
    static QString Folder();
    // Removes the temporary files that writes of `target` left when they
    // were killed, and their records.
    static void RemoveLeftovers(const QString& records, const QString& target);

private:
    QByteArray m_record;
    UniqueFd m_fd;
};
