#include "clsStore.h"

#include "Err.h"
#include "RegularFile.h"
#include "clsPulse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// Backslash escapes keep every value on one line and every name unambiguous.
// Appends the escaped s to out.
void Escape(QString& out, const QString& s, QChar special) {
    // What needs no escape goes over at once.
    const auto plain = [&](QChar c) {
        return c != u'\\' && c != u'\r' && c != u'\n' && c != u'\t' && c != QChar(0) && c != special &&
               (special != u'=' || c != u'[');
    };
    qsizetype i = 0;
    while (i < s.size() && plain(s[i]))
        ++i;
    out.append(s.constData(), i);
    for (QChar c : QStringView(s).sliced(i)) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case 0: out += QLatin1String("\\0"); break;
        default:
            // A key never starts a line with "[", which opens a section.
            if (c == special || (special == u'=' && c == u'['))
                out += u'\\';
            out += c;
        }
    }
}

// Undoes Escape on s[from, to); false on a dangling or unknown escape.
bool Unescape(QStringView s, qsizetype from, qsizetype to, QString& out) {
    const QStringView part = s.sliced(from, to - from);
    if (!part.contains(u'\\')) {   // the common case: nothing to undo
        out = part.toString();
        return true;
    }
    out.clear();
    out.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = s[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= to)
            return false;
        switch (s[i].unicode()) {
        case u'\\': out += u'\\'; break;
        case u'r': out += u'\r'; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'0': out += QChar(u'\0'); break;
        case u'=': out += u'='; break;
        case u']': out += u']'; break;
        case u'[': out += u'['; break;
        default: return false;
        }
    }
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
    return nameSlots.Find(hash, [&](quint32 n) { return names[n] == name; });
}

quint32 clsStore::Values::FindSection(QStringView name) const {
    if (sectionFound != kNone) {
        if (names[sectionFound] == name)
            return sectionFound;
        const quint32 next = sectionFound < sections.size() ? sections[sectionFound].next : kNone;
        if (next != kNone && names[next] == name)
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

quint32 clsStore::Values::FindEntry(quint32 section, quint32 key) const {
    if (section >= sections.size() || sections[section].table.empty())
        return kNone;
    const auto& table = sections[section].table;
    const size_t mask = table.size() - 1;
    for (size_t i = KeyHash(key) & mask;; i = (i + 1) & mask) {
        const quint32 s = table[i];
        if (s == 0)
            return kNone;
        if (entries[s - 1].key == key)
            return s - 1;
    }
}

void clsStore::Values::PlaceKey(std::vector<quint32>& table, quint32 slot) const {
    const size_t mask = table.size() - 1;
    size_t i = KeyHash(entries[slot - 1].key) & mask;
    while (table[i])
        i = (i + 1) & mask;
    table[i] = slot;
}

void clsStore::Values::AddEntry(quint32 section, quint32 entry) {
    if (section >= sections.size())
        sections.resize(std::max<size_t>(section + 1, names.size()));
    SectionKeys& sec = sections[section];
    // A table is at most three quarters full. A new section's starts with room
    // for as many keys as the last new one holds (the sections of one file are
    // much alike), within bounds.
    if (sec.table.empty()) {
        const size_t keys = lastSection < sections.size() ? sections[lastSection].count : 0;
        size_t size = 8;
        while (size < 64 && (keys + 1) * 4 > size * 3)
            size *= 2;
        sec.table.assign(size, 0);
        if (lastSection < sections.size())
            sections[lastSection].next = section;
        lastSection = section;
    } else if ((sec.count + 1) * 4 > sec.table.size() * 3) {
        std::vector<quint32> larger(sec.table.size() * 2, 0);
        for (const quint32 s : sec.table)
            if (s)
                PlaceKey(larger, s);
        sec.table.swap(larger);
    }
    PlaceKey(sec.table, entry + 1);
    ++sec.count;
}

quint32 clsStore::Values::TextNumber(QStringView text, const QString* held) {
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
            if (texts[n].isNull() == text.isNull() && texts[n] == text) {
                ++uses[n];
                return n;
            }
        }
    }
    texts.push_back(held ? *held : text.toString());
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
    e.text = TextNumber(value, &value);
}

void clsStore::Values::Clear() { *this = Values(); }

qsizetype clsStore::Find(const QString& section, const QString& key) const {
    const quint32 s = m_values.FindSection(section);
    const quint32 k = s == kNone ? kNone : m_values.FindName(key, NameHash(key));
    if (k == kNone)
        return -1;
    const quint32 i = m_values.FindEntry(s, k);
    return i == kNone ? -1 : static_cast<qsizetype>(i);
}

