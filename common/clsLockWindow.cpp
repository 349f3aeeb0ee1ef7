/*
 * Suspends one window's repainting through static state, so locks taken by different objects nest
 * in one counter.
 */
#include "clsLockWindow.h"

int clsLockWindow::s_depth = 0;
QPointer<QWidget> clsLockWindow::s_locked;

clsLockWindow::clsLockWindow(QWidget* window) : m_guard(true) { LockWindow(window); }

clsLockWindow::~clsLockWindow() {
    if (m_guard) {
        UnLockWindow();
    } else {
        s_depth = 0;
        Release();
    }
}

void clsLockWindow::LockWindow(QWidget* window) {
    ++s_depth;
    // QPointer clears itself when the locked window is destroyed, so a nested lock can then take
    // another window.
    if (!s_locked && window) {
        s_locked = window;
        window->setUpdatesEnabled(false);
    }
}

void clsLockWindow::UnLockWindow() {
    if (--s_depth <= 0) {
        s_depth = 0;
        Release();
    }
}

void clsLockWindow::Release() {
    // Null when the window was destroyed while locked, or when no lock named one.
    if (s_locked) {
        s_locked->setUpdatesEnabled(true);
        s_locked->update();
    }
    s_locked = nullptr;
}
