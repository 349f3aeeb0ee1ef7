#pragma once
// Holds a window's drawing off while it lives (the readers lock the tree they fill). Guards nest through one shared
// counter: the first locks, the last to go draws again, so a bulk change to a
// tree or list is drawn once.

#include <QPointer>
#include <QWidget>

class DrawingLock {
public:
    explicit DrawingLock(QWidget* window);
    ~DrawingLock();
    DrawingLock(const DrawingLock&) = delete;
    DrawingLock& operator=(const DrawingLock&) = delete;

    static int Depth(); // guards alive now

private:
    static int s_depth;
    static QPointer<QWidget> s_locked;
};
