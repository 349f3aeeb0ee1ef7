#pragma once
// The record of a temporary file that the safe writer (clsSafeFile) has under
// a name of its own beside the file it replaces, for as long as it has it. A
// writer that is killed leaves that file; the record says, in the data folder,
// which file it was, so that the next write of the same target removes it,
// and nothing but it. The file is known by what it keeps across an unmount
// and a mount: its name, its size and its modification time, never its inode
// (a FAT disk numbers its files anew at each mount). The writer brings the
// record up to date around each write, so that a kill at any point leaves a
// record that describes the file; a file under that name whose size or time
// the record does not give is not the one recorded, and stays.
//
// The writer locks its record before anyone can read it: the record is
// written and locked under a draft name that no reader takes for a record,
// then linked in under its own. The system drops the lock when the process
// ends, however it ends: a record that is locked belongs to a write still
// under way, and is left alone.
//
//     clsUnfinishedWrite::RemoveLeftovers(records, target);
//     ... make the temporary file ...
//     clsUnfinishedWrite record(records, target, temp, fd);
//     record.Writing(n); ... write n bytes ...; record.Written();
//     ... rename it over the target ...   // the record goes with the object

#include "UniqueFd.h"

#include <QString>

class clsUnfinishedWrite {
public:
    // Records `temp`, the file open as `fd` (which must stay open while the
    // object lives), as written for `target`. Where the folder takes no
    // record nothing is recorded, and the write goes on.
    clsUnfinishedWrite(const QString& records, const QString& target, const QString& temp, int fd);
    ~clsUnfinishedWrite(); // the record goes: the temporary file has gone or taken the target's name
    clsUnfinishedWrite(const clsUnfinishedWrite&) = delete;
    clsUnfinishedWrite& operator=(const clsUnfinishedWrite&) = delete;

    // Around each write of the temporary file: up to `bytes` more are on
    // their way; then the file stands as it is now.
    void Writing(qint64 bytes);
    void Written();

    // The records' folder: in the user's data folder.
    static QString Folder();
    // Removes the temporary files that writes of `target` left when they
    // were killed, and their records.
    static void RemoveLeftovers(const QString& records, const QString& target);

    // For tests: called between a draft record's creation and its lock, the
    // moment where another writer's clean-up may come.
    static void SetBeforeLock(void (*hook)());

private:
    struct State {
        qint64 size = 0;
        qint64 seconds = 0; // modification time
        qint64 nanoseconds = 0;
        qint64 pending = 0; // bytes on their way
    };
    static bool Read(int fd, State& state);
    void Store();

    QByteArray m_record;
    UniqueFd m_fd;
    int m_file = -1; // the temporary file, held by the writer
    State m_state;
};
