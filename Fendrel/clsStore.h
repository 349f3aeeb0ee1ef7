#pragma once
// The keyed-value store: text values filed under a section and a key, held in
// one file. Every library, item and workspace file goes through it.
//
//     clsStore st;
//     st.StoreFile(path);
//     st.WriteValue("VERSION", "TYPE", "Template");
//     st.SaveStore();
//
// The byte format is described in docs/file-formats.md.

#include <QHash>
#include <QString>
#include <vector>

namespace ErrNo {
constexpr int PathFileAccess = 75;    // the file could not be written
constexpr int InvalidFileFormat = 321;
} // namespace ErrNo

class clsStore {
public:
    static constexpr const char* kSignature = "#Quillmaker store 1";
    // The last line: a file without it was cut short.
    static constexpr const char* kEndLine = "#end";

    void StoreFile(const QString& path) { m_file = path; }
    const QString& File() const { return m_file; }

    // Far above any real library; a larger file is refused before it is read.
    static constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

    // Replaces every value by the file's. A file without the signature loads
    // no values; a missing or unreadable file raises 53/70 (70 also for what
    // is not a regular file), one over kMaxFileBytes 7, a damaged or
    // truncated one 321.
    void LoadStore();
    // Writes every value filed so far, in the order written, to a temporary
    // file beside the target and renames it over the target. Raises 75/76.
    void SaveStore() const;

    // "" when the section or key was never written. Names compare exactly.
    QString ReadValue(const QString& section, const QString& key) const;
    // A second write to the same section and key replaces the value in place.
    void WriteValue(const QString& section, const QString& key, const QString& value);

    // The text under which a file at `baseFile` refers to `path`: relative to
    // the base file's folder, with "/", or the absolute path when the two
    // share nothing but the root.
    static QString RelativePath(const QString& baseFile, const QString& path);
    // The inverse; stored texts written with "\" are accepted too.
    static QString FullPath(const QString& baseFile, const QString& stored);

    // The file's text for the values held, and the parse of such a text.
    QByteArray Serialize() const;
    void Parse(const QByteArray& bytes);

private:
    struct Entry {
        QString section, key, value;
    };
    // Where each section and key is held: 1 + its position in m_entries, of
    // the first entry of that name when a file holds the name twice.
    struct Name {
        QString section, key;
        bool operator==(const Name& o) const { return key == o.key && section == o.section; }
        // The key hashed on from the section's hash: many sections share keys
        // and many keys share a section.
        friend size_t qHash(const Name& n, size_t seed = 0) { return qHash(n.key, qHash(n.section, seed)); }
    };
    using Index = QHash<Name, qsizetype>;
    qsizetype Find(const QString& section, const QString& key) const;

    QString m_file;
    std::vector<Entry> m_entries;   // in the order written
    Index m_index;
};
