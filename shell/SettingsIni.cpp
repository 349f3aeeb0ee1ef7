#include "SettingsIni.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <map>
#include <vector>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A hexadecimal digit's value; -1 for any other character.
int HexValue(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The next line of the file from pos: a line ends at a line break or at a ";"
// outside quotes; a "\" carries the character after it, a break included, and
// a line starting with ";" is a comment, passed over. equals is the first "="
// outside quotes, or -1. False at the end of the data.
bool NextLine(QByteArrayView data, qsizetype& pos, qsizetype& start, qsizetype& length, qsizetype& equals) {
    const qsizetype size = data.size();
    bool inQuotes = false;
    equals = -1;
    start = pos;
    while (start < size && IsSpace(data[start]))
        ++start;
    qsizetype i = start;
    bool ended = false;
    while (i < size && !ended) {
        const char ch = data[i++];
        switch (ch) {
        case '=':
            if (!inQuotes && equals == -1)
                equals = i - 1;
            break;
        case '\n':
        case '\r':
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
            break;
        case '\\':
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
            break;
        case '"':
            inQuotes = !inQuotes;
            break;
        case ';':
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && IsSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
            break;
        default: break;
        }
    }
    pos = i;
    length = i - start;
    return length > 0;
}

// Bytes that are not UTF-8 are kept as they were: each such byte reads as
// the code unit 0xDC00 + the byte, half of a surrogate pair that no UTF-8
// text gives, and is written back as the byte.
constexpr char16_t kKeptByte = 0xDC00;

// The length of the UTF-8 sequence at data[i], 0 when it is none (an
// overlong form, half a surrogate pair, beyond U+10FFFF, or cut short).
int Utf8Length(QByteArrayView data, qsizetype i) {
    const auto at = [&](qsizetype k) { return k < data.size() ? uchar(data[k]) : uchar(0); };
    const auto tail = [&](qsizetype k) { return (at(k) & 0xC0) == 0x80; };
    const uchar b = at(i);
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return tail(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const uchar lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return at(i + 1) >= lo && at(i + 1) <= hi && tail(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const uchar lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return at(i + 1) >= lo && at(i + 1) <= hi && tail(i + 2) && tail(i + 3) ? 4 : 0;
    }
    return 0;
}

// The text of UTF-8 bytes, each byte that is not UTF-8 kept (kKeptByte).
QString DecodeKeepingBytes(QByteArrayView bytes) {
    QString out;
    qsizetype run = 0, i = 0;
    while (i < bytes.size()) {
        const int n = Utf8Length(bytes, i);
        if (n > 0) {
            i += n;
            continue;
        }
        out += QString::fromUtf8(bytes.sliced(run, i - run));
        out += QChar(char16_t(kKeptByte + uchar(bytes[i])));
        run = ++i;
    }
    if (run == 0)
        return QString::fromUtf8(bytes);
    out += QString::fromUtf8(bytes.sliced(run));
    return out;
}

bool IsKeptByte(char16_t c) { return c >= kKeptByte + 0x80 && c <= kKeptByte + 0xFF; }

// How many code units from text[i] on are kept bytes (halves of a pair alone,
// of the kept range) that go back to the file as the bytes they were: 0 when
// text[i] is none, or when those bytes would read as another text.
qsizetype KeptBytesAt(QStringView text, qsizetype i) {
    qsizetype end = i;
    while (end < text.size() && IsKeptByte(text[end].unicode()) && !(end > 0 && text[end - 1].isHighSurrogate()))
        ++end;
    if (end == i)
        return 0;
    QByteArray bytes;
    for (qsizetype k = i; k < end; ++k)
        bytes += char(text[k].unicode() - kKeptByte);
    return DecodeKeepingBytes(bytes) == text.sliced(i, end - i) ? end - i : 0;
}

// Half of a surrogate pair without its other half.
bool LoneSurrogate(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
}

// A section's or key's name: "\" is "/", "%XX" and "%UXXXX" a character.
QString UnescapedName(QByteArrayView raw) {
    const QString decoded = DecodeKeepingBytes(raw);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const QChar ch = decoded[i];
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == size - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits > size ? 0 : QStringView(decoded).sliced(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

void ChopTrailingBlanks(QString& text, qsizetype limit) {
    qsizetype n = text.size();
    while (n > limit && (text[n - 1] == u' ' || text[n - 1] == u'\t'))
        --n;
    text.truncate(n);
}

// The value's text, or its list's items when it has an unquoted comma.
// Leading blanks and unquoted trailing ones are dropped; escapes are
// C's, "\x" and octal numbers of any length, a line break after "\" dropped.
bool Unescape(QByteArrayView raw, QString& text, QStringList& list) {
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                           {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const qsizetype size = raw.size();
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    bool skipBlanks = true;
    qsizetype chopLimit = 0;
    while (true) {
        if (skipBlanks) {
            while (i < size && (raw[i] == ' ' || raw[i] == '\t'))
                ++i;
            skipBlanks = false;
            chopLimit = text.size();
        }
        if (i >= size) {
            if (!quoted)
                ChopTrailingBlanks(text, chopLimit);
            break;
        }
        const char ch = raw[i];
        if (ch == '\\') {
            ++i;
            if (i >= size)
                break;
            const char code = raw[i++];
            bool simple = false;
            for (const auto& e : kEscapes)
                if (code == e[0]) {
                    text += QLatin1Char(e[1]);
                    simple = true;
                    break;
                }
            if (!simple) {
                if (code == 'x' && i < size && HexValue(uchar(raw[i])) >= 0) {
                    char16_t value = 0;
                    while (i < size && HexValue(uchar(raw[i])) >= 0)
                        value = char16_t((value << 4) + HexValue(uchar(raw[i++])));
                    text += QChar(value);
                } else if (code >= '0' && code <= '7') {
                    char16_t value = char16_t(code - '0');
                    while (i < size && raw[i] >= '0' && raw[i] <= '7')
                        value = char16_t((value << 3) + (raw[i++] - '0'));
                    text += QChar(value);
                } else if (code == '\n' || code == '\r') {
                    if (i < size && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != code)
                        ++i;
                }
                // any other character after "\" is dropped with it
            }
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks = true;
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                ChopTrailingBlanks(text, chopLimit);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipBlanks = true;
        } else {
            qsizetype j = i + 1;
            while (j < size && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',')
                ++j;
            text += DecodeKeepingBytes(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (isList)
        list.append(text);
    return isList;
}

// What a text item reads as: "@@" is a leading "@", "@String(...)" and
// "@ByteArray(...)" hold texts; any other "@" form is a value of another type.
bool ItemText(const QString& item, QString& text) {
    if (!item.startsWith(u'@')) {
        text = item;
        return true;
    }
    if (item.endsWith(u')')) {
        if (item.startsWith(QLatin1String("@String("))) {
            text = item.sliced(8).chopped(1);
            return true;
        }
        if (item.startsWith(QLatin1String("@ByteArray("))) {
            text = QString::fromUtf8(QStringView(item).sliced(11).chopped(1).toLatin1());
            return true;
        }
        if (item == QLatin1String("@Invalid()"))
            return false;
        static const char* const kTyped[] = {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("};
        for (const char* typed : kTyped)
            if (item.startsWith(QLatin1String(typed)))
                return false;
    }
    text = item.startsWith(QLatin1String("@@")) ? item.sliced(1) : item;
    return true;
}

void AppendEscapedName(const QString& name, QByteArray& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t ch = name[i].unicode();
        if (const qsizetype kept = KeptBytesAt(name, i)) {
            for (const qsizetype end = i + kept; i < end; ++i)
                out += char(name[i].unicode() - kKeptByte);
            --i;
        } else if (ch == u'/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                   ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(ch >> shift) & 0xF];
        }
    }
}

// One text as an item of a value: "@@" before a leading "@", "@String(...)"
// around one holding a null; C escapes, "\x" for other control characters
// (and for a digit after a number's escape), UTF-8 for the rest; quotes
// around it when it holds ";", "," or "=" or starts or ends with a blank.
void AppendEscapedText(const QString& text, QByteArray& out) {
    QString item;
    if (text.contains(QChar(0)))
        item = QStringLiteral("@String(") + text + u')';
    else if (text.startsWith(u'@'))
        item = u'@' + text;
    else
        item = text;
    const qsizetype begin = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    for (qsizetype i = 0; i < item.size(); ++i) {
        const QChar qc = item[i];
        const char16_t ch = qc.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfDigit && HexValue(ch) >= 0) {
            out += "\\x" + QByteArray::number(uint(ch), 16);
            continue;
        }
        escapeNextIfDigit = false;
        // Bytes read that were not UTF-8 go back as they were; any other half
        // of a surrogate pair alone, which UTF-8 cannot hold, as its "\x".
        if (const qsizetype kept = KeptBytesAt(item, i)) {
            for (const qsizetype end = i + kept; i < end; ++i)
                out += char(item[i].unicode() - kKeptByte);
            --i;
            continue;
        }
        if (LoneSurrogate(item, i)) {
            out += "\\x" + QByteArray::number(uint(ch), 16);
            escapeNextIfDigit = true;
            continue;
        }
        switch (ch) {
        case 0:
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(uint(ch), 16);
                escapeNextIfDigit = true;
            } else {
                out += toUtf8(QStringView(&qc, 1));
            }
        }
    }
    if (needsQuotes || (begin < out.size() && (out[begin] == ' ' || out.back() == ' '))) {
        out.insert(begin, '"');
        out += '"';
    }
}

} // namespace

namespace SettingsIni {

QSettings::Format Format() {
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), &Read, &Write, Qt::CaseSensitive);
    return format;
}

bool ValueText(QByteArrayView raw, QString& text) {
    QString single;
    QStringList items;
    if (!Unescape(raw, single, items))
        return ItemText(single, text);
    // A list's item read as a text only when it starts with no "@" or with "@@".
    for (QString& item : items) {
        if (item.startsWith(u'@') && !item.startsWith(QLatin1String("@@")))
            return false;
        if (!ItemText(item, item))
            return false;
    }
    text = items.join(QStringLiteral(", "));
    return true;
}

bool Read(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray bytes = device.readAll();
    QByteArrayView data(bytes);
    if (data.startsWith("\xef\xbb\xbf"))
        data = data.sliced(3);
    QString section;
    qsizetype pos = 0, start = 0, length = 0, equals = -1;
    while (NextLine(data, pos, start, length, equals)) {
        const QByteArrayView line = data.sliced(start, length);
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            const QByteArrayView name = (close < 0 ? line.sliced(1) : line.sliced(1, close - 1)).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.sliced(1)) + u'/';
            else
                section = UnescapedName(name) + u'/';
            continue;
        }
        if (equals < 0)
            continue;
        const QString key = UnescapedName(data.sliced(start, equals - start).trimmed());
        if (key.isEmpty())
            continue;
        QString text;
        if (ValueText(data.sliced(equals + 1, start + length - equals - 1), text))
            map.insert(section + key, text);
        else
            map.remove(section + key);
    }
    return true;   // false would have QSettings write the file with none of what it held
}

bool Write(QIODevice& device, const QSettings::SettingsMap& map) {
    // Sections in order, the unnamed one first; a key's section is its part before the first "/".
    std::map<QString, std::vector<std::pair<QString, QByteArray>>> sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QVariant& v = it.value();
        QByteArray text;
        if (v.typeId() == QMetaType::QStringList) {
            const QStringList items = v.toStringList();
            for (qsizetype n = 0; n < items.size(); ++n) {
                if (n > 0)
                    text += ", ";
                AppendEscapedText(items[n], text);
            }
        } else if (v.canConvert<QString>()) {
            AppendEscapedText(v.toString(), text);
        } else {
            continue;   // no text: the program writes none such
        }
        const QString& key = it.key();
        const qsizetype slash = key.indexOf(u'/');
        sections[slash < 0 ? QString() : key.left(slash)].emplace_back(slash < 0 ? key : key.sliced(slash + 1), text);
    }
    QByteArray out;
    bool first = true;
    for (const auto& [name, keys] : sections) {
        if (!first)
            out += '\n';
        first = false;
        QByteArray header;
        AppendEscapedName(name, header);
        if (header.isEmpty())
            out += "[General]\n";
        else if (header.compare("general", Qt::CaseInsensitive) == 0)
            out += "[%" + header + "]\n";
        else
            out += '[' + header + "]\n";
        for (const auto& [key, text] : keys) {
            AppendEscapedName(key, out);
            out += '=';
            out += text;
            out += '\n';
        }
    }
    return device.write(out) == out.size();
}

} // namespace SettingsIni
