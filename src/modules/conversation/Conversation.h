#pragma once
// The bot as the channel's host: what the chat event handlers and the
// AntiIdle timer hand over to greetings, the seen store, whispered commands
// and the idle line. One entry point per handler.
#include <QString>

namespace Conversation {

void OnUser(const QString &name);
// bannedOnEntry: the user is being sent away and gets no greeting.
void OnJoin(const QString &name, bool bannedOnEntry);
void OnLeave(const QString &name);
void OnTalk(const QString &name);
void OnEmote(const QString &name);
// A new channel line, before the old channel's list is emptied.
void OnChannel();
void OnWhisperFrom(const QString &name, const QString &text);
// The logon was confirmed: the connection's time starts, settings are read.
void OnLoggedOn();
// Each tick of AntiIdle.
void OnTick();

// Back to the state at start, for a fresh run in the same process.
void Reset();

} // namespace Conversation
