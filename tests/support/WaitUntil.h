#pragma once
// Runs events until a condition holds, for tests and benchmarks alike.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// True as soon as done() holds; false once ms milliseconds have passed without it.
inline bool WaitUntil(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}
