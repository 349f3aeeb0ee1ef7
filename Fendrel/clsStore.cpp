#include "clsStore.h"

#include "Err.h"
#include "RegularFile.h"
#include "clsPulse.h"
#include "clsSafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A plain comparison of UTF-16 code units for the hot paths: most names and
// values are short, and a call into the library for each costs more than
// comparing them here, eight bytes at a time.
bool Equal(QStringView a, QStringView b) {
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    if (n > 32)
        return std::memcmp(a.data(), b.data(), size_t(n) * sizeof(QChar)) == 0;
    const char16_t* p = a.utf16();
    const char16_t* q = b.utf16();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 x, y;
        std::memcpy(&x, p + i, sizeof x);
        std::memcpy(&y, q + i, sizeof y);
        if (x != y)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}
bool HasBackslash(QStringView s) {
    if (s.size() > 64)
        return s.indexOf(u'\\') >= 0;
    for (const QChar c : s)
        if (c == u'\\')
            return true;
    return false;
}

// Backslash escapes keep every value on one line and every name unambiguous.
// Every character an escape stands for is below this one, but for half a
// surrogate pair without its other half, which UTF-8 cannot hold: it is
// written as "\u" and its four hexadecimal digits.
constexpr char16_t kEscapedBelow = 0x60;
bool Escaped(char16_t c, QChar special) {
    return c < kEscapedBelow && (c == u'\\' || c == u'\r' || c == u'\n' || c == u'\t' || c == 0 ||
                                 c == special.unicode() || (special == u'=' && c == u'['));
}
// Whether none of the 16 characters at p can need an escape: none is a
// control character below 14, a backslash, `a` or `b` (the ending
// character and the one it brings), or half of a surrogate pair.
bool NoneEscaped16(const char16_t* p, char16_t a, char16_t b) {
#ifdef __SSE2__
    const __m128i below14 = _mm_set1_epi16(13), backslash = _mm_set1_epi16(u'\\'), ea = _mm_set1_epi16(short(a)),
                  eb = _mm_set1_epi16(short(b)), surrogate = _mm_set1_epi16(short(0xD800)),
                  surrogates = _mm_set1_epi16(0x7FF), zero = _mm_setzero_si128();
    __m128i any = zero;
    for (int k = 0; k < 16; k += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_subs_epu16(c, below14), zero));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(c, backslash));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(c, ea));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(c, eb));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(c, surrogate), surrogates), zero));
    }
    return _mm_movemask_epi8(any) == 0;
#else
    bool any = false;
    for (int k = 0; k < 16; ++k) {
        const char16_t c = p[k];
        any |= (c < 14) | (c == u'\\') | (c == a) | (c == b) | (char16_t(c - 0xD800) < 0x800);
    }
    return !any;
#endif
}
bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// The code unit at i of p (n long) is a surrogate without its pair.
bool LoneSurrogate(const char16_t* p, qsizetype n, qsizetype i) {
    const char16_t c = p[i];
    if (QChar::isHighSurrogate(c))
        return i + 1 >= n || !QChar::isLowSurrogate(p[i + 1]);
    return i == 0 || !QChar::isHighSurrogate(p[i - 1]);
}

// A file's text is made a piece at a time, and each piece given out as UTF-8
// once it holds this many characters: neither the text of a whole file nor
// that of a long value (a template's text) is ever held.
constexpr qsizetype kWritePiece = 1 << 15;

// Appends n characters to out; `full` is given out whenever they would take
// it past a piece, and empties it.
template <class Full> void AppendRun(QString& out, const QChar* p, qsizetype n, Full& full) {
    while (out.size() + n > kWritePiece) {
        qsizetype take = std::max<qsizetype>(kWritePiece - out.size(), 0);
        // Each piece is made UTF-8 on its own: a pair's two halves go together.
        if (take > 0 && p[take - 1].isHighSurrogate())
            --take;
        out.append(p, take);
        p += take;
        n -= take;
        full(out);
    }
    out.append(p, n);
}

