#pragma once
// An ordered list of shared members, each filed under at most one text key.
// Keys compare without regard to letter case; positions are 1-based and
// dense. Item never fails; Add of a filed key raises 457; Remove of what is
// not there raises 5 (a key) or 9 (a position).

#include "Err.h"
#include "ModelRevision.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

template <typename T>
class KeyedCollection {
public:
    using Ptr = std::shared_ptr<T>;

    KeyedCollection() = default;
    KeyedCollection(const KeyedCollection&) = default;
    KeyedCollection(KeyedCollection&&) = default;
    KeyedCollection& operator=(const KeyedCollection& o) {
        m_items = o.m_items;
        m_keys = o.m_keys;
        ModelRevision::Step();
        return *this;
    }
    KeyedCollection& operator=(KeyedCollection&& o) {
        m_items = std::move(o.m_items);
        m_keys = std::move(o.m_keys);
        ModelRevision::Step();
        return *this;
    }
    ~KeyedCollection() { ModelRevision::Step(); }

    qint32 Count() const { return static_cast<qint32>(m_items.size()); }

    // By 1-based position; no object outside 1..Count.
    Ptr Item(qint32 index) const {
        if (index < 1 || index > Count())
            return nullptr;
        return m_items[static_cast<size_t>(index - 1)].member;
    }
    // By key, letter case ignored; a text is always a key, even "7".
    Ptr Item(const QString& key) const {
        if (key.isEmpty())
            return nullptr;
        return m_keys.value(Fold(key));
    }
    Ptr Item(const char* key) const { return Item(QString::fromUtf8(key)); }

    void Remove(qint32 index) {
        if (index < 1 || index > Count())
            Raise(ErrNo::Subscript);
        RemoveAt(static_cast<size_t>(index - 1));
    }
    void Remove(const QString& key) {
        const QString folded = Fold(key);
        if (key.isEmpty() || !m_keys.contains(folded))
            Raise(ErrNo::InvalidArgument);
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i].key.isEmpty() && m_items[i].key == folded) {
                RemoveAt(i);
                return;
            }
        }
    }
    void Remove(const char* key) { Remove(QString::fromUtf8(key)); }

    // Enumeration in order of addition.
    auto begin() const { return Iter{m_items.begin()}; }
    auto end() const { return Iter{m_items.end()}; }

protected:
    // Files `member` under `key` (no key when empty); 457 when the key is taken.
    void File(const Ptr& member, const QString& key) {
        Stepped step;
        if (!key.isEmpty()) {
            const QString folded = Fold(key);
            // One look into the index, which makes the place when it is new.
            const auto before = m_keys.size();
            Ptr& filed = m_keys[folded];
            if (m_keys.size() == before)
                Raise(ErrNo::DuplicateKey);
            filed = member;
            m_items.push_back({folded, member});
        } else {
            m_items.push_back({QString(), member});
        }
    }

    template <typename NameOf>
    Ptr FindName(const QString& name, NameOf nameOf) const {
        for (const auto& e : m_items)
            if (nameOf(*e.member) == name)
                return e.member;
        return nullptr;
    }

private:
    struct Entry {
        QString key;   // folded; empty for a member without a key
        Ptr member;
    };
    struct Iter {
        typename std::vector<Entry>::const_iterator it;
        const Ptr& operator*() const { return it->member; }
        Iter& operator++() {
            ++it;
            return *this;
        }
        bool operator!=(const Iter& o) const { return it != o.it; }
        bool operator==(const Iter& o) const { return it == o.it; }
    };

    // Steps the count once the change is made.
    struct Stepped {
        ~Stepped() { ModelRevision::Step(); }
    };

    static QString Fold(const QString& key) { return key.toCaseFolded(); }

    void RemoveAt(size_t i) {
        Stepped step;
        if (!m_items[i].key.isEmpty())
            m_keys.remove(m_items[i].key);
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    }

    std::vector<Entry> m_items;
    QHash<QString, Ptr> m_keys;
};

// The shape shared by the named collections: Add by key creates a member named
// after the key; Name finds by exact name. The name's getter and setter may be
// members of a base of T (a library's name is its clsItemLib's).
template <typename T, auto NameGet, auto NameSet>
class NamedCollection : public KeyedCollection<T> {
public:
    using Ptr = typename KeyedCollection<T>::Ptr;

    Ptr Add(const QString& sKey = {}) {
        auto member = std::make_shared<T>();
        std::invoke(NameSet, *member, sKey);
        this->File(member, sKey);
        return member;
    }
    Ptr Name(const QString& sName) const {
        return this->FindName(sName, [](const T& m) { return std::invoke(NameGet, m); });
    }

protected:
    void FileExisting(const Ptr& member) { this->File(member, std::invoke(NameGet, *member)); }
};
