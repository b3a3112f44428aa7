#pragma once
// The wall clock the conversation reads: greetings, uptime, the time of day
// and the seen store. Tests stop it at a moment of their choosing.
#include <QDateTime>

namespace Clock {

// Local time, with its offset from UTC.
QDateTime Now();
// The same moment as milliseconds since 1970 UTC; cheap enough for every
// line received, as it needs no look-up of the local time zone.
qint64 NowMs();
// From now on Now() answers moment, until set again; an invalid moment goes
// back to the system clock.
void Set(const QDateTime &moment);

// When the program started; MarkProgramStart moves it to Now().
QDateTime ProgramStart();
void MarkProgramStart();

// Whole seconds from then to Now(); never negative, so a clock set back
// shows "0 minutes" rather than a negative span.
qint64 SecondsSince(const QDateTime &then);

} // namespace Clock
