#include "clsPasteFilter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

clsPasteFilter::clsPasteFilter(QLineEdit* box, General::eBoxKind kind, QObject* parent)
    : QObject(parent), m_box(box), m_kind(kind) {
    m_box->installEventFilter(this);
}

clsPasteFilter::~clsPasteFilter() {
    if (m_box)
        m_box->removeEventFilter(this);
}

void clsPasteFilter::PasteText(const QString& text) {
    if (!m_box->isReadOnly())
        m_box->insert(General::StripInvalidCharacters(text, m_kind));
}

bool clsPasteFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->matches(QKeySequence::Paste)) {
            PasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        const QString t = e->text();
        if (t.size() == 1 && !e->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            qint32 code = t.at(0).unicode();
            General::FilterInvalidKey(code, m_kind);
            if (code == 0)
                return true;
        }
        return false;
    }
    case QEvent::ContextMenu: {
        auto* e = static_cast<QContextMenuEvent*>(event);
        QPointer<QMenu> menu = m_box->createStandardContextMenu();
        for (QAction* a : menu->actions())
            if (a->objectName() == u"edit-paste" || a->text().remove(u'&').startsWith(u"Paste")) {
                a->disconnect();
                connect(a, &QAction::triggered, this,
                        [this] { PasteText(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
            }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
            m_box->setCursorPosition(m_box->cursorPositionAt(e->position().toPoint()));
            PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    }
    default: return false;
    }
}
