#pragma once
// Presentation and small services: the chat log writer, the user-list icons,
// the line sender, the settings reader and the pause.
#include <QString>

#include <functional>

namespace Battlenet2 {

// Appends one or two coloured segments (0x00BBGGRR) at the very end of the log,
// and hands them to the chat-log sinks (log files, standard output).
void WriteChat(const QString &text1, quint32 color1, const QString &text2 = QString(), quint32 color2 = 0);

qint16 IconForUser(const QString &product, const QString &flags);
qint16 IconForFlags(const QString &flags);

// The one path for lines sent after logon: CR LF added, echoed unless a
// command, both when the send queue lets the line go. Raw: only for what the
// operator types himself and for the logon; everything else goes through the
// functions below.
void SendLine(const QString &line);

// Chat: text that somebody other than the bot's own code chose (an answer, a
// greeting, a script's string). It never reaches the server as a command: a
// line that would begin with '/' goes out with one leading blank, which a
// server shows as talk. Line ends inside any text sent become blanks, so no
// text can start a second line.
void SendChat(const QString &text);
// An emote, "/me text".
void SendEmote(const QString &text);
// A whisper, "/w NAME text"; the text is chat.
void SendWhisper(const QString &name, const QString &text);
// The bot's own server commands, from a verb fixed in the code ("ban",
// "kick", "unban", "join", ...) and its argument. Ahead: before waiting talk.
void SendCommand(const QString &verb, const QString &argument);
void SendCommand(const QString &verb);
void SendCommandAhead(const QString &verb, const QString &argument);
// A line the owner wrote himself (Config.ini), its places filled in by
// expand: a command word he put at its start stays a command; what the
// substitutions bring is chat and cannot become one.
void SendWritten(const QString &written, const std::function<QString(const QString &)> &expand);

QString ReadSetting(const QString &section, const QString &key);
// A key of the optional section [Options]; empty when missing.
QString ReadOption(const QString &key);
// A whole-number option: missing, empty, not a number or below least gives
// fallback; above most gives most.
qint64 ReadNumberOption(const QString &key, qint64 least, qint64 most, qint64 fallback);
// An on/off option: 1, on, yes, true turn it on and 0, off, no, false turn it
// off, in any case; anything else, or no key, gives fallback.
bool ReadSwitchOption(const QString &key, bool fallback);

// Waits at least tenths * 100 ms while events keep running.
void Pause(qint32 tenths);

} // namespace Battlenet2
