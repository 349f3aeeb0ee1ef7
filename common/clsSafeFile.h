#pragma once
// A file replaced whole and safely: the new bytes go to a temporary file
// beside it, which takes the old file's place (synced, then renamed over it)
// only once every byte is written. A write that fails leaves the old file, or
// none, and raises 75 with a description that names the file and the
// system's reason ("No space left on device", "File too large", "Permission
// denied"), read from the failing call itself. What is not a regular file (a
// FIFO, a device, a folder) is never replaced: it is refused by name.
//
// Where the file system has them, the temporary file is an unnamed one
// (O_TMPFILE), linked in beside the file only when whole: a program killed
// while it writes leaves nothing under any name. Elsewhere it has a name of
// its own, "<name>.<random>", recorded while it is written
// (clsUnfinishedWrite); one that a killed program left is removed when the
// same file is written next.
//
//     clsSafeFile f(path);
//     f.Write(bytes);
//     f.Commit();

#include "UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <memory>

class clsUnfinishedWrite;

class clsSafeFile {
public:
    // Makes the temporary file. A path that is a link replaces the file the
    // link names (made when the link dangles). An existing file that may not
    // be written is refused, as a file its owner made read-only, and so is
    // anything there that is not a regular file.
    explicit clsSafeFile(const QString& path);
    ~clsSafeFile();
    clsSafeFile(const clsSafeFile&) = delete;
    clsSafeFile& operator=(const clsSafeFile&) = delete;

    void Write(const char* data, qsizetype size);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // As Write, for a writer that may not throw: false with errno set when a
    // byte did not land.
    bool TryWrite(const char* data, qsizetype size);
    void Commit();

    // The whole file at once.
    static void Save(const QString& path, const QByteArray& bytes);
    // Writes over the file itself, where its folder takes no new file; the
    // old bytes are put back when the write fails.
    static void SaveInPlace(const QString& path, const QByteArray& bytes);
    // True when a file in `folder` cannot be made (the folder refuses it).
    static bool FolderRefusesNewFiles(const QString& folder);
    // True when the file may be written (errno says why not).
    static bool MayWrite(const QString& file);
    // Why a clsSafeFile of that path would be refused, as the description it
    // would raise; empty when nothing there stands in the way. Looks only:
    // no file is made or removed.
    static QString Refusal(const QString& path);

    // Writes every byte to the descriptor, through short writes; false with
    // errno set when a write fails.
    static bool WriteAll(int fd, const char* data, qsizetype size);
    // The file's first `most` bytes (fewer where it ends before), through short reads.
    static QByteArray ReadAll(int fd, qsizetype most);

    // "The file <path> cannot be written: <reason>".
    static QString CannotWrite(const QString& path, const QString& reason);
    [[noreturn]] static void Fail(const QString& path, int error);

    // Whether the temporary file may be an unnamed one where the file system
    // has them (the default); off, every write takes the way of the file
    // systems that have none.
    static void AllowUnnamedFiles(bool allowed);

private:
    // A name of its own beside the file replaced.
    QString TempName() const;
    // The whole unnamed file, held open as `file`, takes the file's name.
    void LinkIn(int file);

    QString m_named;   // the path as the caller gave it, for the messages
    QString m_path;    // the file replaced
    QString m_records; // where the named temporary file is recorded
    QString m_temp;    // the temporary file's name while it has one
    std::unique_ptr<clsUnfinishedWrite> m_record;
    UniqueFd m_fd;
    bool m_unnamed = false;
};
