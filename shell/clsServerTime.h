#pragma once
// The X server's time, as it stamps the user's keys and clicks, for the
// rule that drops what was typed while the busy pointer showed (clsPulse).
// It is asked on a connection of this class's own (Qt's reader thread owns
// the events of the program's connection): a property of a window of its
// own is changed, and the server stamps the PropertyNotify it sends back.
// While one lives, it is the pulse's clock. Only on X, and only where the
// display named by DISPLAY is the program's own; elsewhere the pulse has no
// window-system time.

#include "clsPulse.h"

class clsServerTime : public clsPulse::Clock {
public:
    clsServerTime();
    ~clsServerTime() override;
    clsServerTime(const clsServerTime&) = delete;
    clsServerTime& operator=(const clsServerTime&) = delete;

    // The server's time now: a round trip; none when the server does not
    // answer within two seconds.
    std::optional<quint32> WindowSystemTime() override;

private:
    // Whether the connection reaches the server the program shows its
    // windows on: a property set here is read there.
    bool SameServer(void* programs) const;

    void* m_connection = nullptr;   // the connection of its own
    quint32 m_window = 0;           // the window whose property changes tell the time
    quint32 m_atom = 0;             // the property changed
};
