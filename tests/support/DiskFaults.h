#pragma once
// Disk faults that bind root as well as any other user, for the tests of
// failed saves: a full disk (a small tmpfs mounted on a folder) and a
// read-only file or folder (as root, the immutable attribute, or else a
// read-only bind mount; as anyone else, the permission bits; or a read-only
// bind mount alone, where one can be made). The file-size
// limit is in FileSizeLimit.h. Where this machine allows neither way, Why()
// says so and the test skips (GTEST_SKIP: ctest reports it as not run).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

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
    // Any of the ways above, or a read-only mount alone (a read-only file system).
    enum class eWay { Any, Mount };
    // Makes the file or folder read-only until the object goes.
    explicit ReadOnly(const QString& path, eWay way = eWay::Any);
    ~ReadOnly();
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    bool Holds() const { return m_how != How::None; }
    QString Why() const { return m_why; }
    // What a write there meets, in the system's words: "Permission denied",
    // "Operation not permitted" (the immutable attribute) or "Read-only file
    // system".
    QString Reason() const;

private:
    enum class How { None, Mode, Immutable, BindMount };
    // False with errno set when none can be made.
    bool BindMountReadOnly(const QByteArray& native);
    QString m_path;
    How m_how = How::None;
    mode_t m_mode = 0;
    QString m_why;
};

// A disk that is full when a write comes, in one of two ways, as the
// parameter of a test that runs in both (INSTANTIATE_TEST_SUITE_P(...,
// testing::Values(eFullDisk::FileSizeLimit, eFullDisk::SmallDisk),
// FullDiskName)): a file-size limit on the process cuts a write short with
// "File too large", anywhere and for any user; a small file system that is
// filled says "No space left on device", where one can be mounted.
enum class eFullDisk { FileSizeLimit, SmallDisk };
std::string FullDiskName(const testing::TestParamInfo<eFullDisk>& info);

class FullDisk {
public:
    // Makes the folder: on a small disk, a tmpfs of `diskBytes` mounted on it.
    FullDisk(eFullDisk way, const QString& folder, qint64 diskBytes, rlim_t limitBytes);
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Empty when the disk can be made full here; else why not.
    QString Why() const { return m_disk ? m_disk->Why() : QString(); }
    // Runs `f` with the disk full: the small disk filled to the brim (the
    // filler goes afterwards), or the process under the file-size limit.
    void Run(const std::function<void()>& f);
    // The system's error of a write cut short, and its text.
    int Error() const;
    QString Reason() const;
    // What the folder holds, the filler left out.
    QStringList Entries() const;

private:
    eFullDisk m_way;
    QString m_folder;
    rlim_t m_limit;
    std::unique_ptr<SmallDisk> m_disk;
};
