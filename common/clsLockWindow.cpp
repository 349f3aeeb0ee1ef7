#include "clsLockWindow.h"

int clsLockWindow::s_depth = 0;
QPointer<QWidget> clsLockWindow::s_locked;

clsLockWindow::clsLockWindow(QWidget* window) {
    if (s_depth == 0 && window) {
        s_locked = window;
        window->setUpdatesEnabled(false);
    }
    ++s_depth;
}

clsLockWindow::~clsLockWindow() {
    if (--s_depth == 0 && s_locked) {
        s_locked->setUpdatesEnabled(true);
        s_locked = nullptr;
    }
}

int clsLockWindow::Depth() { return s_depth; }
