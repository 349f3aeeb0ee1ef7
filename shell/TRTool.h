#pragma once
// One tool of the toolbar-and-menu layer: a command (or a menu) known by its
// ID. Its QAction carries the shortcut and the enabled, visible and checked
// state, which every entry of the tool in menus and bands follows; captions
// belong to the entries.

#include "CommandTable.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QtGlobal>

class QAction;
class TRMenu;

class TRTool : public QObject {
    Q_OBJECT
public:
    TRTool(const CommandTable::ToolDef& def, QObject* parent);

    QString ID() const { return m_id; }
    QString Caption() const { return m_caption; }   // the caption the tool was made with
    QString Description() const { return m_description; }
    // What the status bar says of the tool, wherever it stands: for a command
    // whose target changes, what it does for the present one.
    void setDescription(const QString& description);
    QString ToolTip() const { return m_toolTip; }
    QString Category() const { return m_category; }
    CommandTable::eToolStyle Style() const { return m_style; }
    QIcon Picture() const { return m_picture; }
    QString DropDownMenu() const { return m_dropDownMenu; }

    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const;
    void setVisible(bool on);
    // 0 or 1; state buttons only.
    qint32 State() const;
    void setState(qint32 state);

    // A menu tool's entries; none for other tools.
    TRMenu* Menu() const { return m_menu; }
    void setMenu(TRMenu* menu) { m_menu = menu; }

    // Carries the shortcut; triggered only while enabled.
    QAction* Action() const { return m_action; }

private:
    QString m_id, m_caption, m_description, m_toolTip, m_category, m_dropDownMenu;
    CommandTable::eToolStyle m_style;
    QIcon m_picture;
    QAction* m_action;
    TRMenu* m_menu = nullptr;
};
