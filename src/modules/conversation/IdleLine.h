#pragma once
// The line the bot says now and then so its account does not sit idle:
// [Options] IdleMessage every IdleSeconds, counted in ticks of AntiIdle.
#include <QString>

namespace IdleLine {

// One tick of AntiIdle (a second): says the line when it falls due.
void OnTick();
// The message with %uptime replaced by the uptime text.
QString Text();

} // namespace IdleLine
