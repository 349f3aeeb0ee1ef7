/*
 * Answers an accessibility client about a code view by asking the view at the time of the call, so
 * no copy of its text, caret or selection is kept here that could go stale. Factory makes the
 * object for a view and interface_cast hands out its text side. The view counts positions in
 * qsizetype and the text interface in int, so positions are narrowed through Offset on their way
 * out.
 */
#include "CodeViewAccessible.h"

#include "CodeView.h"

#include <QFontMetricsF>
#include <algorithm>
#include <climits>

namespace {
// Held at INT_MAX for a longer text: a bare cast would turn position 2147483648 into a negative
// offset.
int Offset(qsizetype position) { return int(std::min<qsizetype>(position, INT_MAX)); }
} // namespace

CodeViewAccessible::CodeViewAccessible(CodeView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface* CodeViewAccessible::Factory(const QString& className, QObject* object) {
    // The name is what makes the static_cast below valid; for other objects, null leaves the
    // choice to another factory.
    if (className == QLatin1String("CodeView") && object && object->isWidgetType())
        return new CodeViewAccessible(static_cast<CodeView*>(object));
    return nullptr;
}

CodeView* CodeViewAccessible::View() const { return static_cast<CodeView*>(widget()); }

void* CodeViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast must come before the pointer turns into void*: with two base classes, a bare `this`
    // would not point at the text interface.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State CodeViewAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // The role given to the constructor is EditableText, so the state has to say that the text
    // cannot be changed.
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString CodeViewAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return View()->toPlainText();
    return QAccessibleWidget::text(t);
}

void CodeViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && View()->hasSelection()) {
        *startOffset = Offset(View()->selectionStart());
        *endOffset = Offset(View()->selectionEnd());
    }
}

int CodeViewAccessible::selectionCount() const { return View()->hasSelection() ? 1 : 0; }

// The view holds one selection, so adding one replaces it.
void CodeViewAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void CodeViewAccessible::removeSelection(int selectionIndex) {
    // Setting the caret where it already stands, without keeping the anchor, brings the anchor to
    // it and so ends the selection.
    if (selectionIndex == 0)
        View()->setPosition(View()->position());
}

void CodeViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        View()->setSelection(startOffset, endOffset);
}

int CodeViewAccessible::cursorPosition() const { return Offset(View()->position()); }

void CodeViewAccessible::setCursorPosition(int position) { View()->setPosition(position); }

QString CodeViewAccessible::text(int startOffset, int endOffset) const {
    return View()->textBetween(startOffset, endOffset);
}

int CodeViewAccessible::characterCount() const { return Offset(View()->length()); }

QRect CodeViewAccessible::characterRect(int offset) const {
    // From the character's caret place to the next grapheme's; a line break
    // is a blank's width.
    const CodeView* view = View();
    if (offset < 0 || offset >= view->length())
        return {};
    const qsizetype index = view->lineOf(offset);
    const qsizetype column = offset - view->lineStart(index);
    const QStringView text = view->line(index);
    const qreal x0 = view->cursorX(offset);
    qreal x1 = x0 + QFontMetricsF(view->font()).horizontalAdvance(u' ');
    if (column < text.size())
        x1 = view->cursorX(view->NextGrapheme(offset, true));
    const QRect caret = view->cursorRect(offset);
    // In right-to-left text the next caret place lies to the left: x0 = 50 and x1 = 42 give a left
    // edge of 42 and a width of 8.
    const QRect local(int(std::min(x0, x1)), caret.top(), std::max(1, int(std::abs(x1 - x0))), caret.height());
    return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int CodeViewAccessible::offsetAtPoint(const QPoint& point) const {
    const CodeView* view = View();
    const QPoint local = view->viewport()->mapFromGlobal(point);
    if (!view->viewport()->rect().contains(local))
        return -1;
    return Offset(view->characterAt(local));
}

void CodeViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // The end goes first and the start last, so the start is on view when both do not fit.
    View()->ensureVisible(endIndex);
    View()->ensureVisible(startIndex);
}

QString CodeViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
