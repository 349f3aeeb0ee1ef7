/*
 * Applies the format tokens of the template language, such as "%UCASE%", to the name that stands
 * before them, and removes the tokens. ApplyNameFormat does this for one token over a whole text:
 * GetWordBefore finds the word, a helper makes its new form, ReplaceAt puts it in place, and the
 * token is deleted on the scan's next stop. Formatted does the same for a single value and skips
 * the scan when the value holds no "%". Positions called p, ws or wordStart are 1-based, while
 * indices into strings are 0-based.
 */
#include "clsNameFormat.h"

#include "clsTokenScan.h"

#include <QChar>
#include <array>

namespace {
const QString kUCase = QStringLiteral("%UCASE%");
const QString kLCase = QStringLiteral("%LCASE%");
const QString kCapitalize = QStringLiteral("%CAPITALIZE%");
const QString kCaption = QStringLiteral("%CAPTION%");
const QString kBracket = QStringLiteral("%BRACKET%");
const QString kClean = QStringLiteral("%CLEAN%");
const QString kCompress = QStringLiteral("%COMPRESS_NAME%");

enum CharClass { ccDelimiter, ccPercent, ccWord };

// ASCII as the template language has always read it; beyond ASCII every
// letter and digit belongs to a word, so "Größe" is one word.
CharClass ClassOf(char32_t c) {
    if (c == 37)
        return ccPercent;
    if (c < 128) {
        if (c == 0 || c == 9 || c == 10 || c == 13)
            return ccDelimiter;
        if ((c >= 32 && c <= 36) || (c >= 38 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || c > 123)
            return ccDelimiter;
        // What the ranges above leave over counts as a word character: besides letters and digits
        // that is "_" (95), the backquote (96), "{" (123) and the remaining control characters.
        // "@" (64) is a delimiter, which is why ApplyNameFormat looks for it separately.
        return ccWord;
    }
    return QChar::isLetterOrNumber(c) ? ccWord : ccDelimiter;
}

// Characters that "%CLEAN%" and "%COMPRESS_NAME%" change (printable ASCII).
bool CleanChanges(QChar c) {
    // "-" (45) and "_" (95) are left out, so "%CLEAN%" keeps both; CompressChanges adds the "-".
    // "%" (37) lies in the first range and is changed too.
    const ushort u = c.unicode();
    return (u >= 32 && u <= 44) || u == 46 || u == 47 || (u >= 58 && u <= 64) || (u >= 91 && u <= 94) || u == 96 ||
           (u >= 123 && u <= 126);
}
bool CompressChanges(QChar c) { return CleanChanges(c) || c.unicode() == 45; }

// Upper-cases the character at i, a surrogate pair as the one letter it is;
// returns the index after it.
qsizetype UpperAt(QString& s, qsizetype i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(s[i], s[i + 1]));
        if (QChar::requiresSurrogates(u)) {
            s[i] = QChar(QChar::highSurrogate(u));
            s[i + 1] = QChar(QChar::lowSurrogate(u));
            return i + 2;
        }
        // The upper-case letter fits in one unit, so the string gets shorter by one and the next
        // index is i + 1, not i + 2.
        s.replace(i, 2, QChar(char16_t(u)));
        return i + 1;
    }
    // This maps one character to one character, so "ß" stays, whereas QString's toUpper() used for
    // "%UCASE%" turns it into "SS".
    s[i] = s[i].toUpper();
    return i + 1;
}

QString UpperFirst(QString s) {
    if (!s.isEmpty())
        UpperAt(s, 0);
    return s;
}

// Takes off U+0020 only; tabs and line breaks stay, unlike with QString::trimmed().
QString TrimBlanks(QStringView s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a).toString();
}

// Underscores become blanks before the trim, so those at the ends vanish and those inside part the
// words: "@first_name_" becomes "@first name", then "first name", then "First Name".
QString Caption(const QString& w) {
    QString t = w;
    t.replace(u'_', u' ');
    t = TrimBlanks(t);
    t.remove(u'@');
    t = UpperFirst(t);
    for (qsizetype i = 1; i < t.size();)
        i = t[i - 1] == u' ' ? UpperAt(t, i) : i + 1;
    return t;
}
// The formats that take the whole text before them.
QString WholeTextFormat(const QString& w, const QString& token) {
    // A token that is none of the three gives the text back unchanged. "1st name?" becomes
    // "X1st_name-" with "%CLEAN%", and "order-line no" becomes "OrderLineNo" with
    // "%COMPRESS_NAME%". Brackets are added only when the text holds a blank.
    QString f = w;
    if (token == kBracket) {
        if (w.contains(u' '))
            f = u'[' + w + u']';
    } else if (token == kClean) {
        for (QChar& c : f)
            if (CleanChanges(c))
                c = c == u'?' ? u'-' : u'_';
        clsNameFormat::FixLeadingDigit(f);
    } else if (token == kCompress) {
        for (QChar& c : f)
            if (CompressChanges(c))
                c = u'_';
        f = clsNameFormat::CompressUnderscores(f);
        clsNameFormat::FixLeadingDigit(f);
        f = UpperFirst(f);
    }
    return f;
}
} // namespace

