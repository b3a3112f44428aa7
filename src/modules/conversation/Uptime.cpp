/*
 * Formats spans of seconds as days, hours and minutes, and builds the uptime line from the program
 * start and the last confirmed logon.
 */
#include "modules/conversation/Uptime.h"

#include "modules/conversation/Clock.h"

namespace Uptime {

namespace {
QDateTime loggedOnAt;

QString count(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}
} // namespace

QString Span(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds % 86400 / 3600;
    // Leftover seconds are dropped, not rounded: 119 gives "1 minute".
    const qint64 minutes = seconds % 3600 / 60;
    QStringList parts;
    if (days > 0)
        parts << count(days, "day", "days");
    // Hours show whenever days do, even at zero: 86460 gives "1 day, 0 hours, 1 minute".
    if (days > 0 || hours > 0)
        parts << count(hours, "hour", "hours");
    parts << count(minutes, "minute", "minutes");
    return parts.join(QStringLiteral(", "));
}

void ConnectionLoggedOn()
{
    loggedOnAt = Clock::Now();
}

void Reset()
{
    loggedOnAt = QDateTime();
}

QString Text()
{
    // Before any logon loggedOnAt is invalid, SecondsSince gives 0, and the line reads "connected
    // 0 minutes".
    return QStringLiteral("Up ") + Span(Clock::SecondsSince(Clock::ProgramStart())) + QStringLiteral("; connected ")
           + Span(Clock::SecondsSince(loggedOnAt)) + u'.';
}

} // namespace Uptime
