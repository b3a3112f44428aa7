#pragma once
// Who may use which command word. Every name in Users.txt has FullLevel;
// Access.txt gives other names a level from 1 to 99; a name nobody listed
// has NoLevel. A word's level may be 0: then anybody may use it, listed or not.
#include <QList>
#include <QString>

#include <utility>

namespace AccessLevels {

inline constexpr int NoLevel = 0;
inline constexpr int FullLevel = 100;

int LevelOf(const QString &name);
// The level the word needs: fallback unless [Levels] of Config.ini says otherwise.
int CommandLevel(const QString &word, int fallback);
bool MayUse(const QString &name, int commandLevel);

// Access.txt: read at every logon; lines that give no level are told.
void LoadAccess();
// How many names Access.txt gives a level.
qsizetype Count();
// Each of them, as first written, with its level: highest first.
QList<std::pair<QString, int>> Grants();
// The name's level in Access.txt alone: the highest its lines give (NoLevel
// when it has none there).
int ListedLevel(const QString &name);
// Sets the name's level in Access.txt, one line for all it had (NoLevel
// takes the name out), and saves the file; false when the file could not be
// saved, and then nothing changed.
bool SetListedLevel(const QString &name, int level);
// Reads Access.txt again if it changed since the bot last read or wrote it.
void TakeUpEdits();
// Forgets Access.txt until the next load.
void ResetAccess();

} // namespace AccessLevels
