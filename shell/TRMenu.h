#pragma once
// The entries of one menu or band, in order, on the widget that shows them
// (a QMenu, a QToolBar or the QMenuBar). Positions are 1-based.

#include "TREntry.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class QAction;
class QWidget;
class TRTool;

// What a menu needs of the bars that own it: their tools by ID, and the
// action of a new entry with its bookkeeping.
class TRMenuOwner {
public:
    virtual TRTool* Tool(const QString& id) const = 0;
    virtual QAction* MakeEntryAction(TRTool* tool, const QString& caption, QWidget* container) = 0;
    virtual void EntryAdded(TRTool* tool, QAction* action, QWidget* container) = 0;
    virtual void EntryRemoved(TRTool* tool, QAction* action) = 0;

protected:
    ~TRMenuOwner() = default;
};

class TRMenu {
public:
    TRMenu(QString id, QWidget* widget, TRMenuOwner* owner) : m_id(std::move(id)), m_widget(widget), m_owner(owner) {}

    QString ID() const { return m_id; }
    QWidget* Widget() const { return m_widget; }

    qint32 Count() const { return static_cast<qint32>(m_entries.size()); }
    // By position, or the first entry of a tool ID; none when absent.
    TREntry* Item(qint32 index) const;
    TREntry* Item(const QString& id) const;
    // Position of the first entry of the ID, 0 when absent.
    qint32 Index(const QString& id) const;
    // Inserts a tool of the layer or a "separator" before `position` (at the
    // end when beyond it), with the tool's caption; raises 5 for an unknown ID.
    TREntry* Add(const QString& id, qint32 position = 0, const QString& caption = {});
    void Remove(qint32 index);
    // Removes the first entry of a tool ID (or the first "separator"); raises 5 when there is none.
    void Remove(const QString& id);
    void Clear();
    QStringList IDs() const;

private:
    QString m_id;
    QWidget* m_widget;
    TRMenuOwner* m_owner;
    std::vector<std::unique_ptr<TREntry>> m_entries;
};
