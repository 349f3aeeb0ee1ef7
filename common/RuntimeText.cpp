/*
 * Maps 1-based text positions onto QString's 0-based ones and turns text into numbers and truth
 * values. CLng for text parses and then hands over to CLng for doubles, so both share one rounding
 * and range check. CLng and CBool report bad input through Raise, while Val settles for the
 * longest start that parses.
 */
#include "RuntimeText.h"

#include "Err.h"

#include <QLocale>
#include <cmath>
#include <limits>

QString LTrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

bool IsBlank(const QString& s) {
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

qsizetype InStrCI(qsizetype start, const QString& s, const QString& find) {
    if (start < 1)
        start = 1;
    // One past the end is still a valid start, where only an empty `find` can match.
    if (start > s.size() + 1)
        return 0;
    const qsizetype at = s.indexOf(find, start - 1, Qt::CaseInsensitive);
    return at < 0 ? 0 : at + 1;
}

qsizetype InStr(qsizetype start, const QString& s, const QString& find) {
    if (start < 1)
        start = 1;
    if (start > s.size() + 1)
        return 0;
    const qsizetype at = s.indexOf(find, start - 1, Qt::CaseSensitive);
    return at < 0 ? 0 : at + 1;
}

// QString::left would return the whole text for a negative count, hence the test.
QString Left(const QString& s, qsizetype n) { return n <= 0 ? QString() : s.left(n); }
QString Right(const QString& s, qsizetype n) { return n <= 0 ? QString() : s.right(n); }
QString Mid(const QString& s, qsizetype start, qsizetype n) {
    if (start < 1)
        start = 1;
    // A negative count, the default, means up to the end.
    if (n < 0)
        return s.mid(start - 1);
    return s.mid(start - 1, n);
}

// Gathers what may belong to a number, then shortens it until it parses: "1 2.5e+x" gathers
// "12.5e+", which loses "+" and "e" and gives 12.5.
double Val(const QString& s) {
    QString digits;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        digits += s[i++];
    bool dot = false;
    bool exp = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u' ')
            continue;   // the runtime's Val skips blanks inside numbers
        // isDigit() also accepts digits of other scripts; the second test keeps ASCII ones only.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
        } else if (c == u'.' && !dot && !exp) {
            dot = true;
            // An exponent needs something before it, so "e5" stops here and gives 0.
            digits += c;
        } else if ((c == u'e' || c == u'E') && !exp && !digits.isEmpty()) {
            exp = true;
            digits += c;
            if (i + 1 < s.size() && (s[i + 1] == u'-' || s[i + 1] == u'+'))
                digits += s[++i];
        } else {
            break;
        }
    }
    bool ok = false;
    double d = digits.toDouble(&ok);
    while (!ok && !digits.isEmpty()) {   // a dangling "e" or sign
        digits.chop(1);
        d = digits.toDouble(&ok);
    }
    return ok ? d : 0.0;
}

qint32 CLng(double d) {
    // 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(d);   // default rounding mode: half to even
    // The rounded value is tested, before the cast, which is undefined out of range: 2147483647.4
    // passes, 2147483647.5 rounds up and overflows.
    if (std::isnan(r) || r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        Raise(ErrNo::Overflow);
    return static_cast<qint32>(r);
}

qint32 CLng(const QString& s) {
    const QString t = s.trimmed();
    bool ok = false;
    double d = t.toDouble(&ok);   // numbers are stored with "." whatever the locale
    // Tried second, so "1.234" is 1.234 even where "." groups thousands; "1,5" gets its chance
    // here under a decimal comma.
    if (!ok)
        d = QLocale::system().toDouble(t, &ok);
    if (!ok) {
        // True is -1 as a number, not 1.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return -1;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return 0;
        Raise(ErrNo::TypeMismatch);
    }
    return CLng(d);
}

// Unlike CLng, does not try the system locale, and does not round: "0.4" is true here but 0 there.
bool CBool(const QString& s) {
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        Raise(ErrNo::TypeMismatch);
    return d != 0.0;
}

QString CStr(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