bool clsNameFormat::IsWordChar(char32_t c) { return ClassOf(c) == ccWord; }

bool clsNameFormat::IsFormatToken(QStringView w) {
    return w == kUCase || w == kLCase || w == kBracket || w == kClean || w == kCompress || w == kCapitalize ||
           w == kCaption;
}

const QString& clsNameFormat::FormatToken(ValueFormat f) {
    static const QString none;
    switch (f) {
    case fmtCompress: return kCompress;
    case fmtBracket: return kBracket;
    case fmtClean: return kClean;
    default: return none;
    }
}

// The comparison minds letter case, and a position at or past the end gives fmtNone.
clsNameFormat::ValueFormat clsNameFormat::FormatAt(QStringView text, qsizetype at) {
    const QStringView rest = text.mid(std::min(at, text.size()));
    if (rest.isEmpty() || rest.front() != u'%')
        return fmtNone;   // every format is a token
    for (ValueFormat f : {fmtCompress, fmtBracket, fmtClean})
        if (rest.startsWith(FormatToken(f)))
            return f;
    return fmtNone;
}

QString clsNameFormat::Formatted(const QString& value, ValueFormat f) {
    if (f == fmtNone)
        return value;
    // Without a "%" the value can neither hold a format token nor form one with the token added
    // after it, so the result is known without a scan.
    if (!value.contains(u'%')) {
        // The token's one occurrence follows the value, and the whole value is its word.
        if (TrimBlanks(value).isEmpty())
            return value;
        // A value of blanks alone returned above because GetWordBefore finds no word in it, and
        // ApplyNameFormat would then only drop the token.
        return WholeTextFormat(value, FormatToken(f));
    }
    QString t = value + FormatToken(f);
    ApplyNameFormat(t, FormatToken(f));
    return t;
}

// Walks back from p - 1 over anything that is no word character, then through the word to the
// delimiter or "%" before it. What was passed first stays part of the result, apart from blanks:
// "a, foo) " with p = 9 gives "foo)" and wordStart 4. With no word character at all, start stays 0
// and the whole range, trimmed, is the result.
QString clsNameFormat::GetWordBefore(QStringView text, qsizetype& wordStart, qsizetype p, bool* reachedStart) {
    const qsizetype end = std::min(p - 1, text.size());   // characters 1 .. end are looked at
    qsizetype start = 0;                                  // 0-based start of the range
    bool inWord = false;
    qsizetype i = end - 1;
    while (i >= 0) {
        char32_t c = text[i].unicode();
        qsizetype at = i;
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            c = QChar::surrogateToUcs4(text[i - 1], text[i]);
            at = i - 1;
        }
        const CharClass cc = ClassOf(c);
        if (!inWord) {
            if (cc == ccWord)
                inWord = true;
        } else if (cc == ccDelimiter) {
            // For a surrogate pair i is its second half, so the word starts after the whole pair.
            start = i + 1;
            break;
        } else if (cc == ccPercent) {
            // The "%" belongs to the word, so that a format token comes back whole: "x%UCASE%"
            // with p = 9 gives "%UCASE%" and wordStart 2.
            start = i;
            break;
        }
        i = at - 1;
    }
    // True when no delimiter or "%" stopped the walk, so the result rests on the text right from
    // its start.
    if (reachedStart)
        *reachedStart = i < 0;
    qsizetype a = start, b = end;
    while (a < b && text[a] == u' ')
        ++a;
    while (b > a && text[b - 1] == u' ')
        --b;
    if (a >= b) {
        wordStart = 0;
        return {};
    }
    wordStart = a + 1;
    return text.mid(a, b - a).toString();
}

