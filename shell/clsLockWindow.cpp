/*
 * Counts locks and unlocks, keeps one window's updates off meanwhile, and repaints that window
 * once the count falls to zero or the object is destroyed.
 */
#include "clsLockWindow.h"

clsLockWindow::~clsLockWindow() { Release(); }

void clsLockWindow::LockWindow(QWidget* window) {
    ++m_count;
    if (!m_locked && window) {
        m_locked = window;
        window->setUpdatesEnabled(false);
    }
}

void clsLockWindow::UnLockWindow() {
    --m_count;
    if (m_count <= 0) {
        m_count = 0;
        Release();
    }
}

void clsLockWindow::Release() {
    if (m_locked) {
        m_locked->setUpdatesEnabled(true);
        m_locked->update();
    }
    m_locked = nullptr;
}
