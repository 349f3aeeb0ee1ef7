#include "clsHeapRest.h"

#include "clsPulse.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <malloc.h>
#include <mutex>

namespace {
std::atomic<int> s_trims{0};

// The rest's timer, on the application's thread, made on first need.
QTimer* RestTimer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(clsHeapRest::kRestMs);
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
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        Trim();
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        RestTimer()->start();
        return;
    }
    QMetaObject::invokeMethod(app, [] { RestTimer()->start(); }, Qt::QueuedConnection);
}

void clsHeapRest::Trim() {
    malloc_trim(0);
    ++s_trims;
}

int clsHeapRest::Trims() { return s_trims.load(); }
