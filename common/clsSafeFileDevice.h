#pragma once
// A safe file (clsSafeFile) as a QIODevice, for writers that take a device
// and say nothing of the writes that fail (Qt's PDF writer). The writes go to
// the temporary file a buffer at a time (the writer writes a few bytes at a
// time) and are checked; the first that fails is kept, every later one fails
// at once, and Commit raises it: the file takes its name only once every byte
// has landed, been synced and closed.
//
//     clsSafeFileDevice out(path);
//     QPdfWriter pdf(&out);
//     ... paint ...
//     out.Commit();   // raises 75: "The file <path> cannot be written: <reason>"

#include "clsSafeFile.h"

#include <QIODevice>

class clsSafeFileDevice : public QIODevice {
public:
    // Opened for writing; raises as clsSafeFile does.
    explicit clsSafeFileDevice(const QString& path);
    ~clsSafeFileDevice() override;

    // The system's error number of the first write that failed; 0 while
    // every byte written to the file so far landed (what the buffer holds
    // is written when it fills, and at Commit).
    int Error() const { return m_error; }
    // "The file <path> cannot be written: <reason>" for that failure.
    QString ErrorText() const;
    // Every later write fails at once: the document is given up, and nothing
    // takes the name.
    void Abandon();
    // The file takes its name; raises 75 when a write failed, or when the
    // sync, the close or the rename does, and nothing else: the sync and the
    // rename run to their end while the window is served (clsPulse), a close
    // or a stop asked for meanwhile waiting for them.
    void Commit();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Writes out what the buffer holds; false once a write has failed.
    bool Drain();

    QString m_path;
    clsSafeFile m_file;
    QByteArray m_buffer;
    int m_error = 0;
};
