#pragma once
// A guarded pointer to a window, as QPointer is, that its holder may declare
// with the window's class only named: it empties when the window goes. The
// typed access needs the class's header; object() does not.

#include <QObject>
#include <QPointer>

template <class T>
class WindowPointer {
public:
    WindowPointer() = default;
    WindowPointer(T* window) : m_window(window) {}
    WindowPointer& operator=(T* window) {
        m_window = window;
        return *this;
    }
    T* data() const { return static_cast<T*>(m_window.data()); }
    operator T*() const { return data(); }
    T* operator->() const { return data(); }
    T& operator*() const { return *data(); }
    explicit operator bool() const { return !m_window.isNull(); }
    bool isNull() const { return m_window.isNull(); }
    QObject* object() const { return m_window.data(); }

private:
    QPointer<QObject> m_window;
};
