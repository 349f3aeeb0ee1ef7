#pragma once
// One entry of a menu or band: a tool standing there with a caption of its
// own, or a separator (ID "separator", no tool).

#include <QAction>
#include <QString>

class TRTool;

class TREntry {
public:
    TREntry(QString id, TRTool* tool, QAction* action) : m_id(std::move(id)), m_tool(tool), m_action(action) {}

    QString ID() const { return m_id; }
    TRTool* Tool() const { return m_tool; }
    QAction* Action() const { return m_action; }

    // The caption without the shortcut shown beside it.
    QString Caption() const { return m_action->text().section(u'\t', 0, 0); }
    void setCaption(const QString& caption) {
        const QString keys = m_action->text().section(u'\t', 1);
        m_action->setText(keys.isEmpty() ? caption : caption + u'\t' + keys);
    }

private:
    QString m_id;
    TRTool* m_tool;
    QAction* m_action;
};