// Appends the escaped s to out. The runs between escapes go over whole: a
// template's text holds a line break every few dozen characters.
template <class Full> void Escape(QString& out, const QString& s, QChar special, Full& full) {
    const char16_t* p = QStringView(s).utf16();
    const qsizetype n = s.size();
    const char16_t a = special.unicode(), b = special == u'=' ? u'[' : a;
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Most of a long value needs no escape: it is passed over 16 at a time.
        if ((i & 15) == 0 && n - i >= 16 && NoneEscaped16(p + i, a, b)) {
            i += 15;
            continue;
        }
        const char16_t c = p[i];
        if (c >= kEscapedBelow) {
            if (!IsSurrogate(c) || !LoneSurrogate(p, n, i))
                continue;
            AppendRun(out, s.constData() + run, i - run, full);
            run = i + 1;
            out += QLatin1String("\\u") + QString::number(c, 16).toUpper();
            continue;
        }
        if (!Escaped(c, special))
            continue;
        AppendRun(out, s.constData() + run, i - run, full);
        run = i + 1;
        switch (c) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case 0: out += QLatin1String("\\0"); break;
        default:
            // The section's closing "]", a key's "=", and a "[" that would
            // open a section at a key's start.
            out += u'\\';
            out += QChar(c);
        }
    }
    AppendRun(out, s.constData() + run, n - run, full);
}

// The character an escape's second character stands for, or -1 for an unknown escape.
int Unescaped(char16_t c) {
    switch (c) {
    case u'\\': return u'\\';
    case u'r': return u'\r';
    case u'n': return u'\n';
    case u't': return u'\t';
    case u'0': return 0;
    case u'=': case u']': case u'[': return c;
    default: return -1;
    }
}

// The escape that begins at s[i] (a backslash): the code unit it stands for
// and its length; false for an unknown or dangling one. "\u" takes four
// hexadecimal digits of half a surrogate pair, and nothing else.
bool EscapeAt(const QChar* s, qsizetype n, qsizetype i, char16_t& c, qsizetype& length) {
    if (i + 1 >= n)
        return false;
    if (s[i + 1] != u'u') {
        const int u = Unescaped(s[i + 1].unicode());
        c = char16_t(u);
        length = 2;
        return u >= 0;
    }
    if (i + 6 > n)
        return false;
    char16_t u = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t h = s[k].unicode();
        const int digit = h >= u'0' && h <= u'9'   ? h - u'0'
                          : h >= u'A' && h <= u'F' ? h - u'A' + 10
                          : h >= u'a' && h <= u'f' ? h - u'a' + 10
                                                   : -1;
        if (digit < 0)
            return false;
        u = char16_t(u << 4 | digit);
    }
    if (!IsSurrogate(u))
        return false;
    c = u;
    length = 6;
    return true;
}

// Undoes Escape on s[from, to); false on a dangling or unknown escape.
bool Unescape(QStringView s, qsizetype from, qsizetype to, QString& out) {
    const QStringView part = s.sliced(from, to - from);
    if (!HasBackslash(part)) {   // the common case: nothing to undo
        out = part.toString();
        return true;
    }
    out.clear();
    out.reserve(part.size());
    qsizetype length = 0;
    qsizetype run = 0;
    for (qsizetype i; (i = part.indexOf(u'\\', run)) >= 0; run = i + length) {
        out.append(part.data() + run, i - run);
        char16_t c;
        if (!EscapeAt(part.data(), part.size(), i, c, length))
            return false;
        out += QChar(c);
    }
    out.append(part.data() + run, part.size() - run);
    return true;
}

// Position of the first c in s that is not escaped, or -1.
qsizetype FindUnescaped(QStringView s, QChar c, qsizetype from = 0) {
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i] == u'\\')
            ++i;
        else if (s[i] == c)
            return i;
    }
    return -1;
}

[[noreturn]] void Damaged(const QString& file, int line) {
    Raise(ErrNo::InvalidFileFormat,
          QStringLiteral("The file %1 is damaged (line %2).").arg(QDir::toNativeSeparators(file)).arg(line));
}

// Whether c is a character that text holds: a code point of Unicode that is
// no control character, but for the tab, the line ends and the page break.
bool TextCharacter(char32_t c) {
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
}

