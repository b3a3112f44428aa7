/*
 * Serves the current time from the system clock or, once a valid moment has been set, from that
 * fixed moment, and keeps the program's start time. Both live in function-local statics, so each
 * is built on its first call.
 */
#include "modules/conversation/Clock.h"

namespace Clock {

namespace {
QDateTime &fixedMoment()
{
    // Default-constructed, so invalid: the system clock answers until Set is given a valid moment.
    static QDateTime moment;
    return moment;
}
QDateTime &programStart()
{
    static QDateTime start = QDateTime::currentDateTime();
    return start;
}
// Taken while the program loads, not when uptime is first asked for.
const QDateTime &startAtLoad = programStart();
} // namespace

QDateTime Now()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

qint64 NowMs()
{
    return fixedMoment().isValid() ? fixedMoment().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void Set(const QDateTime &moment)
{
    fixedMoment() = moment;
}

QDateTime ProgramStart()
{
    return programStart();
}

void MarkProgramStart()
{
    // Under a fixed clock the start becomes that fixed moment.
    programStart() = Now();
}

qint64 SecondsSince(const QDateTime &then)
{
    if (!then.isValid())
        return 0;
    // secsTo is negative when then lies after Now(); qMax turns that into 0.
    return qMax<qint64>(0, then.secsTo(Now()));
}

} // namespace Clock
