#pragma once
// SIGTERM, SIGHUP and SIGINT (a desktop logging out, a terminal closing, a
// Ctrl+C in it) ask the program to close as closing its window does, so that
// the settings are kept.
// The signal handler only writes a byte to a pipe; the event loop reads it and
// makes the close request. While no instance lives, the signals do what they
// did before. A signal ignored when the first instance came (the program
// started under nohup) stays ignored.

#include <QObject>
#include <functional>

class QSocketNotifier;

class clsCloseSignals : public QObject {
    Q_OBJECT
public:
    // `close` runs on the event loop when a signal has come.
    clsCloseSignals(std::function<void()> close, QObject* parent);
    ~clsCloseSignals() override;

private:
    void Arrived();

    std::function<void()> m_close;
    QSocketNotifier* m_notifier = nullptr;
    bool m_closing = false;
};
