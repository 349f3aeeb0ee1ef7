/*
 * Makes a tool from one row of the command table and leaves its enabled, visible and checked state
 * in the QAction alone, so the accessors read and write it there and no copy can drift. The action
 * is a child of the tool and goes with it.
 */
#include "TRTool.h"

#include <QAction>
#include <QKeySequence>

namespace {
// The caption without "&" and without a closing "...".
QString DerivedToolTip(QString caption) {
    // "Save &As..." gives "Save As"; a doubled ampersand goes too.
    caption.remove(u'&');
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
    return caption;
}
} // namespace

// The tool tip falls back on m_caption, which is declared, and so initialised, before m_toolTip.
TRTool::TRTool(const CommandTable::ToolDef& def, QObject* parent)
    : QObject(parent),
      m_id(QString::fromUtf8(def.id)),
      m_caption(QString::fromUtf8(def.caption)),
      m_description(QString::fromUtf8(def.description)),
      m_toolTip(def.toolTip ? QString::fromUtf8(def.toolTip) : DerivedToolTip(m_caption)),
      m_category(QString::fromUtf8(def.category)),
      m_dropDownMenu(def.dropDownMenu ? QString::fromUtf8(def.dropDownMenu) : QString()),
      m_style(def.style),
      m_action(new QAction(this)) {
    setObjectName(m_id);
    if (def.picture)
        m_picture = QIcon(QStringLiteral(":/images/%1.svg").arg(m_id));
    m_action->setObjectName(m_id);
    m_action->setText(m_caption);
    m_action->setIcon(m_picture);
    m_action->setStatusTip(m_description);
    m_action->setToolTip(m_toolTip);
    m_action->setCheckable(m_style == CommandTable::eToolStyle::StateButton);
    m_action->setVisible(def.visible);
    // A row without a shortcut needs an empty string here, not null, as the pointer is read
    // directly.
    if (*def.shortcut) {
        m_action->setShortcut(QKeySequence(QString::fromUtf8(def.shortcut)));
        m_action->setShortcutContext(Qt::WindowShortcut);
    }
}

void TRTool::setDescription(const QString& description) {
    m_description = description;
    m_action->setStatusTip(description);
}

bool TRTool::Enabled() const { return m_action->isEnabled(); }
void TRTool::setEnabled(bool on) { m_action->setEnabled(on); }
bool TRTool::Visible() const { return m_action->isVisible(); }
void TRTool::setVisible(bool on) { m_action->setVisible(on); }
qint32 TRTool::State() const { return m_action->isChecked() ? 1 : 0; }
// Any nonzero value checks a state button, so -1 reads back as 1.
void TRTool::setState(qint32 state) { m_action->setChecked(state != 0); }
