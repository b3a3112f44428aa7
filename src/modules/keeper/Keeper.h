#pragma once
// The bot keeping its channel by itself: while it is a channel operator it
// bans those on the ban list (and, during a lockdown, whoever joins), bans
// those who say a banned phrase and kicks flooders. Users on the safe list
// or with an access level are never touched, nor is the bot itself, and
// each user is acted on at most once per entry into the channel. The chat
// event handlers hand each line to one of the entry points below.
#include <QString>

namespace Keeper {

// A logon: Access.txt, the lists and [Protect] are read afresh.
void OnLogon();
// Each tick of AntiIdle: lists edited by hand are read again.
void OnTick();
// A new channel: nobody known yet, and no operator status until the server
// shows it.
void OnChannel();
// A user listed on entry (1001).
void OnUser(const QString &name, const QString &flags);
// A user joining (1002). True when the bot banned or kicked that user now.
bool OnJoin(const QString &name, const QString &flags);
void OnLeave(const QString &name);
// A flags update (1009).
void OnUserUpdate(const QString &name, const QString &flags);
// A talk or emote line.
void OnTalk(const QString &name, const QString &text);
// An error line: a refused ban of the bot's own becomes a kick.
void OnError(const QString &text);

// How many of those present the pattern would ban now.
qsizetype CountBannable(const QString &pattern);
// After the ban list has grown: acts on those present who match it now.
void ActOnBanList();
void SetLockdown(bool on);
bool Lockdown();
bool IsOperator();

// Back to the start: nothing known, lockdown off, the files forgotten.
void Reset();

} // namespace Keeper
