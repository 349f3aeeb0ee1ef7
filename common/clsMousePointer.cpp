#include "clsMousePointer.h"

#include "clsHeapRest.h"
#include "clsPulse.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace {
Qt::CursorShape ShapeOf(qint32 pointer) {
    switch (pointer) {
    case vbHourglass: return Qt::WaitCursor;
    case vbArrow: return Qt::ArrowCursor;
    default: return Qt::ArrowCursor;
    }
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Work on a thread of its own (clsPulse::RunAside) runs for a caller that holds the pointer: the
// pointer and the count of work in hand belong to the application's thread.
bool OffAppThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() != app->thread();
}
} // namespace

clsMousePointer::~clsMousePointer() { RestoreMouse(); }

void clsMousePointer::SetMouse(qint32 pointer) {
    if (OffAppThread())
        return;
    // A second SetMouse replaces the first: one guard holds one pointer.
    if (m_set) {
        if (HaveGui())
            QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(pointer)));
        return;
    }
    if (HaveGui())
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(pointer)));
    m_set = true;
    // Work begins: its first beat comes at once, and shows this pointer.
    clsPulse::WorkBegins();
}

void clsMousePointer::RestoreMouse() {
    if (!m_set)
        return;
    if (HaveGui())
        QGuiApplication::restoreOverrideCursor();
    m_set = false;
    clsPulse::WorkEnds();
    // The last work has ended: what it freed goes back once the program rests.
    if (clsPulse::WorkInHand() == 0)
        clsHeapRest::WorkDone();
}

int clsMousePointer::ActiveCount() { return clsPulse::WorkInHand(); }
