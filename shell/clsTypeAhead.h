#pragma once
// Keys typed ahead of a dialog. Qt reads a batch of keys from X before it
// acts on the first of them; when that one opens a modal dialog, the rest are
// on their way to the window that had the focus, which the dialog now blocks,
// and Qt drops them: the first characters of a path typed after Ctrl+O, the
// Enter typed after Alt+H, A. This notes every key as X gives it and as Qt
// hands it on; once the dialog has the focus, the keys that were not handed
// on are sent to it again through X, in the order typed, and keys typed
// meanwhile follow them. A message box gets none of them: it takes only keys
// pressed once it is on view (clsMsgBoxKeys). Keys typed while the busy
// pointer showed are dropped (clsPulse), and gone for good: none of them is
// sent again. Only on X; elsewhere it does nothing.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <array>
#include <deque>

class clsTypeAhead : public QObject, public QAbstractNativeEventFilter {
public:
    // Starts watching the application's keys.
    clsTypeAhead();
    ~clsTypeAhead() override;
    clsTypeAhead(const clsTypeAhead&) = delete;
    clsTypeAhead& operator=(const clsTypeAhead&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using KeyEvent = std::array<unsigned char, 32>;   // an X key press or release
    // A key Qt hands on: the ones noted before it that it did not were dropped.
    void HandedOn(bool press, quint32 code, quint64 time);
    // A modal dialog opens: only keys typed after what opened it may be for it.
    void DialogOpens();
    // The focus has moved: to a modal dialog, the dropped keys and the held ones go to it.
    void FocusMoved();
    // The dialog has the focus: the dropped keys go to it, then the held ones.
    void Release();
    // Sends the key to the window of this program that has the focus now;
    // false when none has it.
    bool Send(const KeyEvent& key);
    void SendAll(std::deque<KeyEvent>& keys);

    void* m_connection = nullptr;   // the X connection
    std::deque<KeyEvent> m_pending;  // given to Qt, not yet seen handed on
    std::deque<KeyEvent> m_dropped;  // given to Qt and dropped while a dialog opened
    std::deque<KeyEvent> m_held;     // typed after the dialog took the focus, before the dropped ones are back
    bool m_opening = false;          // a modal dialog has opened and not yet taken the focus
    bool m_holding = false;
    quint64 m_lastInput = 0;         // the X time of the last key or click Qt handed on
    int m_inFlight = 0;              // keys sent again that have not come back yet
    QTimer m_giveUp;                 // the focus change that was waited for never came
};
