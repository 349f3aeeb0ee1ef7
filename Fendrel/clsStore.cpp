#include "clsStore.h"

#include "Err.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Backslash escapes keep every value on one line and every name unambiguous.
// Appends the escaped s to out.
void Escape(QString& out, const QString& s, QChar special) {
    for (QChar c : s) {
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

} // namespace

qsizetype clsStore::Find(const QString& section, const QString& key) const {
    return m_index.value({section, key}) - 1;
}

QString clsStore::ReadValue(const QString& section, const QString& key) const {
    const qsizetype i = Find(section, key);
    return i < 0 ? QString() : m_entries[static_cast<size_t>(i)].value;
}

void clsStore::WriteValue(const QString& section, const QString& key, const QString& value) {
    qsizetype& at = m_index[{section, key}];   // a new name is filed at 0
    if (at > 0) {
        m_entries[static_cast<size_t>(at - 1)].value = value;
    } else {
        m_entries.push_back({section, key, value});
        at = static_cast<qsizetype>(m_entries.size());
    }
}

QByteArray clsStore::Serialize() const {
    // One pass over the entries into one text of about the right size.
    qsizetype size = qstrlen(kSignature) + qstrlen(kEndLine) + 2;
    for (const auto& e : m_entries)
        size += e.section.size() + e.key.size() + e.value.size() + 4;
    QString text;
    text.reserve(size + size / 16);
    text += QLatin1String(kSignature) + u'\n';
    const QString* current = nullptr;
    for (const auto& e : m_entries) {
        // A new header whenever the section changes, so the written order stays.
        if (!current || *current != e.section) {
            text += u'[';
            Escape(text, e.section, u']');
            text += QLatin1String("]\n");
            current = &e.section;
        }
        Escape(text, e.key, u'=');
        text += u'=';
        Escape(text, e.value, QChar());
        text += u'\n';
    }
    text += QLatin1String(kEndLine) + u'\n';
    return text.toUtf8();
}

void clsStore::Parse(const QByteArray& bytes) {
    m_entries.clear();
    m_index.clear();
    const QByteArray signature(kSignature);
    if (!bytes.startsWith(signature) ||
        (bytes.size() > signature.size() && bytes[signature.size()] != '\n' && bytes[signature.size()] != '\r'))
        return;   // not a store file: no values
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        Raise(ErrNo::InvalidFileFormat,
              QStringLiteral("The file %1 is damaged (not UTF-8 text).").arg(QDir::toNativeSeparators(m_file)));
    std::vector<Entry> entries;
    Index index;
    QString section;
    bool haveSection = false;
    bool ended = false;
    // Line by line over the one text, the signature's line (1) passed over.
    qsizetype start = text.indexOf(u'\n');
    for (qsizetype n = 2; start >= 0; ++n) {
        ++start;
        qsizetype stop = text.indexOf(u'\n', start);
        const qsizetype next = stop;
        if (stop < 0)
            stop = text.size();
        QStringView line = QStringView(text).sliced(start, stop - start);
        start = next;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (ended)   // nothing may follow the end line
            Damaged(m_file, static_cast<int>(n));
        if (line == QLatin1String(kEndLine)) {
            ended = true;
            continue;
        }
        if (line.startsWith(u'[')) {
            const qsizetype close = FindUnescaped(line, u']', 1);
            if (close != line.size() - 1 || !Unescape(line, 1, close, section))
                Damaged(m_file, static_cast<int>(n));
            haveSection = true;
            continue;
        }
        const qsizetype eq = FindUnescaped(line, u'=');
        Entry e;
        if (!haveSection || eq < 0 || !Unescape(line, 0, eq, e.key) || !Unescape(line, eq + 1, line.size(), e.value))
            Damaged(m_file, static_cast<int>(n));
        e.section = section;
        // A name read twice is found at its first entry; both are kept and written.
        qsizetype& at = index[{e.section, e.key}];
        entries.push_back(std::move(e));
        if (at == 0)
            at = static_cast<qsizetype>(entries.size());
    }
    if (!ended)
        Raise(ErrNo::InvalidFileFormat,
              QStringLiteral("The file %1 is incomplete.").arg(QDir::toNativeSeparators(m_file)));
    m_entries = std::move(entries);
    m_index = std::move(index);
}

void clsStore::LoadStore() {
    m_entries.clear();
    m_index.clear();
    // Only a regular file of a sane size is read: a FIFO or a device would
    // block, a file of /proc or a huge sparse one would never end.
    Parse(RegularFile::ReadAll(m_file, kMaxFileBytes));
}

void clsStore::SaveStore() const {
    const QFileInfo info(m_file);
    if (m_file.isEmpty() || !info.absoluteDir().exists())
        Raise(ErrNo::PathNotFound, QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(m_file)));
    QSaveFile f(m_file);
    const QByteArray bytes = Serialize();
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write()'s count: a buffered QSaveFile loses that error on commit and
    // renames the cut file over the old one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(bytes) != bytes.size() || !f.commit())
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
