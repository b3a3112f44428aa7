#pragma once
// The flood guard: [Protect] FloodLines and FloodSeconds of Config.ini. A
// user who says more than FloodLines lines within FloodSeconds seconds is
// flooding; with either key missing or 0 nobody is.
#include <QList>
#include <QString>

namespace FloodGuard {

// When each of a user's recent lines was said (tick counts).
using Lines = QList<qint64>;

void ReadOptions();
bool On();
// "flood guard 5 lines in 10 s", or "flood guard off".
QString Describe();
// Counts one more line now; true when that makes the user a flooder.
bool Count(Lines &lines);
void Reset();

} // namespace FloodGuard
