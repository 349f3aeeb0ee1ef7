#pragma once
// A name or folder box: a line edit that refuses the characters its kind of
// box may not hold. A typed refused key is dropped with a beep
// (General::FilterInvalidKey); whatever is pasted (Ctrl+V, Shift+Insert, the
// context menu's Paste, the middle button's selection paste), dropped or
// committed by an input method goes in through
// General::StripInvalidCharacters (clsBoxInput); getting the focus selects
// the whole text (General::HighLightText). Texts the program sets are kept as
// they are.

#include "General.h"

#include <QLineEdit>

class clsNameBox : public QLineEdit {
    Q_OBJECT
public:
    explicit clsNameBox(General::eBoxKind kind = General::eBoxKind::Name, QWidget* parent = nullptr);

    General::eBoxKind Kind() const { return m_kind; }
    // Replaces the selection (or inserts at the caret) with the text, less
    // the characters the box refuses, as far as the box's limit lets it.
    void InsertFiltered(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    General::eBoxKind m_kind;
};