// Whether the first bytes of a file read as text in UTF-16 (`width` 2) or
// UTF-32 (`width` 4) of one byte order, without a byte order mark. The zero
// bytes decide: in UTF-32 the top byte of every character is zero, and the
// characters below U+0100 of UTF-16 text (Latin letters, digits, blanks, line
// ends) have a zero byte on one side. So every unit must be a character text
// holds, and in UTF-16 more than half of them such a one. A text in one byte
// each never shows the pattern: there a unit is two or four bytes without a
// zero. Nor does a file with a NUL here and there.
bool ShowsWideText(QByteArrayView start, int width, bool bigEndian) {
    const qsizetype look = std::min<qsizetype>(start.size(), 64) / width * width;
    if (look < 2 * width)
        return false;
    const auto unitAt = [&](qsizetype i) {
        char32_t u = 0;
        for (int k = 0; k < width; ++k)
            u |= char32_t(uchar(start[i + k])) << (8 * (bigEndian ? width - 1 - k : k));
        return u;
    };
    qsizetype characters = 0, narrow = 0;
    for (qsizetype i = 0; i < look; i += width) {
        char32_t c = unitAt(i);
        if (width == 2 && c >= 0xD800 && c <= 0xDBFF) {   // the first half of a pair
            if (i + 2 >= look)
                break;   // the other half is past the bytes looked at
            const char32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (!TextCharacter(c))
            return false;
        ++characters;
        narrow += c < 0x100;
    }
    return width == 4 || narrow * 2 > characters;
}

// Why a file that does not begin with the signature holds no store, where
// its start tells: it is text in another Unicode form (a text editor's
// "Unicode"), with its byte order mark or without, or has a NUL in its first
// line, which no text has. "" for any other file, which loads no values.
QString ForeignReason(QByteArrayView start) {
    const auto begins = [&](const char* bom, qsizetype size) {
        return start.size() >= size && std::memcmp(start.data(), bom, size_t(size)) == 0;
    };
    const QString saveAs = QStringLiteral("is %1 text; save it as UTF-8");
    if (begins("\xFF\xFE\0\0", 4) || begins("\0\0\xFE\xFF", 4))
        return saveAs.arg(u"UTF-32");
    if (begins("\xFF\xFE", 2) || begins("\xFE\xFF", 2))
        return saveAs.arg(u"UTF-16");
    // A UTF-8 mark says the file is meant as UTF-8, whatever follows.
    if (!begins("\xEF\xBB\xBF", 3)) {
        if (ShowsWideText(start, 4, false) || ShowsWideText(start, 4, true))
            return saveAs.arg(u"UTF-32");
        if (ShowsWideText(start, 2, false) || ShowsWideText(start, 2, true))
            return saveAs.arg(u"UTF-16");
    }
    for (const char c : start) {
        if (c == '\n' || c == '\r')
            break;
        if (c == 0)
            return QStringLiteral("is not text (it holds a NUL byte)");
    }
    return QString();
}

// The first CR or LF of p (n long) at or after i, -1 when there is none: each
// ends a line, and a CR LF is one line end.
qsizetype LineEnd(const char16_t* p, qsizetype i, qsizetype n) {
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
        const __m128i ends = _mm_packs_epi16(_mm_or_si128(_mm_cmpeq_epi16(a, lf), _mm_cmpeq_epi16(a, cr)),
                                             _mm_or_si128(_mm_cmpeq_epi16(b, lf), _mm_cmpeq_epi16(b, cr)));
        const int mask = _mm_movemask_epi8(ends);
        if (mask)
            return i + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\n' || p[i] == u'\r')
            return i;
    return -1;
}

quint32 NameHash(QStringView name) { return static_cast<quint32>(qHash(name, QHashSeed::globalSeed())); }

// A key's number spread over a section's table.
quint32 KeyHash(quint32 key) {
    key ^= key >> 16;
    key *= 0x85ebca6bU;
    key ^= key >> 13;
    key *= 0xc2b2ae35U;
    key ^= key >> 16;
    return key;
}

} // namespace

