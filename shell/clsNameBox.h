#pragma once
// A name or folder box: a line edit that refuses the characters its kind of
// box may not hold. A typed refused key is dropped with a beep
// (General::FilterInvalidKey); whatever is pasted (Ctrl+V, Shift+Insert, the
// context menu's Paste, the middle button's selection paste) or dropped goes
// in through General::StripInvalidCharacters; getting the focus selects the
// whole text (General::HighLightText). Texts the program sets are kept as
// they are.

#include "General.h"

#include <QClipboard>
#include <QLineEdit>

class clsNameBox : public QLineEdit {
    Q_OBJECT
public:
    explicit clsNameBox(General::eBoxKind kind = General::eBoxKind::Name, QWidget* parent = nullptr);

    General::eBoxKind Kind() const { return m_kind; }
    // Replaces the selection (or inserts at the caret) with the text, less
    // the characters the box refuses.
    void InsertFiltered(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void PasteFrom(QClipboard::Mode mode);

    General::eBoxKind m_kind;
};
