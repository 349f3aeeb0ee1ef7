#pragma once
// A message box (a question, a notice; any QMessageBox, Qt's own among them)
// is answered only by keys pressed once it is on view. Keys typed while the
// busy pointer showed are dropped (clsPulse), but a key typed after work,
// or during work that ended within a quarter second, waits in X or in Qt
// until the next loop takes it; that may be the loop of the box the work
// ends with, and a Return or a Y typed for the window would answer a question
// nobody has read. Dialogs keep the keys typed ahead of them (clsTypeAhead);
// a message box does not.
//
// When a box's window is first exposed, the X server is asked for the time:
// a property of a window of this class's own is changed, and the server
// stamps the PropertyNotify it sends back (Qt's reader thread owns the
// connection's events, so the answer is read here as it passes, not waited
// for). Until the time is known the box takes no key; afterwards it takes
// those whose X time is not earlier. Only on X; elsewhere it does nothing.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>
#include <vector>

class clsMsgBoxKeys : public QObject, public QAbstractNativeEventFilter {
public:
    // Starts watching the application's message boxes.
    clsMsgBoxKeys();
    ~clsMsgBoxKeys() override;
    clsMsgBoxKeys(const clsMsgBoxKeys&) = delete;
    clsMsgBoxKeys& operator=(const clsMsgBoxKeys&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        QPointer<QWindow> window;
        quint64 asked = 0;     // the number of the time asked for it; 0 while not on view yet
        bool known = false;
        quint32 shown = 0;     // the X time it was on view by
    };
    // The box the object is, or lies in; null for any other.
    Box* BoxOf(QObject* object);
    // Whether the key, pressed at that X time, is older than the box.
    static bool Before(const Box& box, quint32 time);

    void* m_connection = nullptr;   // the X connection
    quint32 m_clock = 0;            // the window whose property changes tell the time
    quint32 m_atom = 0;             // the property changed
    quint64 m_askedCount = 0;       // times asked for so far
    quint64 m_answered = 0;         // times the server has stamped so far
    std::vector<Box> m_boxes;       // the message boxes showing
};
