#pragma once
// Lines wait here until the server's flood rule lets them go: they leave in
// order, at once while the budget allows, otherwise as soon as it does. A
// line is written to the socket and echoed into the log when it leaves.
#include <QString>

namespace SendQueue {

struct Options
{
    int units = 4;             // units in any window; 0: no pacing
    qint64 windowMs = 5500;    // the server's 5 s and some slack for the way there
};

// A longer window would overflow the timer's milliseconds (past about 24.8
// days) and no server counts over more than a few seconds.
inline constexpr qint64 MaxWindowMs = 60000;

// [Options] PaceUnits and PaceWindow of Config.ini; missing or unusable:
// default; a window above MaxWindowMs is taken as MaxWindowMs.
void ReadOptions();
Options CurrentOptions();

// Takes a line for the connection that is up now, in pieces when the server
// would refuse it whole (SendBudget::Split); with 1000 lines already waiting
// it drops the line and says so in red, once until there is room.
void Send(const QString &line);
// Like Send, but the line waits only behind lines sent this way before it:
// it goes ahead of every other waiting line, keeping the same pace. With
// 1000 lines waiting it still goes, and the newest waiting talk line makes
// way (said in red once until there is room).
void SendAhead(const QString &line);
// An error line from the server: a refusal of the flood or length rule is
// told in red with the start of the refused line, and nothing more leaves
// for a whole window.
void OnServerError(const QString &text);
// A new connection: the old one's lines and spending are forgotten, and the
// join, which went straight to the socket, is counted.
void NewConnection(const QString &join);
int Pending();

// Runs events until every line queued or written has left the socket, the
// connection is gone, or ms have passed.
void Drain(qint64 ms);

// Back to the start: nothing queued, default options.
void Reset();

} // namespace SendQueue
