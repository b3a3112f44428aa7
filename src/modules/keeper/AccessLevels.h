#pragma once
// Who may use which command word. Every name in Users.txt has FullLevel; a
// name nobody listed has NoLevel. A word's level may be 0: then anybody may
// use it, listed or not.
#include <QString>

namespace AccessLevels {

inline constexpr int NoLevel = 0;
inline constexpr int FullLevel = 100;

int LevelOf(const QString &name);
// The level the word needs: fallback unless the settings say otherwise.
int CommandLevel(const QString &word, int fallback);
bool MayUse(const QString &name, int commandLevel);

} // namespace AccessLevels
