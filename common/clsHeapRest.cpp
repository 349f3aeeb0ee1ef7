#include "clsHeapRest.h"

#include "clsPulse.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <malloc.h>
#include <mutex>

namespace {
int s_restMs = clsHeapRest::kRestMs;

// The rest's timer, on the application's thread, made on first need.
QTimer* RestTimer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        // Never in the middle of work (whose beats serve the timer): the end of
        // that work starts the rest anew.
        QObject::connect(timer, &QTimer::timeout, [] {
            if (clsPulse::WorkInHand() == 0)
                clsHeapRest::Trim();
        });
    }
    return timer;
}
} // namespace

void clsHeapRest::Keep() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The largest threshold the allocator takes; blocks above it are mapped and unmapped whole.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    });
}

void clsHeapRest::WorkDone() {
    if (!QCoreApplication::instance()) {
        Trim();
        return;
    }
    QTimer* timer = RestTimer();
    timer->start(s_restMs);
}

void clsHeapRest::Trim() { malloc_trim(0); }

void clsHeapRest::SetRestMs(int ms) { s_restMs = ms; }

int clsHeapRest::RestMs() { return s_restMs; }
