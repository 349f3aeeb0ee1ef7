#pragma once
// The user's keys as the window system sends them: queued, and delivered
// only where events are processed with the user's input (what a synthetic
// or posted key event is not).

#include <QEvent>
#include <QString>
#include <QWindow>

// Qt's platform headers are not installed here. This is the entry point the
// window system's own key presses take, as Qt exports it.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery;
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                               const QString& text, bool autorep, ushort count);
};

// A key pressed and let go in the window, queued as the window system queues it.
inline bool PressKey(QWindow* window, Qt::Key key, const QString& text = QString()) {
    using W = QWindowSystemInterface;
    return W::handleKeyEvent<W::AsynchronousDelivery>(window, QEvent::KeyPress, key, Qt::NoModifier, text, false,
                                                      1) &&
           W::handleKeyEvent<W::AsynchronousDelivery>(window, QEvent::KeyRelease, key, Qt::NoModifier, text,
                                                      false, 1);
}
