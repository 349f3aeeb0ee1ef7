#include "clsPulse.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>

namespace {
constexpr qint64 kIntervalMs = 100;
bool s_beating = false;

QElapsedTimer& LastBeat() {
    static QElapsedTimer last;
    return last;
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

bool clsPulse::Due() {
    const QElapsedTimer& last = LastBeat();
    return !s_beating && HaveGui() && (!last.isValid() || last.elapsed() >= kIntervalMs);
}

void clsPulse::Beat(eInput input) {
    if (!Due())
        return;
    s_beating = true;
    struct End {
        ~End() {
            s_beating = false;
            LastBeat().start();   // the next beat counts from the end of this one
        }
    } end;
    QCoreApplication::processEvents(input == eInput::Held ? QEventLoop::ExcludeUserInputEvents
                                                          : QEventLoop::AllEvents);
}

void clsPulse::Restart() { LastBeat().invalidate(); }

bool clsPulse::Beating() { return s_beating; }
