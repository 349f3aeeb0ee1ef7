#include "clsAccessKeyClick.h"

#include <QAbstractButton>
#include <QShortcutEvent>

bool clsAccessKeyClick::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // A key that several buttons share only moves the focus among them: Qt does that.
    if (!button || shortcut->isAmbiguous() || shortcut->key() != button->shortcut())
        return false;
    if (!button->isEnabled())
        return true;
    if (button->isCheckable() && (button->focusPolicy() & Qt::TabFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}
