/*
 * Keeps a vector of entries in the same order as their actions on the widget, so one position
 * serves for both. Adding gets the tool and its action from the owner and reports back once the
 * action is on the widget; removing tells the owner first, then undoes both sides.
 */
#include "TRMenu.h"

#include "Err.h"
#include "TRTool.h"

#include <QWidget>

TREntry* TRMenu::Item(qint32 index) const {
    if (index < 1 || index > Count())
        return nullptr;
    return m_entries[static_cast<size_t>(index - 1)].get();
}

TREntry* TRMenu::Item(const QString& id) const { return Item(Index(id)); }

qint32 TRMenu::Index(const QString& id) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->ID() == id)
            return static_cast<qint32>(i) + 1;
    return 0;
}

TREntry* TRMenu::Add(const QString& id, qint32 position, const QString& caption) {
    // Zero, negative and too large positions all append. With three entries, position 2 goes
    // before the second action and into vector slot 1, while 0 or 9 becomes 4, leaving no action
    // to insert before, which QWidget takes as the end.
    if (position < 1 || position > Count())
        position = Count() + 1;
    QAction* before = position <= Count() ? m_entries[static_cast<size_t>(position - 1)]->Action() : nullptr;
    TRTool* tool = nullptr;
    if (id != u"separator") {
        tool = m_owner->Tool(id);
        if (!tool)
            Raise(ErrNo::InvalidArgument, QStringLiteral("There is no tool \"%1\".").arg(id));
    }
    QAction* action = m_owner->MakeEntryAction(tool, caption.isEmpty() && tool ? tool->Caption() : caption, m_widget);
    m_widget->insertAction(before, action);
    m_owner->EntryAdded(tool, action, m_widget);
    auto entry = std::make_unique<TREntry>(id, tool, action);
    TREntry* raw = entry.get();
    m_entries.insert(m_entries.begin() + (position - 1), std::move(entry));
    return raw;
}

void TRMenu::Remove(qint32 index) {
    if (index < 1 || index > Count())
        Raise(ErrNo::Subscript);
    auto it = m_entries.begin() + (index - 1);
    QAction* action = (*it)->Action();
    // The owner hears of it while the action still exists, as the pointer dangles after the
    // delete.
    m_owner->EntryRemoved((*it)->Tool(), action);
    m_widget->removeAction(action);
    delete action;
    m_entries.erase(it);
}

void TRMenu::Remove(const QString& id) {
    const qint32 at = Index(id);
    if (at == 0)
        Raise(ErrNo::InvalidArgument, QStringLiteral("There is no entry \"%1\" in \"%2\".").arg(id, m_id));
    Remove(at);
}

void TRMenu::Clear() {
    // Working from the end shifts no remaining entries.
    while (Count() > 0)
        Remove(Count());
}

QStringList TRMenu::IDs() const {
    QStringList ids;
    for (const auto& e : m_entries)
        ids << e->ID();
    return ids;
}
