#pragma once
// What the bot passes over in the files it reads is told, not silently
// ignored: one line each in the log's info colour, at most MaxPerLogon
// lines per logon, then one "... and N more".
#include <QString>

namespace Mistakes {

inline constexpr int MaxPerLogon = 20;

// A logon: the count starts again.
void BeginLogon();
// 'FILE line N: "TEXT": WHY'
void TellLine(const QString &file, int lineNumber, const QString &text, const QString &why);
// Any other mistake, told as it stands ("Config.ini [Greet] Mesage: unknown key").
void Tell(const QString &text);
// The reading is over: says how many were not told, if any.
void EndLogon();

} // namespace Mistakes
