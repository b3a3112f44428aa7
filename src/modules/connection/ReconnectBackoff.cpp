#include "modules/connection/ReconnectBackoff.h"

#include "platform/System.h"

#include <climits>

namespace ReconnectBackoff {

namespace {
constexpr qint64 FirstDelayMs = 150;
constexpr qint64 LongestDelayMs = 15000;

Backoff backoff;
// Losing a connection that was logged on is no failed attempt: the server
// was there, and the bot should be back as soon as it can.
bool loggedOn = false;
} // namespace

qint64 RetryDelay(int failures)
{
    if (failures <= 0)
        return 0;
    qint64 delay = FirstDelayMs;
    for (int i = 1; i < failures && delay < LongestDelayMs; ++i)
        delay *= 2;
    return qMin(delay, LongestDelayMs);
}

void Backoff::Failed(qint64 now)
{
    if (failures_ < INT_MAX)
        ++failures_;
    failedAt_ = now;
}

void Backoff::Reset()
{
    failures_ = 0;
}

bool Backoff::Due(qint64 now) const
{
    return now - failedAt_ >= RetryDelay(failures_);
}

void StartAttemptsAfresh()
{
    backoff.Reset();
    loggedOn = false;
}

void ConnectionLoggedOn()
{
    backoff.Reset();
    loggedOn = true;
}

void ConnectionEnded()
{
    if (loggedOn)
        backoff.Reset();
    else
        backoff.Failed(platform::TickCount());
    loggedOn = false;
}

bool NewAttemptDue()
{
    return backoff.Due(platform::TickCount());
}

int FailedAttempts()
{
    return backoff.Failures();
}

} // namespace ReconnectBackoff
