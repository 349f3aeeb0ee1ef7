#include "clsHeapRest.h"
#include "clsMousePointer.h"
#include "clsPulse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
// Serves events for ms milliseconds, as a beat or an idle window does.
void Serve(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

// The memory goes back once the program rests, never while later work runs:
// that work's beats serve the rest's timer too, and a trim there would stop
// the work for as long as giving back a big heap takes.
TEST(HeapRest, MemoryGoesBackAtRestAndNeverInTheMiddleOfWork) {
    const int before = clsHeapRest::Trims();
    {
        clsMousePointer first;
        first.SetMouse();
    }   // its rest begins
    Serve(clsHeapRest::kRestMs / 2);
    {
        clsMousePointer next;   // more work before the rest is over, longer than a rest
        next.SetMouse();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < clsHeapRest::kRestMs + 500) {
            clsPulse::Beat();
            Serve(10);
        }
        EXPECT_EQ(clsHeapRest::Trims(), before);
    }
    Serve(clsHeapRest::kRestMs / 2);
    EXPECT_EQ(clsHeapRest::Trims(), before);   // the rest began anew when the work ended
    // Then it comes (on a loaded machine a timer may be late: it is waited for).
    QElapsedTimer t;
    t.start();
    while (clsHeapRest::Trims() == before && t.elapsed() < 4 * clsHeapRest::kRestMs)
        Serve(50);
    EXPECT_EQ(clsHeapRest::Trims(), before + 1);
}
