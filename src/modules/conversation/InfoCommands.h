#pragma once
// The information commands: help, ver, uptime, time and seen. Each answers
// the speaker through modCommands::Reply.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace InfoCommands {

// Help lines stay within this many characters: what one talk line may hold
// at the server's 4 units, so that no line reaches the channel in pieces.
inline constexpr qsizetype MaxHelpLine = 160;

void Help();
void Ver();
void UptimeCommand();
void Time();
void Seen(const QString &argument);

// "Commands: " and the words, comma-separated; a line that would grow past
// maxLine characters ends before the next word, which starts the next.
QStringList HelpLines(const QStringList &words, qsizetype maxLine = MaxHelpLine);
// "HH:MM:SS on YYYY-MM-DD (UTC+HH:MM)"
QString TimeText(const QDateTime &moment);
// The answer to a seen question about name.
QString SeenText(const QString &name);

} // namespace InfoCommands