QString clsStore::ReadValue(const QString& section, const QString& key) const {
    const qsizetype i = Find(section, key);
    return i < 0 ? QString() : m_values.texts[m_values.entries[static_cast<size_t>(i)].text];
}

void clsStore::WriteValue(const QString& section, const QString& key, const QString& value) {
    const quint32 s = m_values.NameNumber(section, &section);
    const quint32 k = m_values.NameNumber(key, &key);
    const quint32 i = m_values.FindEntry(s, k);
    if (i != kNone) {
        m_values.SetText(m_values.entries[i], value);
        return;
    }
    m_values.entries.push_back({s, k, m_values.TextNumber(value, &value)});
    m_values.AddEntry(s, static_cast<quint32>(m_values.entries.size() - 1));
}

bool clsStore::WriteText(const std::function<bool(const QByteArray&)>& put) const {
    const auto& names = m_values.names;
    // The text is made a piece at a time and each piece, which ends with a
    // whole line, given out as UTF-8 at once: the text of the whole file is
    // never held.
    constexpr qsizetype kPiece = 1 << 15;
    QString text;
    text.reserve(kPiece + 256);
    text += QLatin1String(kSignature) + u'\n';
    quint32 current = kNone;
    for (const auto& e : m_values.entries) {
        // A new header whenever the section changes, so the written order stays.
        if (e.section != current) {
            text += u'[';
            Escape(text, names[e.section], u']');
            text += QLatin1String("]\n");
            current = e.section;
        }
        Escape(text, names[e.key], u'=');
        text += u'=';
        Escape(text, m_values.texts[e.text], QChar());
        text += u'\n';
        if (text.size() >= kPiece) {
            if (!put(text.toUtf8()))
                return false;
            text.resize(0);
        }
    }
    text += QLatin1String(kEndLine) + u'\n';
    return put(text.toUtf8());
}

