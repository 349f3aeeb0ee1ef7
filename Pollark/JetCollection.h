#pragma once
// An ordered, read-only collection of catalogue objects, looked up by
// position or by name; names compare without regard to letter case, as the
// Jet engine compares them.

#include "Err.h"
#include "JetErrors.h"

#include <QString>
#include <vector>

template <typename T>
class JetCollection {
public:
    qint32 Count() const { return static_cast<qint32>(m_items.size()); }

    // By 0-based position, as the engine's collections count.
    const T& Item(qint32 index) const {
        if (index < 0 || index >= Count())
            Raise(ErrNo::JetItemNotFound, QStringLiteral("Item not found in this collection."));
        return m_items[static_cast<size_t>(index)];
    }
    // By name; raises 3265 when nothing has it.
    const T& Item(const QString& name) const {
        const T* item = Find(name);
        if (!item)
            Raise(ErrNo::JetItemNotFound, QStringLiteral("Item not found in this collection."));
        return *item;
    }
    // By name; no object when nothing has it.
    const T* Find(const QString& name) const {
        for (const auto& item : m_items)
            if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &item;
        return nullptr;
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Only the loader fills a collection.
    void Append(T item) { m_items.push_back(std::move(item)); }
    T* FindMutable(const QString& name) {
        for (auto& item : m_items)
            if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &item;
        return nullptr;
    }

private:
    std::vector<T> m_items;
};
