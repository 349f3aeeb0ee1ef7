#pragma once
// The window-update lock: one shared nesting counter around switching a
// window's drawing off. Only the unlock that brings the counter back to 0
// lets drawing resume; only one window is locked at a time, so a nested lock
// of another window counts but locks nothing new. An unlock without a lock
// leaves the counter at 0, so exit paths may unlock without knowing whether
// they locked.

#include <QPointer>
#include <QWidget>
#include <QtGlobal>

class clsLockWindow {
public:
    clsLockWindow() = default;
    ~clsLockWindow();   // frees any lock, whatever the counter
    clsLockWindow(const clsLockWindow&) = delete;
    clsLockWindow& operator=(const clsLockWindow&) = delete;

    void LockWindow(QWidget* window);
    void UnLockWindow();

    qint32 Count() const { return m_count; }
    QWidget* Locked() const { return m_locked; }

private:
    void Release();

    qint32 m_count = 0;
    QPointer<QWidget> m_locked;
};
