#pragma once
// Files the program reads or appends to must be plain files. A FIFO, a device
// or a file of /proc named in their place would block an open or a read, or
// never end; these are checked without blocking and refused by name.

#include "UniqueFd.h"

#include <QString>
#include <QtGlobal>

namespace RegularFile {

// The description of a refusal: "The file <path> is not a regular file."
QString NotRegularMessage(const QString& path);

// True when nothing is at the path, or a regular file (through links). Never blocks.
bool IsRegularOrAbsent(const QString& path);
// True when something is at the path that leads to no regular file: a FIFO,
// a device, a folder, a socket, or a symbolic link to one of these or in a
// loop. A link to nothing is nothing there. Never blocks.
bool IsNotRegular(const QString& path);

// A file the program itself keeps (its error log, its toolbar layout) is
// written only when it is a regular file of its own: not a symbolic link, not
// one of several names of a file (a hard link), not a FIFO, device or folder.
// True when nothing is at the path or such a file is. Never blocks.
bool IsOwnFileOrAbsent(const QString& path);
// The description of a refusal: "The file <path> is a link or not a regular file."
QString NotOwnFileMessage(const QString& path);
// Opens such a file as Open does, without following a link; -1 with errno
// EINVAL for anything else at the path.
int OpenOwn(const QString& path, int flags, int mode = 0666);

// Opens a regular file with the open(2) flags given (O_NONBLOCK and O_CLOEXEC
// are added for the open itself, then O_NONBLOCK is taken off again). Returns
// the descriptor, or -1 with errno set (EINVAL for a file that is not regular).
int Open(const QString& path, int flags, int mode = 0666);

// A regular file read from start to end a piece at a time. Opening raises
// 53 when it is missing, 70 when it cannot be opened or is not a regular
// file, and 7 when its size says it is larger than maxBytes.
class Reader {
public:
    Reader(const QString& path, qint64 maxBytes);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads at most size bytes into data; 0 at the end. Raises 70 when the
    // read fails, and 7 once more than maxBytes have come, whatever the
    // file's size said: reading stops there.
    qsizetype Read(char* data, qsizetype size);
    // The size the file had when it was opened.
    qint64 Size() const { return m_size; }

private:
    [[noreturn]] void TooLarge() const;

    QString m_path;
    qint64 m_max = 0;
    qint64 m_size = 0;
    qint64 m_used = 0;
    UniqueFd m_fd;
};

} // namespace RegularFile
