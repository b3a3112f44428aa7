#pragma once
// The command words that keep the channel: levels, the ban and safe lists,
// banned phrases and the lockdown, and ban and kick by command. Each takes
// the text after its word and answers the speaker of the running command
// (conversation/ReplyContext) through modCommands::Reply.
#include <QString>

namespace KeeperCommands {

void Access(const QString &argument);
void WhoAmI();
void BanAdd(const QString &argument);
void BanDel(const QString &argument);
void SafeAdd(const QString &argument);
void SafeDel(const QString &argument);
void Unban(const QString &argument);
void PhraseAdd(const QString &argument);
void PhraseDel(const QString &argument);
void Lockdown(const QString &argument);
// "/ban NAME [reason]" and "/kick NAME [reason]", unless NAME is on the safe
// list or the speaker may not act on NAME's level.
void Ban(const QString &argument);
void Kick(const QString &argument);

} // namespace KeeperCommands
