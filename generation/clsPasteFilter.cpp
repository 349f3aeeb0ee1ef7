#include "clsPasteFilter.h"

#include "clsBoxInput.h"

#include <QKeyEvent>
#include <QLineEdit>

clsPasteFilter::clsPasteFilter(QLineEdit* box, General::eBoxKind kind, QObject* parent)
    : QObject(parent), m_box(box), m_kind(kind) {
    clsBoxInput::Of(m_box).SetFilter([kind](const QString& text) { return General::StripInvalidCharacters(text, kind); });
    m_box->installEventFilter(this);
}

clsPasteFilter::~clsPasteFilter() {
    if (m_box) {
        m_box->removeEventFilter(this);
        clsBoxInput::Of(m_box).SetFilter({});
    }
}

void clsPasteFilter::PasteText(const QString& text) { clsBoxInput::Of(m_box).Insert(text); }

bool clsPasteFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_box || event->type() != QEvent::KeyPress)
        return false;
    auto* e = static_cast<QKeyEvent*>(event);
    const QString t = e->text();
    if (t.size() == 1 && !e->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        qint32 code = t.at(0).unicode();
        General::FilterInvalidKey(code, m_kind);
        if (code == 0)
            return true;
    }
    return false;
}
