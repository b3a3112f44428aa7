#pragma once
// The wall clock the conversation reads: greetings, uptime, the time of day
// and the seen store. Tests stop it at a moment of their choosing.
#include <QDateTime>

namespace Clock {

// Local time, with its offset from UTC.
QDateTime Now();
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
