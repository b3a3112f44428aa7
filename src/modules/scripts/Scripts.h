#pragma once
// Scripts: the .js files in scripts/ beside Config.ini, each in an engine
// of its own, loaded in file-name order. The chat handlers hand each line
// over once, after the bot's own handling; the command table asks for
// words it does not know. With no scripts/ folder nothing here runs.
#include "modules/scripts/ScriptEvents.h"

#include <QString>
#include <QStringList>

namespace Scripts {

// [Scripts] TimeLimit: how long one call into a script may run.
inline constexpr int DefaultTimeLimitMs = 200;
inline constexpr int MaxTimeLimitMs = 60000;

// A logon: the scripts are loaded again when any file changed, then hear
// of the logon.
void OnLogon(const QString &name);
// Loads every script afresh (!reload); the number loaded.
int Reload();

// The events with their arguments, as scripts get them.
void OnEvent(Event event, const QString &a = QString(), const QString &b = QString(),
             const QString &c = QString());
// A flags change: not an event of its own, but bot.users() follows it.
void OnFlags(const QString &name, const QString &flags);

// A word of a script: runs it when the speaker's level allows and answers
// true; false when no running script has the word.
bool RunWord(const QString &speaker, const QString &word, const QString &args, bool whispered);
// The script words name may use.
QStringList WordsFor(const QString &name);
// One line per script: "dice.js: running", "loop.js: off (stopped 3 times)".
QStringList States();

// Everything unloaded and forgotten, for a fresh run in the same process.
void Reset();

} // namespace Scripts
