#pragma once
// Being told: while the operator works in another window, a whisper to the
// bot, or a talk or emote line that names it, draws the operator's eye to the
// bot (the taskbar entry flashes; a tray note gives sender and text).
// [Options] Notify=0 (or off, no, false) in Config.ini turns it off; it is
// read each time a line would call for attention.
#include <QString>

namespace Attention {

enum class Heard { Whisper, Talk, Emote };

// Whether text holds name as a whole word, without regard to case: the
// characters around it are not letters, digits or '_'.
bool NamesWord(const QString &text, const QString &name);

// Called by the whisper, talk and emote handlers with each line they show.
void LineHeard(Heard kind, const QString &sender, const QString &text);

} // namespace Attention
