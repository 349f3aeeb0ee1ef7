#pragma once
// The user's keys as the window system sends them: queued, and delivered
// only where events are processed with the user's input (what a synthetic
// or posted key event is not).

#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWindow>

// Qt's platform headers are not installed here. This is the entry point the
// window system's own keys and clicks take, as Qt exports it.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery;
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                               const QString& text, bool autorep, ushort count);
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, ulong timestamp, QEvent::Type type, int key,
                               Qt::KeyboardModifiers mods, const QString& text, bool autorep, ushort count);
    template <typename Delivery>
    static bool handleMouseEvent(QWindow* window, ulong timestamp, const QPointF& local, const QPointF& global,
                                 Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                 Qt::KeyboardModifiers mods, Qt::MouseEventSource source);
};

// A key pressed and let go in the window, queued as the window system queues it.
inline bool PressKey(QWindow* window, Qt::Key key, const QString& text = QString()) {
    using W = QWindowSystemInterface;
    return W::handleKeyEvent<W::AsynchronousDelivery>(window, QEvent::KeyPress, key, Qt::NoModifier, text, false,
                                                      1) &&
           W::handleKeyEvent<W::AsynchronousDelivery>(window, QEvent::KeyRelease, key, Qt::NoModifier, text,
                                                      false, 1);
}

// The same, stamped with the window system's time `time`.
inline bool PressKeyAt(QWindow* window, ulong time, Qt::Key key, const QString& text = QString()) {
    using W = QWindowSystemInterface;
    return W::handleKeyEvent<W::AsynchronousDelivery>(window, time, QEvent::KeyPress, key, Qt::NoModifier, text,
                                                      false, 1) &&
           W::handleKeyEvent<W::AsynchronousDelivery>(window, time, QEvent::KeyRelease, key, Qt::NoModifier, text,
                                                      false, 1);
}

// A left click at `at` in the window, stamped with the window system's time
// `time`: the press, or the release (`press` false).
inline bool ClickAt(QWindow* window, ulong time, QPoint at, bool press) {
    using W = QWindowSystemInterface;
    const QPointF local(at), global(window->mapToGlobal(at));
    return W::handleMouseEvent<W::AsynchronousDelivery>(
        window, time, local, global, press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
        press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::NoModifier, Qt::MouseEventNotSynthesized);
}
