#pragma once
// Disk faults that bind root as well as any other user, for the tests of
// failed saves: a full disk (a small tmpfs mounted on a folder) and a
// read-only file or folder (as root, the immutable attribute, or else a
// read-only bind mount; as anyone else, the permission bits). The file-size
// limit is in FileSizeLimit.h. Where this machine allows neither way, Why()
// says so and the test skips.

#include <QString>
#include <sys/stat.h>

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` on `folder`, which is made when missing.
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    QString Why() const { return m_why; }
    // Fills what is left of it with one file of that name, so that nothing
    // more goes in.
    void Fill(const QString& name) const;

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};

class ReadOnly {
public:
    // Makes the file or folder read-only until the object goes.
    explicit ReadOnly(const QString& path);
    ~ReadOnly();
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    bool Holds() const { return m_how != How::None; }
    QString Why() const { return m_why; }

private:
    enum class How { None, Mode, Immutable, BindMount };
    QString m_path;
    How m_how = How::None;
    mode_t m_mode = 0;
    QString m_why;
};
