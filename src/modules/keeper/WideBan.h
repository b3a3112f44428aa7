#pragma once
// A !banadd that would sweep the channel waits for a second word: a pattern
// that bans more than MostAtOnce unprotected users present now, or "*"
// alone, is added only when the same speaker gives the same pattern again
// within ConfirmSeconds.
#include <QString>

namespace WideBan {

inline constexpr qsizetype MostAtOnce = 5;
inline constexpr qint64 ConfirmSeconds = 30;

// True when the pattern may be added now; otherwise the speaker has been
// asked to confirm.
bool MayAdd(const QString &pattern);
void Reset();

} // namespace WideBan
