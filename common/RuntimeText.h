#pragma once
// The text and number helpers of the original runtime that the system relies
// on, with the runtime's rules: positions are 1-based, Trim removes blanks only.

#include <QString>
#include <QtGlobal>

QString Trim(const QString& s);   // blanks (U+0020) only, both ends
QString LTrim(const QString& s);
QString RTrim(const QString& s);
bool IsBlank(const QString& s);   // empty or only blanks

// 1-based position of `find` in `s` from `start`, 0 when absent; letter case ignored.
qsizetype InStrCI(qsizetype start, const QString& s, const QString& find);
// The same, case counting.
qsizetype InStr(qsizetype start, const QString& s, const QString& find);

QString Left(const QString& s, qsizetype n);
QString Right(const QString& s, qsizetype n);
QString Mid(const QString& s, qsizetype start, qsizetype n = -1);   // 1-based start

// Leading number of a text, blanks skipped, 0 when there is none ("12ab" -> 12).
double Val(const QString& s);
// Conversion to a 32-bit integer, rounding half to even; error 13 when the text
// is no number, error 6 (overflow) outside the range.
qint32 CLng(const QString& s);
qint32 CLng(double d);
// "True"/"False" (any case) and numbers (0 is False); error 13 otherwise.
bool CBool(const QString& s);
QString CStr(bool b);   // "True" / "False"
