/*
 * Turns catalogue records into one run of bytes and back. The layout is written down once, in the
 * templates from Row to Records, which accept either a Writer or a Reader and call Value and List
 * on it, so the type of a member decides its encoding. Writer appends to a string that Take hands
 * over at the end. Reader consumes its view from the front and keeps one failure flag, which Read
 * tests after the last value.
 */
#include "JetCatalogStream.h"

namespace {

constexpr uint32_t kMagic = 0x5254454a; // "JETR" as it lies in the bytes

// Writer and Reader take each value by reference, so that one description
// of the records (Records below) serves both directions.
class Writer {
public:
    void Value(const uint32_t& v) {
        // The shifts fix the byte order whatever the machine's own: 0x5254454a goes out as 4a 45
        // 54 52.
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        m_bytes.append(b, sizeof b);
    }
    void Value(const int32_t& v) { Value(static_cast<uint32_t>(v)); }
    void Value(const bool& v) { m_bytes.push_back(v ? '\1' : '\0'); }
    void Value(const std::string& s) {
        Value(static_cast<uint32_t>(s.size()));
        m_bytes += s;
    }
    template <typename T, typename Each> void List(std::vector<T>& items, Each each) {
        Value(static_cast<uint32_t>(items.size()));
        for (auto& item : items)
            each(*this, item);
    }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// Every read checks what is left, so damaged bytes end in false, never past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_rest.empty(); }

    void Value(uint32_t& v) {
        // A failed read leaves 0 here, not whatever the caller's variable held.
        v = 0;
        if (!Need(4))
            return;
        const auto* b = reinterpret_cast<const unsigned char*>(m_rest.data());
        // The top byte is made unsigned before its shift, since 0x80 or more moved up by 24 bits
        // does not fit a signed int.
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        m_rest.remove_prefix(4);
    }
    void Value(int32_t& v) {
        uint32_t u = 0;
        Value(u);
        v = static_cast<int32_t>(u);
    }
    void Value(bool& v) {
        v = false;
        if (!Need(1))
            return;
        const char c = m_rest.front();
        m_rest.remove_prefix(1);
        // Any other byte fails the whole read and leaves v false; it does not count as true.
        if (c != '\0' && c != '\1')
            m_ok = false;
        v = c == '\1';
    }
    void Value(std::string& s) {
        uint32_t size = 0;
        Value(size);
        s.clear();
        if (!Need(size))
            return;
        s.assign(m_rest.substr(0, size));
        m_rest.remove_prefix(size);
    }
    // Each item takes at least a byte, so a count beyond what is left is damage.
    template <typename T, typename Each> void List(std::vector<T>& items, Each each) {
        uint32_t count = 0;
        Value(count);
        // Tested before the resize, so a damaged count of 0xffffffff with 50 bytes left fails here
        // and no memory is asked for.
        if (!Need(count))
            return;
        items.resize(count);
        for (auto& item : items) {
            if (!m_ok)
                return;
            each(*this, item);
        }
    }

private:
    // Failure is sticky: once m_ok is false even a request for 0 bytes is refused, so the callers
    // need no test of their own after each value.
    bool Need(size_t size) {
        if (m_ok && m_rest.size() >= size)
            return true;
        m_ok = false;
        return false;
    }

    std::string_view m_rest;
    bool m_ok = true;
};

template <typename S> void Row(S& s, JetCatalogRecords::Row& row) {
    s.List(row, [](S& s, std::string& cell) { s.Value(cell); });
}
template <typename S> void Stored(S& s, JetCatalogRecords::Stored& stored) {
    s.List(stored, [](S& s, std::pair<std::string, std::string>& item) {
        s.Value(item.first);
        s.Value(item.second);
    });
}
template <typename S> void Sets(S& s, std::vector<JetCatalogRecords::PropertySet>& sets) {
    s.List(sets, [](S& s, JetCatalogRecords::PropertySet& set) {
        s.Value(set.named);
        s.Value(set.name);
        Stored(s, set.items);
    });
}
template <typename S> void Table(S& s, JetCatalogRecords::Table& t) {
    s.Value(t.rows);
    s.List(t.columns, [](S& s, JetCatalogRecords::Column& c) {
        s.Value(c.name);
        s.Value(c.type);
        s.Value(c.size);
        s.Value(c.fixed);
        s.Value(c.autoNumber);
        Stored(s, c.properties);
    });
    s.List(t.indexes, [](S& s, JetCatalogRecords::Index& x) {
        s.Value(x.name);
        s.Value(x.type);
        s.Value(x.flags);
        s.List(x.keys, [](S& s, int32_t& key) { s.Value(key); });
    });
}
// The order of the calls is the format. Adding or moving a member changes the bytes in both
// directions at once, so the child and the program must be built from the same description.
template <typename S> void Records(S& s, JetCatalogRecords& r) {
    s.Value(r.jetVersion);
    Sets(s, r.databaseSets);
    s.List(r.objects, [](S& s, JetCatalogRecords::Object& o) {
        Row(s, o.row);
        Sets(s, o.propertySets);
        // The flag has to come before the table: when reading, the branch below tests the value
        // that has just arrived.
        s.Value(o.hasTable);
        if (o.hasTable)
            Table(s, o.table);
    });
    s.List(r.relationships, Row<S>);
    s.List(r.queries, Row<S>);
}

} // namespace

std::string JetCatalogStream::Write(const JetCatalogRecords& records) {
    Writer w;
    w.Value(kMagic);
    // The shared description takes its records by reference; writing only reads them.
    Records(w, const_cast<JetCatalogRecords&>(records));
    w.Value(kMagic);
    return w.Take();
}

bool JetCatalogStream::Read(std::string_view bytes, JetCatalogRecords& records) {
    Reader r(bytes);
    uint32_t head = 0, tail = 0;
    r.Value(head);
    // Fewer than four bytes leave head at 0, so empty input also ends here, with the records
    // untouched.
    if (head != kMagic)
        return false;
    // On damage the records may be left partly filled; they mean something only when this function
    // returns true.
    Records(r, records);
    r.Value(tail);
    // AtEnd turns away bytes that follow the closing magic number.
    return tail == kMagic && r.Ok() && r.AtEnd();
}
