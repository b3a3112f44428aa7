#pragma once
// The texts keepers write for answers, triggers and timed lines: their
// substitutions, and how each resulting line goes out. What a substitution
// puts in is chat, never a server command; a line the keeper began with a
// server command ("/me waves", "/unban %1") keeps it.
#include <QList>
#include <QString>

namespace OwnText {

// One answer says at most this many lines.
inline constexpr int MaxLines = 5;

struct Values
{
    QString user;    // %user: the speaker
    QString args;    // %args, and its words %1..%9
    QString text;    // %text: the whole line heard
    QString channel; // %channel
    QString bot;     // %bot
};

struct Line
{
    QString text;
    qsizetype written = 0; // how many characters at its start the keeper wrote
};

// True when any line of the text would leave as a server command the text
// itself wrote, its later lines (after %n) too.
bool WritesCommand(const QString &pattern);

// The values of the present moment: channel and bot filled in.
Values ValuesFor(const QString &user, const QString &args, const QString &text = QString());
// %user %channel %bot %args %text %1..%9 %%, and %n for a new line.
QList<Line> Expand(const QString &pattern, const Values &values);
// Each non-blank line, in the channel, or by whisper to whisperTo.
void Say(const QList<Line> &lines, const QString &whisperTo = QString());

} // namespace OwnText
