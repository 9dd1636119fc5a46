#pragma once
// Waiting in a benchmark's set-up for another process's window to get somewhere, with the event
// loop running (the benchmark's own windows must be served meanwhile).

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
