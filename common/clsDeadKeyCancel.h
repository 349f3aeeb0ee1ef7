#pragma once
// Backspace right after a dead key cancels the accent being composed and
// deletes nothing, as it does in other programs. Under X11 the input method
// takes a dead key's press to start composing, and only its release reaches
// the program; a Backspace then ends the composition in the input method but
// comes on to the box as well, where it would delete the character before
// the caret. So a dead key released without its press having come marks a
// composition, and the next key press ends the mark, a Backspace by being
// swallowed. A commit of the input method or a change of focus ends it too.
// The program's state installs one on the application for its whole life.

#include <QObject>

class clsDeadKeyCancel : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_pressed = 0;        // the dead key whose press came last, 0 after any other input
    bool m_composing = false;
};
