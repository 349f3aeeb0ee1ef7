#include "clsMousePointer.h"

#include "clsPulse.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
Qt::CursorShape ShapeOf(qint32 pointer) {
    switch (pointer) {
    case vbHourglass: return Qt::WaitCursor;
    case vbArrow: return Qt::ArrowCursor;
    default: return Qt::ArrowCursor;
    }
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

clsMousePointer::~clsMousePointer() { RestoreMouse(); }

void clsMousePointer::SetMouse(qint32 pointer) {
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
}

int clsMousePointer::ActiveCount() { return clsPulse::WorkInHand(); }
