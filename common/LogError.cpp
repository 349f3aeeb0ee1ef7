#include "LogError.h"

#include "AppPaths.h"
#include "Err.h"
#include "MsgBox.h"
#include "RegularFile.h"
#include "UniqueFd.h"
#include "clsSafeFile.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString FormatLogStamp(const QDateTime& when) {
    const QTime t = when.time();
    int hour = t.hour() % 12;
    if (hour == 0)
        hour = 12;
    return QStringLiteral("%1/%2/%3 %4:%5:%6%7")
        .arg(when.date().month(), 2, 10, QLatin1Char('0'))
        .arg(when.date().day(), 2, 10, QLatin1Char('0'))
        .arg(when.date().year(), 4, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p'));
}

QString FormatLogRecord(const QDateTime& when, const QString& procName, const QString& message) {
    // A quote inside the name or the message is written as it is: the record
    // is the failure's own words between two quotes, never escaped.
    return u'"' + FormatLogStamp(when) + u' ' + procName + QStringLiteral(" - ") + message + QStringLiteral("\"\r\n");
}

void LogError(const QString& procName) {
    const CurrentErr e = CurrentError();
    // Work ended by a close asked for meanwhile: no failure to tell of.
    if (e.Number == ErrNo::UserInterrupt)
        return;
    const QString message = QString::number(e.Number) + u'-' + e.Description + QStringLiteral("\r\n");
    MsgBox(message, vbCritical | vbOKOnly);
    const QByteArray record = FormatLogRecord(QDateTime::currentDateTime(), procName, message).toUtf8();
    // Opened without blocking and only as a regular file: a FIFO in the
    // log's place would hold the program at its first error.
    // Never through a link either: the record would land in another file.
    UniqueFd fd(RegularFile::OpenOwn(AppPaths::ErrorLogPath(), O_WRONLY | O_APPEND | O_CREAT));
    if (fd) {
        struct stat before {};
        const bool sized = ::fstat(fd.get(), &before) == 0;
        const bool written = clsSafeFile::WriteAll(fd.get(), record.constData(), record.size());
        // A record cut short (a full disk, a size limit) is taken off
        // again: the log holds whole records only.
        if (!written && sized) {
            const int cut = ::ftruncate(fd.get(), before.st_size);
            Q_UNUSED(cut);
        }
        if (written)
            return;
    }
    // A log that cannot be written (a read-only or missing data folder, a full
    // disk) still leaves the record on standard error.
    std::fputs(record.constData(), stderr);
    std::fflush(stderr);
}
