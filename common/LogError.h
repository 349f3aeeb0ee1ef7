#pragma once
// Reports the failure being handled: a critical message box, then one record
// appended to "error.log" in the data folder. Call it inside a catch block:
//
//     try { ... } catch (...) { LogError("SaveLib"); }
//
// Error 18, long work ended by a close asked for meanwhile, is no failure:
// it is neither shown nor logged.

#include <QDateTime>
#include <QString>

void LogError(const QString& procName);

// "mm/dd/yyyy hh:mm:ssa/p" on the 12-hour clock.
QString FormatLogStamp(const QDateTime& when);
// One record, CR LF included: the quoted stamp, name, " - " and message.
QString FormatLogRecord(const QDateTime& when, const QString& procName, const QString& message);
