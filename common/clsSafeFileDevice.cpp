#include "clsSafeFileDevice.h"

#include "Err.h"
#include "clsPulse.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr qsizetype kBuffer = 256 * 1024;
} // namespace

clsSafeFileDevice::clsSafeFileDevice(const QString& path) : m_path(path), m_file(path) {
    m_buffer.reserve(kBuffer);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

clsSafeFileDevice::~clsSafeFileDevice() = default;

QString clsSafeFileDevice::ErrorText() const {
    return clsSafeFile::CannotWrite(m_path, QString::fromLocal8Bit(std::strerror(m_error)));
}

void clsSafeFileDevice::Abandon() {
    if (m_error == 0)
        m_error = ECANCELED;
    m_buffer.clear();
}

bool clsSafeFileDevice::Drain() {
    if (m_error != 0)
        return false;
    if (!m_buffer.isEmpty() && !m_file.TryWrite(m_buffer.constData(), m_buffer.size())) {
        m_error = errno != 0 ? errno : EIO;
        setErrorString(ErrorText());
    }
    m_buffer.resize(0);   // keeps its room
    return m_error == 0;
}

qint64 clsSafeFileDevice::readData(char*, qint64) { return -1; }

qint64 clsSafeFileDevice::writeData(const char* data, qint64 size) {
    // After a failure the rest would land at the wrong place, if at all.
    if (m_error != 0)
        return -1;
    m_buffer.append(data, qsizetype(size));
    if (m_buffer.size() >= kBuffer && !Drain())
        return -1;
    return size;
}

void clsSafeFileDevice::Commit() {
    if (!Drain())
        Raise(ErrNo::PathFileAccess, ErrorText());
    QIODevice::close();
    // Syncing a big file to disk takes its time: the window is served
    // meanwhile. The sync and the rename cannot stop half way, so no stop is
    // offered while they run; a close asked for meanwhile waits for them,
    // and a file that took its name is saved.
    const clsPulse::Unstoppable lastStep;
    clsPulse::RunAside([this] { m_file.Commit(); });
}
