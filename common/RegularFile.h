#pragma once
// Files the program reads or appends to must be plain files. A FIFO, a device
// or a file of /proc named in their place would block an open or a read, or
// never end; these are checked without blocking and refused by name.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace RegularFile {

// The description of a refusal: "The file <path> is not a regular file."
QString NotRegularMessage(const QString& path);

// True when nothing is at the path, or a regular file (through links). Never blocks.
bool IsRegularOrAbsent(const QString& path);

// Opens a regular file with the open(2) flags given (O_NONBLOCK and O_CLOEXEC
// are added for the open itself, then O_NONBLOCK is taken off again). Returns
// the descriptor, or -1 with errno set (EINVAL for a file that is not regular).
int Open(const QString& path, int flags, int mode = 0666);

// Reads a whole regular file of at most maxBytes. Raises 53 when it is
// missing, 70 when it cannot be opened or is not a regular file, and 7 when
// it is larger than maxBytes, whatever its size says: reading stops there.
QByteArray ReadAll(const QString& path, qint64 maxBytes);

} // namespace RegularFile
