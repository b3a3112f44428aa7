#pragma once
// Timed lines, Timers.txt beside Config.ini: "seconds text" a line (at
// least 30 seconds). Each is said every so many seconds while the bot is in
// a channel, but only when somebody else spoke there since its last turn.
#include <QStringList>

namespace Timers {

inline const QString FileName = QStringLiteral("Timers.txt");
inline constexpr qint64 LeastSeconds = 30;

void Load();
qsizetype Count();
// A new channel: every line waits its full time from now.
void OnChannel();
// Somebody other than the bot spoke in the channel.
void Heard();
// Each second: the lines whose time has come.
void OnTick();
// "Every 1800 s, next in 95 s: Read the topic." a line.
QStringList Listing();
void Reset();

} // namespace Timers
