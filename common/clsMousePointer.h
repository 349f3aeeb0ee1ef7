#pragma once
// The busy-pointer guard. SetMouse shows the given pointer (11, the hourglass)
// and RestoreMouse puts the previous one back; so does the guard's end, so a
// procedure that leaves by an exception still gets its pointer back.

#include <QtGlobal>

enum MousePointer : qint32 { vbDefault = 0, vbArrow = 1, vbHourglass = 11 };

class clsMousePointer {
public:
    clsMousePointer() = default;
    ~clsMousePointer();
    clsMousePointer(const clsMousePointer&) = delete;
    clsMousePointer& operator=(const clsMousePointer&) = delete;

    void SetMouse(qint32 pointer = vbHourglass);
    void RestoreMouse();

    // How many guards hold a pointer now: work is in hand while any does, and
    // a close of the program waits for it to end.
    static int ActiveCount();

private:
    bool m_set = false;
};
