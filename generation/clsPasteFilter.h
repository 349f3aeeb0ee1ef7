#pragma once
// Keeps refused characters out of a path box, whichever way text arrives:
// typed characters are dropped with a beep; what is pasted (Ctrl+V,
// Shift+Insert, the context menu's Paste, the middle-click paste), dropped or
// committed by an input method goes in with the refused characters removed
// (clsBoxInput).

#include "General.h"

#include <QObject>

class QLineEdit;

class clsPasteFilter : public QObject {
    Q_OBJECT
public:
    clsPasteFilter(QLineEdit* box, General::eBoxKind kind, QObject* parent = nullptr);
    ~clsPasteFilter() override;

    // Inserts the text, filtered, in place of the box's selection.
    void PasteText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
    General::eBoxKind m_kind;
};
