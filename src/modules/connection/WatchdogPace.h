#pragma once
// How often the reconnect timer (tmrRecon) looks at the connection. While an
// attempt is under way, a new one is waiting for its turn or a logon waits for
// its answer, it looks every TickMs as it always has. Once the bot is logged
// on there is nothing to look at until the socket changes, so it sleeps; the
// socket's StateChanged wakes it.
#include <QtGlobal>

class SocketControl;

namespace WatchdogPace {

inline constexpr int TickMs = 150;
// The longest sleep; a wake-up that costs nothing once a minute.
inline constexpr int RestMs = 60000;

// The interval until the timer's next look at this socket.
int NextTick(const SocketControl &socket);

} // namespace WatchdogPace
