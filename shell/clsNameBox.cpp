/*
 * Checks text on two paths: single typed characters in keyPressEvent, before QLineEdit acts on
 * them, and other input in the filter that the constructor hands to clsBoxInput.
 */
#include "clsNameBox.h"

#include "clsBoxInput.h"

#include <QKeyEvent>

clsNameBox::clsNameBox(General::eBoxKind kind, QWidget* parent) : QLineEdit(parent), m_kind(kind) {
    clsBoxInput::Of(this).SetFilter([kind](const QString& text) { return General::StripInvalidCharacters(text, kind); });
}

void clsNameBox::InsertFiltered(const QString& text) { clsBoxInput::Of(this).Insert(text); }

void clsNameBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0].isPrint()) {
        qint32 code = typed[0].unicode();
        General::FilterInvalidKey(code, m_kind);
        // FilterInvalidKey turns the code of a refused key into 0; returning here keeps that key
        // from QLineEdit.
        if (code == 0) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void clsNameBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    General::HighLightText(this);
}
