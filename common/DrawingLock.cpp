/*
 * Counts nested guards so that just the outermost one switches a window's updates off and on.
 */
#include "DrawingLock.h"

int DrawingLock::s_depth = 0;
QPointer<QWidget> DrawingLock::s_locked;

DrawingLock::DrawingLock(QWidget* window) {
    if (s_depth == 0 && window) {
        s_locked = window;
        window->setUpdatesEnabled(false);
    }
    ++s_depth;
}

DrawingLock::~DrawingLock() {
    // The QPointer is null if the window died meanwhile.
    if (--s_depth == 0 && s_locked) {
        s_locked->setUpdatesEnabled(true);
        s_locked = nullptr;
    }
}

int DrawingLock::Depth() { return s_depth; }
