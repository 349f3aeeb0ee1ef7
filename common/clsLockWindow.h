#pragma once
// The window-update lock: a window's drawing held off during a bulk change to
// a tree, list or editor. There is one lock for the whole program, so one
// shared nesting counter guards it: only the unlock that brings the counter
// back to 0 lets drawing resume, and while one window is locked a nested lock
// of another counts but locks nothing new. An unlock without a lock leaves the
// counter at 0, so exit paths may unlock without knowing whether they locked.
//
// The program holds one object (WindowLock) and pairs LockWindow with
// UnLockWindow; components use a guard, which locks as it is made and
// unlocks once when it ends.

#include <QPointer>
#include <QWidget>
#include <QtGlobal>

class clsLockWindow {
public:
    clsLockWindow() = default;
    // A guard: LockWindow(window) now, UnLockWindow when it ends.
    explicit clsLockWindow(QWidget* window);
    // A guard unlocks once; the program's object frees the lock whatever the counter.
    ~clsLockWindow();
    clsLockWindow(const clsLockWindow&) = delete;
    clsLockWindow& operator=(const clsLockWindow&) = delete;

    void LockWindow(QWidget* window);
    void UnLockWindow();

    qint32 Count() const { return s_depth; }
    QWidget* Locked() const { return s_locked; }
    static int Depth() { return s_depth; }

private:
    static void Release();

    bool m_guard = false;
    static int s_depth;
    static QPointer<QWidget> s_locked;
};
