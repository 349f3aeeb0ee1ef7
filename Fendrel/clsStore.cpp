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
QString Escape(const QString& s, QChar special) {
    QString out;
    out.reserve(s.size() + 8);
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
    return out;
}

// Undoes Escape on s[from, to); false on a dangling or unknown escape.
bool Unescape(const QString& s, qsizetype from, qsizetype to, QString& out) {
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
qsizetype FindUnescaped(const QString& s, QChar c, qsizetype from = 0) {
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
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].section == section && m_entries[i].key == key)
            return static_cast<qsizetype>(i);
    return -1;
}

QString clsStore::ReadValue(const QString& section, const QString& key) const {
    const qsizetype i = Find(section, key);
    return i < 0 ? QString() : m_entries[static_cast<size_t>(i)].value;
}

void clsStore::WriteValue(const QString& section, const QString& key, const QString& value) {
    const qsizetype i = Find(section, key);
    if (i >= 0)
        m_entries[static_cast<size_t>(i)].value = value;
    else
        m_entries.push_back({section, key, value});
}

QByteArray clsStore::Serialize() const {
    QString text = QString::fromLatin1(kSignature) + u'\n';
    const QString* current = nullptr;
    for (const auto& e : m_entries) {
        // A new header whenever the section changes, so the written order stays.
        if (!current || *current != e.section) {
            text += u'[' + Escape(e.section, u']') + QStringLiteral("]\n");
            current = &e.section;
        }
        text += Escape(e.key, u'=') + u'=' + Escape(e.value, QChar()) + u'\n';
    }
    text += QLatin1String(kEndLine) + u'\n';
    return text.toUtf8();
}

void clsStore::Parse(const QByteArray& bytes) {
    m_entries.clear();
    const QByteArray signature(kSignature);
    if (!bytes.startsWith(signature) ||
        (bytes.size() > signature.size() && bytes[signature.size()] != '\n' && bytes[signature.size()] != '\r'))
        return;   // not a store file: no values
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        Raise(ErrNo::InvalidFileFormat,
              QStringLiteral("The file %1 is damaged (not UTF-8 text).").arg(QDir::toNativeSeparators(m_file)));
    const QStringList lines = text.split(u'\n');
    std::vector<Entry> entries;
    QString section;
    bool haveSection = false;
    bool ended = false;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (ended)   // nothing may follow the end line
            Damaged(m_file, static_cast<int>(n + 1));
        if (line == QLatin1String(kEndLine)) {
            ended = true;
            continue;
        }
        if (line.startsWith(u'[')) {
            const qsizetype close = FindUnescaped(line, u']', 1);
            if (close != line.size() - 1 || !Unescape(line, 1, close, section))
                Damaged(m_file, static_cast<int>(n + 1));
            haveSection = true;
            continue;
        }
        const qsizetype eq = FindUnescaped(line, u'=');
        Entry e;
        if (!haveSection || eq < 0 || !Unescape(line, 0, eq, e.key) || !Unescape(line, eq + 1, line.size(), e.value))
            Damaged(m_file, static_cast<int>(n + 1));
        e.section = section;
        entries.push_back(std::move(e));
    }
    if (!ended)
        Raise(ErrNo::InvalidFileFormat,
              QStringLiteral("The file %1 is incomplete.").arg(QDir::toNativeSeparators(m_file)));
    m_entries = std::move(entries);
}

void clsStore::LoadStore() {
    m_entries.clear();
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
