#include "JetCatalogStream.h"

#include <type_traits>

namespace {

constexpr uint32_t kMagic = 0x5254454a; // "JETR" as it lies in the bytes

class Writer {
public:
    void U32(uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
        m_bytes.append(b, sizeof b);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bool(bool v) { m_bytes.push_back(v ? '\1' : '\0'); }
    void Text(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        m_bytes += s;
    }
    template <typename T, typename Each> void List(std::vector<T>& items, Each each) {
        U32(static_cast<uint32_t>(items.size()));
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

    uint32_t U32() {
        if (!Need(4))
            return 0;
        const auto* b = reinterpret_cast<const unsigned char*>(m_rest.data());
        const uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        m_rest.remove_prefix(4);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    bool Bool() {
        if (!Need(1))
            return false;
        const char c = m_rest.front();
        m_rest.remove_prefix(1);
        if (c != '\0' && c != '\1')
            m_ok = false;
        return c == '\1';
    }
    std::string Text() {
        const uint32_t size = U32();
        if (!Need(size))
            return {};
        std::string s(m_rest.substr(0, size));
        m_rest.remove_prefix(size);
        return s;
    }
    // Each item takes at least a byte, so a count beyond what is left is damage.
    template <typename T, typename Each> void List(std::vector<T>& items, Each each) {
        const uint32_t count = U32();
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
    bool Need(size_t size) {
        if (m_ok && m_rest.size() >= size)
            return true;
        m_ok = false;
        return false;
    }

    std::string_view m_rest;
    bool m_ok = true;
};

// One description of each record serves both directions.
template <typename S> void Text(S& s, std::string& v) {
    if constexpr (std::is_same_v<S, Writer>)
        s.Text(v);
    else
        v = s.Text();
}
template <typename S> void I32(S& s, int32_t& v) {
    if constexpr (std::is_same_v<S, Writer>)
        s.I32(v);
    else
        v = s.I32();
}
template <typename S> void U32(S& s, uint32_t& v) {
    if constexpr (std::is_same_v<S, Writer>)
        s.U32(v);
    else
        v = s.U32();
}
template <typename S> void Bool(S& s, bool& v) {
    if constexpr (std::is_same_v<S, Writer>)
        s.Bool(v);
    else
        v = s.Bool();
}
template <typename S, typename T, typename Each> void List(S& s, std::vector<T>& items, Each each) {
    s.List(items, each);
}

template <typename S> void Row(S& s, JetCatalogRecords::Row& row) {
    List(s, row, [](S& s, std::string& cell) { Text(s, cell); });
}
template <typename S> void Stored(S& s, JetCatalogRecords::Stored& stored) {
    List(s, stored, [](S& s, std::pair<std::string, std::string>& item) {
        Text(s, item.first);
        Text(s, item.second);
    });
}
template <typename S> void Sets(S& s, std::vector<JetCatalogRecords::PropertySet>& sets) {
    List(s, sets, [](S& s, JetCatalogRecords::PropertySet& set) {
        Bool(s, set.named);
        Text(s, set.name);
        Stored(s, set.items);
    });
}
template <typename S> void Table(S& s, JetCatalogRecords::Table& t) {
    I32(s, t.rows);
    List(s, t.columns, [](S& s, JetCatalogRecords::Column& c) {
        Text(s, c.name);
        I32(s, c.type);
        I32(s, c.size);
        Bool(s, c.fixed);
        Bool(s, c.autoNumber);
        Stored(s, c.properties);
    });
    List(s, t.indexes, [](S& s, JetCatalogRecords::Index& x) {
        Text(s, x.name);
        I32(s, x.type);
        U32(s, x.flags);
        List(s, x.keys, [](S& s, int32_t& key) { I32(s, key); });
    });
}
template <typename S> void Records(S& s, JetCatalogRecords& r) {
    U32(s, r.jetVersion);
    Sets(s, r.databaseSets);
    List(s, r.objects, [](S& s, JetCatalogRecords::Object& o) {
        Row(s, o.row);
        Sets(s, o.propertySets);
        Bool(s, o.hasTable);
        if (o.hasTable)
            Table(s, o.table);
    });
    List(s, r.relationships, [](S& s, JetCatalogRecords::Row& row) { Row(s, row); });
    List(s, r.queries, [](S& s, JetCatalogRecords::Row& row) { Row(s, row); });
}

} // namespace

std::string JetCatalogStream::Write(const JetCatalogRecords& records) {
    Writer w;
    w.U32(kMagic);
    // The shared description takes its records by reference; writing only reads them.
    Records(w, const_cast<JetCatalogRecords&>(records));
    w.U32(kMagic);
    return w.Take();
}

bool JetCatalogStream::Read(std::string_view bytes, JetCatalogRecords& records) {
    Reader r(bytes);
    if (r.U32() != kMagic)
        return false;
    Records(r, records);
    return r.U32() == kMagic && r.Ok() && r.AtEnd();
}
