#pragma once
// The rule every command keeps: no command lets a speaker act on, grant or
// take away a level at or above his own. Those at FullLevel (Users.txt) are
// peers, as they have always been: they may act on each other.
#include <QString>

namespace Privilege {

// May the speaker act on (kick, ban, change) someone at level, or grant or
// take away level itself?
bool MayActOn(const QString &speaker, int level);

// The level a command acting on name weighs: the name's own, in any case, or
// that of the account it is a second logon of ("owner#2" is owner).
int TargetLevel(const QString &name);

} // namespace Privilege