void clsStore::Slots::Place(quint64 slot) {
    const size_t mask = m_slots.size() - 1;
    size_t i = static_cast<quint32>(slot >> 32) & mask;
    while (m_slots[i])
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

void clsStore::Slots::Add(quint32 hash, quint32 number) {
    // At most half full, so that a search ends after a few slots.
    if ((m_count + 1) * 2 > m_slots.size()) {
        std::vector<quint64> old(std::max<size_t>(16, m_slots.size() * 2), 0);
        old.swap(m_slots);
        for (const quint64 s : old)
            if (s)
                Place(s);
    }
    Place((quint64(hash) << 32) | (quint64(number) + 1));
    ++m_count;
}

quint32 clsStore::Values::FindName(QStringView name, quint32 hash) const {
    return nameSlots.Find(hash, [&](quint32 n) { return Equal(names[n], name); });
}

quint32 clsStore::Values::FindSection(QStringView name) const {
    if (sectionFound != kNone) {
        if (Equal(names[sectionFound], name))
            return sectionFound;
        const quint32 next = sectionFound < sections.size() ? sections[sectionFound].next : kNone;
        if (next != kNone && Equal(names[next], name))
            return sectionFound = next;
    }
    const quint32 found = FindName(name, NameHash(name));
    if (found != kNone)
        sectionFound = found;
    return found;
}

quint32 clsStore::Values::NameNumber(QStringView name, const QString* held) {
    const quint32 hash = NameHash(name);
    const quint32 found = FindName(name, hash);
    if (found != kNone)
        return found;
    names.push_back(held ? *held : name.toString());
    const auto n = static_cast<quint32>(names.size() - 1);
    nameSlots.Add(hash, n);
    return n;
}

namespace {
// A section of up to this many entries is searched along its list; a larger
// one gets a table.
constexpr quint32 kListedKeys = 24;
} // namespace

void clsStore::Values::BuildTable(const Section& sec) const {
    size_t size = 32;
    while (size * 3 < (size_t(sec.count) + 1) * 4)
        size *= 2;
    if (sec.table == kNone) {
        sec.table = static_cast<quint32>(tables.size());
        tables.emplace_back();
    }
    std::vector<quint32>& table = tables[sec.table];
    table.assign(size, 0);
    const size_t mask = size - 1;
    for (quint32 e = sec.first; e != kNone; e = entries[e].next) {
        if (entries[e].key & kShadowed)
            continue;
        size_t i = KeyHash(entries[e].key) & mask;
        while (table[i])
            i = (i + 1) & mask;
        table[i] = e + 1;
    }
}

quint32 clsStore::Values::FindEntry(quint32 section, quint32 key) const {
    if (section >= sections.size())
        return kNone;
    const Section& sec = sections[section];
    // The first entry of the key in the file's order is never shadowed.
    if (sec.count <= kListedKeys) {
        for (quint32 e = sec.first; e != kNone; e = entries[e].next)
            if ((entries[e].key & ~kShadowed) == key)
                return e;
        return kNone;
    }
    if (sec.table == kNone)
        BuildTable(sec);
    const std::vector<quint32>& table = tables[sec.table];
    const size_t mask = table.size() - 1;
    for (size_t i = KeyHash(key) & mask;; i = (i + 1) & mask) {
        const quint32 s = table[i];
        if (s == 0)
            return kNone;
        if (entries[s - 1].key == key)
            return s - 1;
    }
}

void clsStore::Values::Append(const Entry& e, bool shadowed) {
    const auto i = static_cast<quint32>(entries.size());
    entries.push_back({e.section, shadowed ? e.key | kShadowed : e.key, e.text, kNone});
    if (e.section >= sections.size())
        sections.resize(std::max<size_t>(e.section + 1, names.size()));
    Section& sec = sections[e.section];
    if (sec.last == kNone) {
        sec.first = i;
        if (lastSection < sections.size())
            sections[lastSection].next = e.section;
        lastSection = e.section;
    } else {
        entries[sec.last].next = i;
    }
    sec.last = i;
    ++sec.count;
    // A table once made is kept up; one that grows too full is made anew.
    if (sec.table != kNone && !shadowed) {
        std::vector<quint32>& table = tables[sec.table];
        if ((size_t(sec.count) + 1) * 4 > table.size() * 3) {
            BuildTable(sec);
        } else {
            const size_t mask = table.size() - 1;
            size_t slot = KeyHash(e.key) & mask;
            while (table[slot])
                slot = (slot + 1) & mask;
            table[slot] = i + 1;
        }
    }
}

quint32 clsStore::Values::TextNumber(QStringView text, quint32 guess, const QString* held, QString* owned) {
    if (guess < texts.size() && texts[guess].size() == text.size() && texts[guess].isNull() == text.isNull() &&
        Equal(texts[guess], text)) {
        ++uses[guess];
        return guess;
    }
    // Long texts are seldom met twice; the short ones are compared through a
    // table of the lately met, a text's slot given by its hash.
    constexpr qsizetype kShortText = 64;
    constexpr size_t kRecentTexts = 4096;
    quint64* seen = nullptr;
    quint32 hash = 0;
    if (text.size() <= kShortText) {
        if (recent.empty())
            recent.assign(kRecentTexts, 0);
        hash = NameHash(text);
        seen = &recent[hash & (kRecentTexts - 1)];
        if (*seen && quint32(*seen >> 32) == hash) {
            const quint32 n = quint32(*seen) - 1;
            if (texts[n].isNull() == text.isNull() && Equal(texts[n], text)) {
                ++uses[n];
                return n;
            }
        }
    }
    texts.push_back(owned ? std::move(*owned) : held ? *held : text.toString());
    uses.push_back(1);
    const auto n = static_cast<quint32>(texts.size() - 1);
    if (seen)
        *seen = quint64(hash) << 32 | (n + 1);
    return n;
}

void clsStore::Values::SetText(Entry& e, const QString& value) {
    // A text of this entry alone takes the value in place.
    if (uses[e.text] == 1) {
        texts[e.text] = value;
        return;
    }
    --uses[e.text];
    e.text = TextNumber(value, kNone, &value);
}

void clsStore::Values::Clear() { *this = Values(); }

qsizetype clsStore::Find(const QString& section, const QString& key) const {
    // The entry after the one found last, when it is what is asked for,
    // without a look into any table.
    const quint32 after = m_values.lastFound + 1;
    if (after < m_values.entries.size()) {
        const Entry& e = m_values.entries[after];
        if (!(e.key & kShadowed) && Equal(m_values.names[e.key], key) && Equal(m_values.names[e.section], section)) {
            m_values.lastFound = after;
            return static_cast<qsizetype>(after);
        }
    }
    const quint32 s = m_values.FindSection(section);
    const quint32 k = s == kNone ? kNone : m_values.FindName(key, NameHash(key));
    if (k == kNone)
        return -1;
    const quint32 i = m_values.FindEntry(s, k);
    if (i == kNone)
        return -1;
    m_values.lastFound = i;
    return static_cast<qsizetype>(i);
}

const QString& clsStore::ReadValue(const QString& section, const QString& key) const {
    static const QString none;
    const qsizetype i = Find(section, key);
    return i < 0 ? none : m_values.texts[m_values.entries[static_cast<size_t>(i)].text];
}

void clsStore::WriteValue(const QString& section, const QString& key, const QString& value) {
    const quint32 s = m_values.NameNumber(section, &section);
    const quint32 k = m_values.NameNumber(key, &key);
    const quint32 i = m_values.FindEntry(s, k);
    if (i != kNone) {
        m_values.SetText(m_values.entries[i], value);
        return;
    }
    m_values.Append({s, k, m_values.TextNumber(value, kNone, &value), kNone}, false);
}

void clsStore::ForEach(const std::function<void(const QString&, const QString&, const QString&)>& visit) const {
    for (size_t i = 0; i < m_values.entries.size(); ++i) {
        const Entry& e = m_values.entries[i];
        if (e.key & kShadowed)   // a name met again in its section: the first one is what is read
            continue;
        visit(m_values.names[e.section], m_values.names[e.key], m_values.texts[e.text]);
    }
}

namespace {
void BeginText(QString& text) {
    text.reserve(kWritePiece + 256);
    text += QLatin1String(clsStore::kSignature) + u'\n';
}
// A section's header; a new one whenever the section changes, so that the
// written order stays.
template <class Full> void AppendSection(QString& text, const QString& section, Full& full) {
    text += u'[';
    Escape(text, section, u']', full);
    text += QLatin1String("]\n");
}
template <class Full> void AppendValue(QString& text, const QString& key, const QString& value, Full& full) {
    Escape(text, key, u'=', full);
    text += u'=';
    Escape(text, value, QChar(), full);
    text += u'\n';
    if (text.size() >= kWritePiece)
        full(text);
}
void EndText(QString& text) { text += QLatin1String(clsStore::kEndLine) + u'\n'; }
} // namespace

void clsStore::WriteText(const std::function<void(const QByteArray&)>& put) const {
    const auto& names = m_values.names;
    QString text;
    BeginText(text);
    const auto full = [&](QString& t) {
        put(t.toUtf8());
        t.resize(0);
    };
    quint32 current = kNone;
    for (size_t i = 0; i < m_values.entries.size(); ++i) {
        const Entry& e = m_values.entries[i];
        if (e.section != current) {
            AppendSection(text, names[e.section], full);
            current = e.section;
        }
        AppendValue(text, names[e.key & ~kShadowed], m_values.texts[e.text], full);
    }
    EndText(text);
    full(text);
}

QByteArray clsStore::Serialize() const {
    qsizetype size = qstrlen(kSignature) + qstrlen(kEndLine) + 2;
    for (size_t i = 0; i < m_values.entries.size(); ++i) {
        const Entry& e = m_values.entries[i];
        size += m_values.names[e.section].size() + m_values.names[e.key & ~kShadowed].size() +
                m_values.texts[e.text].size() + 4;
    }
    QByteArray bytes;
    bytes.reserve(size + size / 16);
    WriteText([&](const QByteArray& piece) { bytes += piece; });
    return bytes;
}

// The bytes are handed out a piece at a time, from an array held whole or
// from a file read as the pieces are wanted: a file's bytes are never held
// whole. A piece ends where a character ends, so that each piece decodes on
// its own (unless the bytes are not UTF-8 there).
class clsStore::Pieces {
public:
    static constexpr qsizetype kPiece = 1 << 16;

    explicit Pieces(QByteArrayView whole) : m_data(whole.data()), m_held(whole.size()), m_ended(true) {}
    explicit Pieces(RegularFile::Reader& file) : m_file(&file), m_buffer(kPiece + 16, Qt::Uninitialized) {}

    // The next piece, at most kPiece bytes; `last` on the last one.
    QByteArrayView Next(bool& last) {
        Fill();
        qsizetype size = std::min(kPiece, m_held - m_start);
        if (m_start + size < m_held || !m_ended) {
            // Not at the end: a character's continuation bytes go with it.
            for (int back = 0; back < 3 && size > 1 && IsContinuation(m_data[m_start + size]); ++back)
                --size;
        }
        last = m_ended && m_start + size == m_held;
        const QByteArrayView piece(m_data + m_start, size);
        m_start += size;
        return piece;
    }

    // Reads what is left of the file, and lets it go.
    void Drain() {
        while (!m_ended) {
            m_start = m_held;
            Fill();
        }
        m_start = m_held;
    }

private:
    static bool IsContinuation(char c) { return (static_cast<uchar>(c) & 0xC0) == 0x80; }

    // Reads until a whole piece and the byte after it are held, or the file ends.
    void Fill() {
        if (m_ended || m_held - m_start > kPiece)
            return;
        const qsizetype left = m_held - m_start;
        std::memmove(m_buffer.data(), m_buffer.constData() + m_start, static_cast<size_t>(left));
        m_held = left;
        m_start = 0;
        while (m_held <= kPiece) {
            // Whole 8-byte words: some files of /proc take no other reads.
            const qsizetype room = (m_buffer.size() - m_held) & ~qsizetype(7);
            const qsizetype got = m_file->Read(m_buffer.data() + m_held, room);
            if (got == 0) {
                m_ended = true;
                break;
            }
            m_held += got;
        }
        m_data = m_buffer.constData();
    }

    RegularFile::Reader* m_file = nullptr;
    QByteArray m_buffer;
    const char* m_data = nullptr;
    qsizetype m_held = 0;    // bytes held from m_data
    qsizetype m_start = 0;   // the first not handed out
    bool m_ended = false;
};

void clsStore::Parse(const QByteArray& bytes) {
    Pieces pieces(bytes);
    Parse(pieces);
}

namespace {
// Undoes Escape on the whole of s, in place; false on a dangling or unknown escape.
bool UnescapeInPlace(QString& s) {
    qsizetype from = s.indexOf(u'\\');
    if (from < 0)
        return true;
    QChar* d = s.data();
    const qsizetype n = s.size();
    qsizetype to = from;
    // Each escape becomes its character, and the run after it moves down whole.
    while (from >= 0) {
        char16_t c;
        qsizetype length;
        if (!EscapeAt(d, n, from, c, length))
            return false;
        d[to++] = QChar(c);
        const qsizetype run = from + length;
        const qsizetype next = run < n ? QStringView(d + run, n - run).indexOf(u'\\') : -1;
        const qsizetype end = next < 0 ? n : run + next;
        std::memmove(static_cast<void*>(d + to), d + run, size_t(end - run) * sizeof(QChar));
        to += end - run;
        from = next < 0 ? -1 : end;
    }
    s.truncate(to);
    return true;
}
} // namespace

void clsStore::Parse(Pieces& bytes) {
    m_values.Clear();
    bool last = false;   // the last piece has been handed out
    QByteArrayView bytesOfPiece = bytes.Next(last);
    // Why the file cannot be read as a store, in the words of every such refusal.
    const auto refuse = [&](const QString& why) {
        Raise(ErrNo::InvalidFileFormat,
              QStringLiteral("The file %1 %2.").arg(QDir::toNativeSeparators(m_file), why));
    };
    const QByteArrayView first = bytesOfPiece;
    // A text editor may begin the file with a byte order mark: it is no part of the text.
    if (bytesOfPiece.startsWith("\xEF\xBB\xBF"))
        bytesOfPiece = bytesOfPiece.sliced(3);
    const QByteArray signature(kSignature);
    if (!bytesOfPiece.startsWith(signature) ||
        (bytesOfPiece.size() > signature.size() && bytesOfPiece[signature.size()] != '\n' &&
         bytesOfPiece[signature.size()] != '\r')) {
        // Not a store file: no values, or why not, once it is known to be of a sane size.
        const QString foreign = ForeignReason(first);
        bytes.Drain();
        if (!foreign.isEmpty())
            refuse(foreign);
        return;
    }
    // Each piece is decoded as it comes, so that the whole file's text is
    // never held twice. A byte order mark within is a character like any other.
    constexpr auto kUtf8Flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    const auto notUtf8 = [&] { refuse(QStringLiteral("is damaged (not UTF-8 text)")); };
    // A damaged line is reported as such only in a file of UTF-8 text throughout.
    const auto damaged = [&](qsizetype n) {
        QStringDecoder rest(QStringDecoder::Utf8, kUtf8Flags);
        while (!last) {
            const QString decoded = rest(bytes.Next(last));
            (void)decoded;
            if (rest.hasError())
                notUtf8();
        }
        Damaged(m_file, static_cast<int>(n));
    };
    Values values;
    // What a regular file repeats is found without a look into a table: the
    // key that followed a key before, the text a key held last.
    std::vector<quint32> keyAfter, lastText, keySection;
    quint32 firstKey = kNone;   // the key that began the section before
    quint32 previousKey = kNone;
    const auto at = [](std::vector<quint32>& v, quint32 n) -> quint32& {
        if (n >= v.size())
            v.resize(std::max<size_t>(n + 1, v.size() * 2), kNone);
        return v[n];
    };
    QString unescaped;
    // A section name's number; false on a bad escape.
    const auto sectionAt = [&](QStringView line, qsizetype from, qsizetype to, quint32& number) {
        const QStringView part = line.sliced(from, to - from);
        if (!HasBackslash(part)) {
            number = values.NameNumber(part);
            return true;
        }
        if (!Unescape(line, from, to, unescaped))
            return false;
        number = values.NameNumber(unescaped, &unescaped);
        return true;
    };
    // A key's number, the one that followed the key before it when it is
    // the same (a name with an escape is never guessed); false on a bad escape.
    const auto keyAt = [&](QStringView line, qsizetype to, quint32& number) {
        const QStringView part = line.first(to);
        const quint32 guess = previousKey == kNone ? firstKey : at(keyAfter, previousKey);
        if (guess != kNone && Equal(values.names[guess], part)) {
            number = guess;
            return true;
        }
        if (!HasBackslash(part)) {
            number = values.NameNumber(part);
        } else {
            if (!Unescape(line, 0, to, unescaped))
                return false;
            number = values.NameNumber(unescaped, &unescaped);
            return true;   // not to be guessed
        }
        if (previousKey == kNone)
            firstKey = number;
        else
            at(keyAfter, previousKey) = number;
        return true;
    };
    // A long value's line, when `owner` holds it, becomes the value's text
    // itself, without a copy.
    constexpr qsizetype kOwnedText = 4096;
    QString unescapedValue;
    // A value's text number; false on a bad escape.
    const auto valueAt = [&](QStringView line, qsizetype from, quint32 key, QString* owner, quint32& number) {
        const quint32 guess = at(lastText, key);
        if (owner && line.size() - from >= kOwnedText) {
            QString text = std::move(*owner);
            text.truncate(line.size());
            text.remove(0, from);
            if (!UnescapeInPlace(text))
                return false;
            number = values.TextNumber(text, guess, nullptr, &text);
        } else {
            const QStringView part = line.sliced(from);
            if (!HasBackslash(part)) {
                number = values.TextNumber(part, guess);
            } else {
                if (!Unescape(line, from, line.size(), unescapedValue))
                    return false;
                number = values.TextNumber(unescapedValue, guess, &unescapedValue);
            }
        }
        lastText[key] = number;
        return true;
    };

    quint32 section = kNone;
    bool ended = false;
    const auto readLine = [&](QStringView line, qsizetype n, QString* owner) {
        if (line.isEmpty())
            return;
        if (ended)   // nothing may follow the end line
            damaged(n);
        if (line.size() == qsizetype(qstrlen(kEndLine)) && line == QLatin1String(kEndLine)) {
            ended = true;
            return;
        }
        if (line.startsWith(u'[')) {
            const qsizetype close = FindUnescaped(line, u']', 1);
            if (close != line.size() - 1 || !sectionAt(line, 1, close, section))
                damaged(n);
            // A section that comes back after others: a key met in it may
            // have been met in an earlier stretch of it.
            if (section < values.sections.size() && values.sections[section].count > 0)
                values.sections[section].split = true;
            previousKey = kNone;
            return;
        }
        const qsizetype eq = FindUnescaped(line, u'=');
        Entry e;
        if (section == kNone || eq < 0 || !keyAt(line, eq, e.key) || !valueAt(line, eq + 1, e.key, owner, e.text))
            damaged(n);
        e.section = section;
        previousKey = e.key;
        // A name read twice is found at its first entry; both are kept and written.
        quint32& seenIn = at(keySection, e.key);
        const bool split = section < values.sections.size() && values.sections[section].split;
        const bool shadowed = split ? values.FindEntry(section, e.key) != kNone : seenIn == section;
        seenIn = section;
        values.Append(e, shadowed);
    };

    QStringDecoder utf8(QStringDecoder::Utf8, kUtf8Flags);
    QString text;
    QString carried;   // the start of a line that the piece before did not end
    qsizetype n = 1;   // the signature's line (1) is passed over
    // A line ended by CR alone (as old Mac editors save), by LF or by CR LF:
    // a value holds no raw CR (its CR is written escaped), so each is a line end.
    bool afterCR = false;   // the piece before ended in a CR, whose LF may begin this one
    for (;;) {
        // A big file takes longer to read than a window may stay unanswered.
        clsPulse::Beat();
        text.resize(utf8.requiredSpace(bytesOfPiece.size()));
        const QChar* end = utf8.appendToBuffer(text.data(), bytesOfPiece);
        if (utf8.hasError())
            notUtf8();
        text.truncate(end - text.constData());
        const QStringView piece(text);
        const char16_t* units = piece.utf16();
        const qsizetype size = piece.size();
        qsizetype start = 0;
        if (afterCR && size > 0) {
            if (units[0] == u'\n')
                start = 1;
            afterCR = false;
        }
        for (qsizetype stop; (stop = LineEnd(units, start, size)) >= 0; ++n) {
            if (!carried.isEmpty()) {
                carried.append(piece.sliced(start, stop - start));
                if (n > 1)
                    readLine(carried, n, &carried);
                carried.resize(0);
            } else if (n > 1) {
                readLine(piece.sliced(start, stop - start), n, nullptr);
            }
            start = stop + 1;
            if (units[stop] == u'\r') {
                if (start == size)
                    afterCR = true;
                else if (units[start] == u'\n')
                    ++start;
            }
        }
        carried.append(piece.sliced(start));
        if (last)
            break;
        bytesOfPiece = bytes.Next(last);
    }
    // What follows the last "\n".
    if (n > 1 && !carried.isEmpty())
        readLine(carried, n, &carried);
    if (!ended)
        Raise(ErrNo::InvalidFileFormat,
              QStringLiteral("The file %1 is incomplete.").arg(QDir::toNativeSeparators(m_file)));
    m_values = std::move(values);
}

void clsStore::LoadStore() {
    m_values.Clear();
    // Only a regular file of a sane size is read: a FIFO or a device would
    // block, a file of /proc or a huge sparse one would never end.
    RegularFile::Reader file(m_file, kMaxFileBytes);
    Pieces pieces(file);
    Parse(pieces);
}

namespace {
// SaveStore's and the writer's check before anything is written.
void NeedFolder(const QString& file) {
    if (file.isEmpty() || !QFileInfo(file).absoluteDir().exists())
        Raise(ErrNo::PathNotFound,
              Err::StandardDescription(ErrNo::PathNotFound) + QStringLiteral(": ") + QDir::toNativeSeparators(file));
}
} // namespace

void clsStore::SaveStore() const {
    NeedFolder(m_file);
    // The text goes out a piece at a time, as it is made.
    clsSafeFile f(m_file);
    WriteText([&](const QByteArray& piece) { f.Write(piece); });
    f.Commit();
}

clsStore::Writer::Writer(const QString& path) {
    NeedFolder(path);
    m_file = std::make_unique<clsSafeFile>(path);
    BeginText(m_text);
}

// Without a Commit the temporary file goes and the target stays as it was.
clsStore::Writer::~Writer() = default;

void clsStore::Writer::WriteValue(const QString& section, const QString& key, const QString& value) {
    const auto full = [this](QString&) { Flush(); };
    if (!m_inSection || !Equal(section, m_section)) {
        AppendSection(m_text, section, full);
        m_section = section;
        m_inSection = true;
    }
    AppendValue(m_text, key, value, full);
}

void clsStore::Writer::Flush() {
    m_file->Write(m_text.toUtf8());
    m_text.resize(0);
}

void clsStore::Writer::Commit() {
    EndText(m_text);
    Flush();
    m_file->Commit();
}

QString clsStore::RelativePath(const QString& baseFile, const QString& path) {
    if (path.isEmpty())
        return QString();
    const QString baseDir = QFileInfo(baseFile).absolutePath();
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString rel = QDir(baseDir).relativeFilePath(target);
    // Folders that meet only at the root: the absolute path says more.
    const QString firstBase = baseDir.section(u'/', 1, 1);
    const QString firstTarget = target.section(u'/', 1, 1);
    if (QDir::isAbsolutePath(rel) || firstBase != firstTarget)
        return target;
    return rel;
}

QString clsStore::FullPath(const QString& baseFile, const QString& stored) {
    if (stored.isEmpty())
        return QString();
    QString p = stored;
    p.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    return QDir::cleanPath(QFileInfo(baseFile).absolutePath() + u'/' + p);
}
