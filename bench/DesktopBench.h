#pragma once
// What the benchmarks that need an X server share: finding one, and waiting in their set-up for
// another process's window to get somewhere with the event loop running (the benchmark's own
// windows must be served meanwhile).

#include "platform/x11/X11WindowSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

inline bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return false;
}

// Whether an X display with which the window system works is there. Call before the application
// is made: without one the toolkit is sent offscreen and the benchmarks skip themselves.
inline bool UseX11DisplayOrOffscreen()
{
    const bool have = qEnvironmentVariableIsSet("DISPLAY") && platform::X11WindowSystem().valid();
    if (!have)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return have;
}
