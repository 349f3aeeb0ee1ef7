#include "clsPulse.h"

#include "clsInterrupt.h"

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

void clsPulse::Beat() {
    if (s_beating)
        return;
    clsInterrupt::Check();
    QElapsedTimer& last = LastBeat();
    if ((last.isValid() && last.elapsed() < kIntervalMs) || !HaveGui())
        return;
    {
        s_beating = true;
        struct End {
            QElapsedTimer& last;
            ~End() {
                s_beating = false;
                last.start();   // the next beat counts from the end of this one
            }
        } end{last};
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The events served may have asked for the close.
    clsInterrupt::Check();
}

void clsPulse::Restart() { LastBeat().invalidate(); }

bool clsPulse::Beating() { return s_beating; }
