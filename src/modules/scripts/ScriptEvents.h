#pragma once
// The chat events a script may listen to, by the names scripts use.
#include <QString>

namespace Scripts {

enum class Event { Logon, Channel, User, Join, Leave, Talk, Emote, Whisper, Info, Error, Count };

inline constexpr int EventCount = int(Event::Count);

// "logon", "channel", ...
QString EventName(Event event);
// Event::Count when name is none of them.
Event EventNamed(const QString &name);

} // namespace Scripts