QByteArray clsStore::Serialize() const {
    qsizetype size = qstrlen(kSignature) + qstrlen(kEndLine) + 2;
    for (const auto& e : m_values.entries)
        size += m_values.names[e.section].size() + m_values.names[e.key].size() + m_values.texts[e.text].size() + 4;
    QByteArray bytes;
    bytes.reserve(size + size / 16);
    WriteText([&](const QByteArray& piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

// The bytes are handed out a piece of whole lines at a time (a UTF-8 "\n" is
// never part of a longer sequence), from an array held whole or from a file
// read as the pieces are wanted: a file's bytes are never held whole.
class clsStore::Pieces {
public:
    static constexpr qsizetype kPiece = 1 << 15;

    explicit Pieces(QByteArrayView whole) : m_data(whole.data()), m_held(whole.size()), m_ended(true) {}
    explicit Pieces(RegularFile::Reader& file) : m_file(&file) {}

    // The first bytes, n of them or all there are when fewer; nothing is handed out.
    QByteArrayView First(qsizetype n) {
        Fill(n);
        return QByteArrayView(m_data + m_start, std::min(n, m_held - m_start));
    }

    // The next piece: whole lines of about kPiece bytes, a longer line on its
    // own, and at the end what follows the last "\n"; `last` on the last one.
    QByteArrayView Next(bool& last) {
        Fill(kPiece + 1);
        qsizetype size = m_held - m_start;
        last = size <= kPiece;   // all that is left: the file has ended
        if (!last) {
            if (const void* nl = memrchr(m_data + m_start, '\n', static_cast<size_t>(kPiece))) {
                size = static_cast<const char*>(nl) - (m_data + m_start) + 1;
            } else {   // a line longer than a piece is a piece of its own
                for (qsizetype seen = kPiece;;) {
                    if (const void* end = memchr(m_data + m_start + seen, '\n', static_cast<size_t>(size - seen))) {
                        size = static_cast<const char*>(end) - (m_data + m_start) + 1;
                        break;
                    }
                    if (m_ended) {
                        last = true;
                        break;
                    }
                    seen = size;
                    Fill(size * 2);
                    size = m_held - m_start;
                }
            }
        }
        const QByteArrayView piece(m_data + m_start, size);
        m_start += size;
        return piece;
    }

    // Reads what is left of the file, and lets it go.
    void Drain() {
        while (!m_ended) {
            m_start = m_held;
            Fill(kPiece);
        }
        m_start = m_held;
    }

private:
    // Reads until at least n bytes not handed out are held, or the file ends.
    void Fill(qsizetype n) {
        if (m_ended || m_held - m_start >= n)
            return;
        if (m_start > 0) {
            std::memmove(m_buffer.data(), m_buffer.constData() + m_start, static_cast<size_t>(m_held - m_start));
            m_held -= m_start;
            m_start = 0;
        }
        if (m_buffer.size() < std::max(n, 2 * kPiece))
            m_buffer.resize(std::max(n, 2 * kPiece));
        while (m_held < n) {
            const qsizetype got = m_file->Read(m_buffer.data() + m_held, m_buffer.size() - m_held);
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

void clsStore::Parse(Pieces& bytes) {
    m_values.Clear();
    const QByteArray signature(kSignature);
    const QByteArrayView head = bytes.First(signature.size() + 1);
    if (!head.startsWith(signature) ||
        (head.size() > signature.size() && head[signature.size()] != '\n' && head[signature.size()] != '\r')) {
        // Not a store file: no values, once it is known to be of a sane size.
        bytes.Drain();
        return;
    }
    // Each piece is decoded as it comes, so that the whole file's text is
    // never held twice. A byte order mark within is a character like any other.
    constexpr auto kUtf8Flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    const auto notUtf8 = [&] {
        Raise(ErrNo::InvalidFileFormat,
              QStringLiteral("The file %1 is damaged (not UTF-8 text).").arg(QDir::toNativeSeparators(m_file)));
    };
    bool last = false;   // the last piece has been handed out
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
    QString unescaped;
    // A section or key name's number; false on a bad escape.
    const auto nameAt = [&](QStringView line, qsizetype from, qsizetype to, quint32& number) {
        const QStringView part = line.sliced(from, to - from);
        if (!part.contains(u'\\')) {
            number = values.NameNumber(part);
            return true;
        }
        if (!Unescape(line, from, to, unescaped))
            return false;
        number = values.NameNumber(unescaped, &unescaped);
        return true;
    };
    QString unescapedValue;
    // A value's text number; false on a bad escape.
    const auto valueAt = [&](QStringView line, qsizetype from, quint32& number) {
        const QStringView part = line.sliced(from);
        if (!part.contains(u'\\')) {
            number = values.TextNumber(part);
            return true;
        }
        if (!Unescape(line, from, line.size(), unescapedValue))
            return false;
        number = values.TextNumber(unescapedValue, &unescapedValue);
        return true;
    };

    quint32 section = kNone;
    bool ended = false;
    const auto readLine = [&](QStringView line, qsizetype n) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            return;
        if (ended)   // nothing may follow the end line
            damaged(n);
        if (line == QLatin1String(kEndLine)) {
            ended = true;
            return;
        }
        if (line.startsWith(u'[')) {
            const qsizetype close = FindUnescaped(line, u']', 1);
            if (close != line.size() - 1 || !nameAt(line, 1, close, section))
                damaged(n);
            return;
        }
        const qsizetype eq = FindUnescaped(line, u'=');
        Entry e;
        if (section == kNone || eq < 0 || !nameAt(line, 0, eq, e.key) || !valueAt(line, eq + 1, e.text))
            damaged(n);
        e.section = section;
        // A name read twice is found at its first entry; both are kept and written.
        const bool first = values.FindEntry(e.section, e.key) == kNone;
        values.entries.push_back(e);
        if (first)
            values.AddEntry(section, static_cast<quint32>(values.entries.size() - 1));
    };

    QStringDecoder utf8(QStringDecoder::Utf8, kUtf8Flags);
    QString text;
    qsizetype n = 1;   // the signature's line (1) is passed over
    while (!last) {
        // A big file takes longer to read than a window may stay unanswered.
        clsPulse::Beat();
        const QByteArrayView bytesOfPiece = bytes.Next(last);
        text.resize(utf8.requiredSpace(bytesOfPiece.size()));
        const QChar* end = utf8.appendToBuffer(text.data(), bytesOfPiece);
        if (utf8.hasError())
            notUtf8();
        const QStringView piece(text.constData(), end - text.constData());
        // Each line up to a "\n"; in the last piece, what follows the last "\n" too.
        qsizetype start = 0;
        for (qsizetype stop; (stop = piece.indexOf(u'\n', start)) >= 0; start = stop + 1, ++n)
            if (n > 1)
                readLine(piece.sliced(start, stop - start), n);
        if (last && n > 1)
            readLine(piece.sliced(start), n);
    }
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

void clsStore::SaveStore() const {
    const QFileInfo info(m_file);
    if (m_file.isEmpty() || !info.absoluteDir().exists())
        Raise(ErrNo::PathNotFound, QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(m_file)));
    QSaveFile f(m_file);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write()'s count: a buffered QSaveFile loses that error on commit and
    // renames the cut file over the old one. The text goes out a piece at a
    // time, as it is made.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !WriteText([&](const QByteArray& piece) { return f.write(piece) == piece.size(); }) || !f.commit())
        Raise(ErrNo::PathFileAccess, QStringLiteral("The file %1 cannot be written: %2")
                                         .arg(QDir::toNativeSeparators(m_file), f.errorString()));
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
