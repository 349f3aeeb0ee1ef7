#pragma once
// Keeps a very long line of a text box cheap while it only sits there.
//
// The box lays a line out as one piece: placing the caret on it, drawing it
// and every blink of the caret walk the whole line, and the glyphs it worked
// out are thrown away after each layout, so each caret query on a line of a
// million characters shapes the line anew. For lines longer than kLongLine:
//   - the line keeps its shaped glyphs between layouts, so that finding the
//     caret's place costs a look-up instead of a new shaping;
//   - while the caret stands on such a line it stays shown instead of
//     blinking, so that an idle box does not redraw the line twice a second.
// Shorter lines are left exactly as the box has them.

#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QWidget>

class QTextEdit;

class clsLongLines : public QObject {
    Q_OBJECT
public:
    // Lines of more characters than this count as long.
    static constexpr int kLongLine = 10000;

    // Watches the edit for as long as both live; made a child of the edit.
    explicit clsLongLines(QTextEdit* edit);

    // Whether the caret stands on a long line now (and so does not blink).
    bool CaretOnLongLine() const;
    // Follows the edit's document from now on: another one is on view.
    void Follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed(int position, int removed, int added);
    // The edit, or null once it is gone or being destroyed (its children,
    // this one among them, go while it is no longer a text edit).
    QTextEdit* Edit() const;

    QPointer<QWidget> m_edit;
    QMetaObject::Connection m_following;   // the document's changes
    QObject* m_control = nullptr;   // the edit's text control, whose timer blinks the caret
    QElapsedTimer m_doubleClick;    // since the last double click, whose follow-up timer must pass
    bool m_passed = true;           // a timer event went through since the caret was last shown
};
