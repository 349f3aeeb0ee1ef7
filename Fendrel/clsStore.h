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

#include "Err.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

class clsSafeFile;

namespace ErrNo {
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
    // truncated one 321, as does one whose start says why it holds no store
    // (UTF-16 or UTF-32 text, a NUL in its first line). Lines end in LF, CR
    // LF or CR alone.
    void LoadStore();
    // Writes every value filed so far, in the order written, to a temporary
    // file beside the target and renames it over the target. Raises 75/76.
    void SaveStore() const;

    // True when a value was written under the section and key.
    bool Has(const QString& section, const QString& key) const { return Find(section, key) >= 0; }
    // "" when the section or key was never written. Names compare exactly.
    // The text stays as it is until the store changes.
    const QString& ReadValue(const QString& section, const QString& key) const;
    // A second write to the same section and key replaces the value in place.
    void WriteValue(const QString& section, const QString& key, const QString& value);

    // Every value a reader reads, with its section and key, in the order written.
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

    // Writes values straight to a file as they are given, without holding
    // them, for a writer that has them all at hand and gives no section and
    // key twice: the file holds the very bytes SaveStore writes for a store
    // that was given the same values. The new text goes to a temporary file
    // beside the target, which replaces the target only on Commit.
    //
    //     clsStore::Writer w(path);
    //     w.WriteValue("VERSION", "TYPE", "Template");
    //     w.Commit();
    class Writer {
    public:
        // Raises 76 where the file's folder does not exist, 75 where no file
        // can be made beside it.
        explicit Writer(const QString& path);
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;

        void WriteValue(const QString& section, const QString& key, const QString& value);
        // Writes the end line and puts the file in the target's place. Raises 75.
        void Commit();

    private:
        void Flush();
        std::unique_ptr<clsSafeFile> m_file;
        QString m_text;      // the text not written yet
        QString m_section;   // the section of the line written last
        bool m_inSection = false;
    };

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

    // A list that grows a block of 4,096 at a time: what it holds never
    // moves once its first block is full, and a list of millions costs a few
    // hundred allocations.
    template <class T> class Blocks {
    public:
        size_t size() const { return m_size; }
        T& operator[](size_t i) { return m_blocks[i >> kShift][i & kMask]; }
        const T& operator[](size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
        void push_back(T v) {
            if (m_blocks.empty() || m_blocks.back().size() == kBlock) {
                m_blocks.emplace_back();
                if (m_blocks.size() > 1)
                    m_blocks.back().reserve(kBlock);
            }
            m_blocks.back().push_back(std::move(v));
            ++m_size;
        }

    private:
        static constexpr size_t kShift = 12, kBlock = size_t(1) << kShift, kMask = kBlock - 1;
        std::vector<std::vector<T>> m_blocks;
        size_t m_size = 0;
    };

    // Every section and key name is held once and referred to by its number.
    // The entries of a section are linked in the order written; a section of
    // many keys gets a small table of its keys when it is first looked up. A
    // value's text is held apart, and a text met again is shared by the
    // entries that hold it.
    struct Entry {
        quint32 section, key, text;
        quint32 next;   // the section's next entry, kNone for its last
    };
    // An entry whose section and key an earlier entry has already: a hand-edited
    // file may hold a name twice, and the first one is read.
    static constexpr quint32 kShadowed = 1u << 31;
    struct Section {
        quint32 first = kNone, last = kNone, count = 0;
        quint32 next = kNone;    // the section that had its first key after this one
        mutable quint32 table = kNone;   // its table of keys, when it has one
        bool split = false;      // its entries do not follow each other in the file
    };
    struct Values {
        std::vector<QString> names;
        Slots nameSlots;
        Blocks<Entry> entries;           // in the order written
        std::vector<Section> sections;   // by name number
        // The sections' tables: 1 + the position of a key's first entry; 0 when free.
        mutable std::vector<std::vector<quint32>> tables;
        quint32 lastSection = kNone;     // the section that last had its first key
        Blocks<QString> texts;
        Blocks<quint32> uses;            // how many entries hold each text
        std::vector<quint64> recent;     // a short text lately met by its hash: hash << 32 | number + 1
        // A reader asks for the values mostly in the order they were written:
        // the entry after the one found last is tried before anything else.
        mutable quint32 lastFound = kNone;
        mutable quint32 sectionFound = kNone;

        quint32 FindName(QStringView name, quint32 hash) const;
        // A section's number, kNone when it has none. The section last found
        // is tried first, then the one after it.
        quint32 FindSection(QStringView name) const;
        // The name's number, filed when new; `held` shares its text when given.
        quint32 NameNumber(QStringView name, const QString* held = nullptr);
        // The section's first entry of the key, kNone when there is none.
        quint32 FindEntry(quint32 section, quint32 key) const;
        // Appends an entry to the end of its section.
        void Append(const Entry& e, bool shadowed);
        // The number of a text for one more entry: the one given, when it
        // holds the same text, or a short text lately met, or a new one.
        // `held` shares its text, and `owned` gives its own away, when given.
        quint32 TextNumber(QStringView text, quint32 guess, const QString* held = nullptr, QString* owned = nullptr);
        // Gives an entry another value.
        void SetText(Entry& e, const QString& value);
        void Clear();

    private:
        // Makes the section's table anew, of a size for its keys.
        void BuildTable(const Section& sec) const;
    };
    qsizetype Find(const QString& section, const QString& key) const;
    // The bytes of a store's text, a piece at a time.
    class Pieces;
    void Parse(Pieces& bytes);
    // Gives the file's text to `put` a piece at a time, as UTF-8.
    void WriteText(const std::function<void(const QByteArray&)>& put) const;

    QString m_file;
    Values m_values;
};