// Only the length of `find` counts; the characters replaced are not compared with it. A p below 1
// means the start, one past the end appends, and a length too long is cut to what is left.
void clsNameFormat::ReplaceAt(QString& text, QStringView find, const QString& replacement, qsizetype p) {
    const qsizetype at = std::min(std::max<qsizetype>(p - 1, 0), text.size());
    text.replace(at, std::min(find.size(), text.size() - at), replacement);
}

QString clsNameFormat::ReplaceAll(const QString& text, const QString& find, const QString& replacement) {
    // An empty `find` would never move `from` forward.
    if (find.isEmpty())
        return text;
    QString out;
    qsizetype from = 0, at;
    while ((at = clsTokenScan::FindCI(text, from, find)) >= 0) {
        out += QStringView(text).mid(from, at - from);
        out += replacement;
        // The search goes on behind the match in the source text, so a replacement that holds
        // `find` itself cannot loop.
        from = at + find.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString clsNameFormat::CompressUnderscores(const QString& text) {
    if (text.isEmpty())
        return text;
    // Removing the leftmost "_" again and again, each time upper-casing what
    // followed it, is one walk that upper-cases every character after a "_".
    QString out;
    out.reserve(text.size());
    // Starts as true, so the first letter is upper-cased as well: "order__line_no" gives
    // "OrderLineNo".
    bool upper = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_') {
            upper = true;
            continue;
        }
        const qsizetype at = out.size();
        out += text[i];
        // Both halves must be in `out` before UpperAt looks at them, or it would treat the first
        // half as a character of its own.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            out += text[++i];
        if (upper)
            UpperAt(out, at);
        upper = false;
    }
    return out;
}

void clsNameFormat::FixLeadingDigit(QString& text) {
    if (!text.isEmpty() && text[0] >= u'0' && text[0] <= u'9')
        text.prepend(u'X');
}

bool clsNameFormat::ApplyNameFormat(QString& text, const QString& token, QString* buffer,
                                    bool (*isToken)(QStringView)) {
    if (token.isEmpty())
        return false;
    bool formedNearPercent = false;
    clsTokenScan scan(text, token, buffer);
    scan.setTokenTest(isToken);
    bool formatted = false;   // the current first occurrence has had its word formatted
    while (scan.Next()) {
        if (formatted) {
            scan.Delete();
            formatted = false;
            continue;
        }
        QString& out = scan.Out();
        const QStringView before = QStringView(out).left(scan.At());
        qsizetype p = scan.At() + 1, ws = 0;
        QString w;
        // Steps back over other format tokens still waiting between the name and this one. For
        // "name%LCASE%" before the token, the first round gives "%LCASE%" with ws = 5, and the
        // second, with p = 5, gives "name". Each round lowers p, so the loop ends.
        for (;;) {
            w = GetWordBefore(before, ws, p);
            if (ws > 1 && before[ws - 2] == u'@') {
                w.prepend(u'@');
                --ws;
            }
            if (!IsFormatToken(w))
                break;
            p = ws;
        }
        if (!w.isEmpty()) {
            QString f;
            if (token == kUCase) {
                f = w.toUpper();
            } else if (token == kLCase) {
                f = w.toLower();
            } else if (token == kCapitalize) {
                f = UpperFirst(w);
            } else if (token == kCaption) {
                f = Caption(w);
            } else if (token == kBracket || token == kClean || token == kCompress) {
                // These three take everything before the token; the word found above only tells
                // that there is something to format. "Order Date%BRACKET%" therefore gives "[Order
                // Date]", not a change to "Date" alone.
                w = before.toString();
                ws = 1;
                f = WholeTextFormat(w, token);
            } else {
                f = w;
            }
            if (f != w) {
                // Only a "%" in the word, or an "@" that "%CAPTION%" takes out, lets the change spell a token.
                formedNearPercent = formedNearPercent || w.contains(u'%') || f.contains(u'%') ||
                                    (token == kCaption && w.contains(u'@'));
                // This edits the string that `before` looks into, so `before` must not be used
                // from here on; w and f are copies.
                ReplaceAt(out, w, f, ws);
                scan.Changed(ws - 1);
            }
        }
        // The first occurrence, wherever the change left it, is deleted next.
        formatted = true;
        scan.Changed(scan.At());
    }
    // The old string is moved into `buffer` rather than freed, which leaves its storage with the
    // caller.
    QString old = std::exchange(text, scan.Finish());
    if (buffer)
        *buffer = std::move(old);
    return formedNearPercent || scan.JoinedNearPercent();
}
