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

#include <QString>
#include <QStringView>
#include <deque>
#include <functional>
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

    // True when a value was written under the section and key.
    bool Has(const QString& section, const QString& key) const { return Find(section, key) >= 0; }
    // "" when the section or key was never written. Names compare exactly.
    QString ReadValue(const QString& section, const QString& key) const;
    // A second write to the same section and key replaces the value in place.
    void WriteValue(const QString& section, const QString& key, const QString& value);

    // Every value held, with its section and key, in the order written.
    void ForEach(const std::function<void(const QString& section, const QString& key, const QString& value)>& visit)
        const;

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
    static constexpr quint32 kNone = ~quint32(0);

    // An open-addressing table of numbers, each filed under a 32-bit hash; the
    // caller says which number matches. Eight bytes a slot and no allocation
    // per number keep a store of millions of values small and flat.
    class Slots {
    public:
        template <class Match> quint32 Find(quint32 hash, Match match) const {
            if (m_slots.empty())
                return kNone;
            const size_t mask = m_slots.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask) {
                const quint64 s = m_slots[i];
                if (s == 0)
                    return kNone;
                if (quint32(s >> 32) == hash && match(quint32(s) - 1))
                    return quint32(s) - 1;
            }
        }
        // Files a number not filed yet.
        void Add(quint32 hash, quint32 number);

    private:
        void Place(quint64 slot);
        std::vector<quint64> m_slots;   // hash << 32 | number + 1, 0 when free; a power of two long
        size_t m_count = 0;
    };

    // Every section and key name is held once and referred to by its number.
    // Each section has a small table of its keys of its own: the values of one
    // section are found together in memory, however many sections the file
    // holds. A value's text is held apart, and a short text met lately is
    // shared by the entries that hold it.
    struct Entry {
        quint32 section, key, text;
    };
    struct SectionKeys {
        std::vector<quint32> table;   // 1 + the position of a key's first entry; 0 when free
        quint32 count = 0;
        quint32 next = kNone;   // the section that had its first key after this one
    };
    struct Values {
        std::vector<QString> names;
        Slots nameSlots;
        std::deque<Entry> entries;          // in the order written; never moved as it grows
        std::vector<SectionKeys> sections;  // by name number
        quint32 lastSection = kNone;        // the section that last had its first key
        std::deque<QString> texts;
        std::deque<quint32> uses;           // how many entries hold each text
        std::vector<quint64> recent;        // a short text lately met by its hash: hash << 32 | number + 1
        mutable quint32 sectionFound = kNone;

        quint32 FindName(QStringView name, quint32 hash) const;
        // A section's number, kNone when it has none. A reader asks for one
        // section's keys in a row, and the sections mostly in the order they
        // came: the section last found is tried first, then the one after it.
        quint32 FindSection(QStringView name) const;
        // The name's number, filed when new; `held` shares its text when given.
        quint32 NameNumber(QStringView name, const QString* held = nullptr);
        quint32 FindEntry(quint32 section, quint32 key) const;
        // Files the entry at `entry`, held already, as the first of its section and key.
        void AddEntry(quint32 section, quint32 entry);
        // The number of a text for one more entry; `held` shares its text when given.
        quint32 TextNumber(QStringView text, const QString* held = nullptr);
        // Gives an entry another value.
        void SetText(Entry& e, const QString& value);
        void Clear();

    private:
        void PlaceKey(std::vector<quint32>& table, quint32 slot) const;
    };
    qsizetype Find(const QString& section, const QString& key) const;
    // The bytes of a store's text, a piece of whole lines at a time.
    class Pieces;
    void Parse(Pieces& bytes);
    // Gives the file's text to `put` in pieces of whole lines, as UTF-8;
    // false as soon as `put` does.
    bool WriteText(const std::function<bool(const QByteArray&)>& put) const;

    QString m_file;
    Values m_values;
};
