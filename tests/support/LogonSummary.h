#pragma once
// The line the bot writes at each logon once its files are read, for a bot
// that keeps nothing (no lists, no greeting, default options).
#include <QString>

inline const QString KeepingNothing = QStringLiteral(
    "Keeping: 0 levels, 0 ban patterns, 0 safe patterns, 0 phrases; flood guard off; lockdown off. "
    "Greeting off, whispered commands off.\r\n");
