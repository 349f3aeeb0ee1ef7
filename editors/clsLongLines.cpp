#include "clsLongLines.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

clsLongLines::clsLongLines(QTextEdit* edit) : QObject(edit), m_edit(edit) {
    // The edit's text control is the child that receives the caret's timer.
    for (QObject* child : edit->children())
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0) {
            m_control = child;
            break;
        }
    if (m_control)
        m_control->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    Follow();
}

void clsLongLines::Follow() {
    const QTextEdit* edit = Edit();
    if (!edit)
        return;
    disconnect(m_following);
    m_following = connect(edit->document(), &QTextDocument::contentsChange, this, &clsLongLines::Changed);
    Changed(0, 0, edit->document()->characterCount());
}

QTextEdit* clsLongLines::Edit() const { return qobject_cast<QTextEdit*>(m_edit.data()); }

void clsLongLines::Changed(int position, int /*removed*/, int added) {
    const QTextEdit* edit = Edit();
    if (!edit)
        return;
    // Reported before the changed lines are laid out again: a long one keeps
    // what that layout shapes.
    const QTextDocument* doc = edit->document();
    const int end = position + added;
    // Each line's place counted on, not asked for: a whole document is walked
    // when it comes.
    QTextBlock b = doc->findBlock(position);
    for (int at = b.position(); b.isValid() && at <= end; b = b.next()) {
        const int length = b.length();
        if (length > kLongLine && b.layout())
            b.layout()->setCacheEnabled(true);
        at += length;
    }
}

bool clsLongLines::CaretOnLongLine() const {
    const QTextEdit* edit = Edit();
    return edit && edit->textCursor().block().length() > kLongLine;
}

bool clsLongLines::eventFilter(QObject* watched, QEvent* event) {
    QTextEdit* edit = Edit();
    if (!edit)
        return false;
    if (watched == edit->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_doubleClick.start();
        return false;
    }
    if (watched != m_control || event->type() != QEvent::Timer)
        return false;
    // A double click starts a short timer of its own (for a third click);
    // for a while after one every timer event goes through.
    const bool afterDoubleClick =
        m_doubleClick.isValid() && m_doubleClick.elapsed() < QApplication::doubleClickInterval() + 1000;
    if (afterDoubleClick || !CaretOnLongLine() || !edit->hasFocus()) {
        m_passed = true;
        return false;
    }
    // The blink is held with the caret shown: setting the caret again shows
    // it, whatever the blinks that went through left. The view stays where
    // the user has put it.
    if (m_passed) {
        m_passed = false;
        QScrollBar* h = edit->horizontalScrollBar();
        QScrollBar* v = edit->verticalScrollBar();
        const int x = h->value(), y = v->value();
        edit->setTextCursor(edit->textCursor());
        h->setValue(x);
        v->setValue(y);
    }
    return true;
}
