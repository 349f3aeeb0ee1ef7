#include "clsDeadKeyCancel.h"

#include <QKeyEvent>

namespace {
bool IsDeadKey(int key) { return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay; }
} // namespace

// A key event passes the application's filters once for the window and once
// for each widget it is offered to: each step below gives the same answer
// whichever of them it meets.
bool clsDeadKeyCancel::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool cancel = m_composing && key == Qt::Key_Backspace;
        m_pressed = IsDeadKey(key) ? key : 0;
        m_composing = false;
        return cancel;
    }
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsDeadKey(key) && m_pressed != key)
            m_composing = true;
        return false;
    }
    case QEvent::InputMethod:
    case QEvent::FocusOut:
        m_pressed = 0;
        m_composing = false;
        return false;
    default:
        return false;
    }
}
