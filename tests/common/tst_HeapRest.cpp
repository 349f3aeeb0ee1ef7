// Memory that work frees stays with the program while more work follows, and
// goes back to the system once the program rests; never in the middle of
// later work, whose beats serve the rest's timer too: a trim there would stop
// the work for as long as giving back a big heap takes.
#include "clsHeapRest.h"
#include "clsMousePointer.h"
#include "clsPulse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
// What the work frees, in blocks from the heap (the kept heap maps only far bigger ones apart).
constexpr qint64 kFreed = 64 << 20;
constexpr size_t kBlock = 256 << 10;

// The process's resident memory in bytes; -1 where the system does not tell.
qint64 Resident() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long size = 0, resident = -1;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? qint64(resident) * sysconf(_SC_PAGESIZE) : -1;
}

// Work that takes kFreed of memory, writes to every page of it and frees it.
void TakeAndFree() {
    std::vector<void*> blocks;
    for (qint64 taken = 0; taken < kFreed; taken += qint64(kBlock)) {
        void* block = std::malloc(kBlock);
        std::memset(block, 1, kBlock);
        asm volatile("" : : "r"(block) : "memory");   // the pages are written, whatever the optimiser sees
        blocks.push_back(block);
    }
    for (void* block : blocks)
        std::free(block);
}

// Serves events for ms milliseconds, as a beat or an idle window does.
void Serve(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

TEST(HeapRest, FreedMemoryGoesBackAtRestAndNeverInTheMiddleOfWork) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps memory its own way";
#endif
    if (Resident() < 0)
        GTEST_SKIP() << "the system does not report the resident memory";
    clsHeapRest::Keep();   // as the program does at its start
    clsHeapRest::SetRestMs(200);
    const auto restLength = qScopeGuard([] { clsHeapRest::SetRestMs(clsHeapRest::kRestMs); });
    qint64 before = 0;
    {
        clsMousePointer first;
        first.SetMouse();
        before = Resident();
        TakeAndFree();
        EXPECT_GT(Resident(), before + kFreed * 3 / 4);   // kept for the work that may follow
    }   // its rest begins
    {
        clsMousePointer next;   // more work before the rest is over, longer than a rest
        next.SetMouse();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3 * clsHeapRest::RestMs()) {
            clsPulse::Beat();
            Serve(10);
        }
        EXPECT_GT(Resident(), before + kFreed * 3 / 4);   // still kept in its middle
    }   // the rest begins anew
    EXPECT_TRUE(QTest::qWaitFor([&] { return Resident() < before + kFreed / 4; }, 60000))
        << (Resident() - before) / 1024 << " kB more than before the work";
}
