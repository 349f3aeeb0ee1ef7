#pragma once
// Holds a window's drawing off while it lives. Guards nest through one shared
// counter: the first locks, the last to go draws again, so a bulk change to a
// tree or list is drawn once.

#include <QPointer>
#include <QWidget>

class clsLockWindow {
public:
    explicit clsLockWindow(QWidget* window);
    ~clsLockWindow();
    clsLockWindow(const clsLockWindow&) = delete;
    clsLockWindow& operator=(const clsLockWindow&) = delete;

    static int Depth(); // guards alive now

private:
    static int s_depth;
    static QPointer<QWidget> s_locked;
};
