#pragma once
// The lists shown to whoever asks: !banlist [pattern], !safelist, !phrases
// and !levels. Always whispered to the asker, in lines of at most
// MaxLineBytes bytes, at most MaxLines of them, then "... and N more.".
#include <QString>
#include <QStringList>

namespace ListViews {

inline constexpr qsizetype MaxLineBytes = 160;
inline constexpr qsizetype MaxLines = 10;

// The title, then the items separated by ", ", in lines that keep to the
// limits above.
QStringList Lines(const QString &title, const QStringList &items);

void BanList(const QString &argument);
void SafeList();
void Phrases();
void Levels();
// The last bans the bot made, newest first.
void Bans();

} // namespace ListViews
