#include "clsBoxInput.h"

#include "TextLimit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace {

// QLineEdit joins an insert to the typing before and after it in one undo
// step; only a move of the caret, as its own paste makes, parts them. The
// caret goes one place away and back.
void EndUndoStep(QLineEdit* box) {
    if (box->hasSelectedText() || box->text().isEmpty())
        return;
    const int at = box->cursorPosition();
    box->setCursorPosition(at > 0 ? at - 1 : at + 1);
    box->setCursorPosition(at);
}

// A key that QLineEdit would type into the box: text that begins with no
// control character, without Ctrl (AltGr comes as Ctrl+Alt).
bool TypesText(const QKeyEvent* e) {
    const QString t = e->text();
    if (t.isEmpty() || t.at(0).unicode() < 0x20 || t.at(0).unicode() == 0x7F)
        return false;
    const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !(m & Qt::ControlModifier) || (m & Qt::AltModifier);
}

} // namespace

clsBoxInput::clsBoxInput(QLineEdit* box) : QObject(box), m_box(box) {
    setObjectName(QStringLiteral("clsBoxInput"));
    box->installEventFilter(this);
}

clsBoxInput& clsBoxInput::Of(QLineEdit* box) {
    if (auto* input = box->findChild<clsBoxInput*>(QString(), Qt::FindDirectChildrenOnly))
        return *input;
    return *new clsBoxInput(box);
}

qsizetype clsBoxInput::Room() const {
    const qsizetype most = m_limit < 0 ? m_box->maxLength() : m_limit;
    return std::max<qsizetype>(most - (m_box->text().size() - m_box->selectionLength()), 0);
}

QString clsBoxInput::Taken(const QString& text) const {
    const QString kept = Filtered(text);
    return kept.left(TextLimit::Fit(kept, Room()));
}

void clsBoxInput::Insert(const QString& text) {
    if (m_box->isReadOnly())
        return;
    const QString taken = Taken(text);
    if (taken.isEmpty() && !m_box->hasSelectedText())
        return;
    EndUndoStep(m_box);
    m_box->insert(taken);
    EndUndoStep(m_box);
}

void clsBoxInput::PasteFrom(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return;
    const QString text = clipboard->text(mode);
    // What the box takes whole goes in by the box's own paste.
    if (mode == QClipboard::Clipboard && !m_box->isReadOnly() && Taken(text) == text)
        m_box->paste();
    else
        Insert(text);
}

bool clsBoxInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->matches(QKeySequence::Paste) || (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier)) {
            PasteFrom(QClipboard::Clipboard);
            e->accept();
            return true;
        }
        // A typed character that fits is the box's; one that does not goes in
        // as far as it fits whole.
        if (m_box->isReadOnly() || !TypesText(e) || TextLimit::Fit(e->text(), Room()) == e->text().size())
            return false;
        const QString taken = Taken(e->text());
        if (!taken.isEmpty() || m_box->hasSelectedText())
            m_box->insert(taken);
        e->accept();
        return true;
    }
    case QEvent::InputMethod: {
        auto* e = static_cast<QInputMethodEvent*>(event);
        const QString committed = e->commitString();
        const QString taken = committed.isEmpty() ? committed : Taken(committed);
        if (taken == committed)
            return false;
        QInputMethodEvent kept(e->preeditString(), e->attributes());
        kept.setCommitString(taken, e->replacementStart(), e->replacementLength());
        QCoreApplication::sendEvent(m_box, &kept);
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // A move within the box is the box's own: it never makes the text longer.
        if (m_box->isReadOnly() || !e->mimeData()->hasText() ||
            (e->source() == m_box && e->dropAction() == Qt::MoveAction))
            return false;
        m_box->deselect();
        m_box->setCursorPosition(m_box->cursorPositionAt(e->position().toPoint()));
        Insert(e->mimeData()->text());
        e->setDropAction(Qt::CopyAction);
        e->accept();
        m_box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::MiddleButton)
            return false;
        // The selection paste of X11, at the place clicked.
        if (!m_box->isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
            m_box->deselect();
            m_box->setCursorPosition(m_box->cursorPositionAt(e->position().toPoint()));
            PasteFrom(QClipboard::Selection);
        }
        e->accept();
        return true;
    }
    case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        QPointer<QMenu> menu = m_box->createStandardContextMenu();
        const QString pasteText = QLineEdit::tr("&Paste");
        for (QAction* a : menu->actions()) {
            if (a->objectName() == u"edit-paste" || a->text().startsWith(pasteText)) {
                a->setObjectName(QStringLiteral("edit-paste"));
                a->disconnect(m_box);
                connect(a, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return true;
    }
    default: return false;
    }
}
