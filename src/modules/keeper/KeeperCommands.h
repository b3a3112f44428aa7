#pragma once
// The command words that keep the channel: levels, the ban and safe lists,
// banned phrases and the lockdown, and the safe-list check of ban and kick.
// Each takes the text after its word; answers go through modCommands::Reply.
#include <QString>

namespace KeeperCommands {

void Access(const QString &speaker, const QString &argument);
void WhoAmI(const QString &speaker);
void BanAdd(const QString &argument);
void BanDel(const QString &argument);
void SafeAdd(const QString &argument);
void SafeDel(const QString &argument);
void Unban(const QString &argument);
void PhraseAdd(const QString &argument);
void PhraseDel(const QString &argument);
void Lockdown(const QString &argument);
// "/ban ARGUMENT" and "/kick ARGUMENT", unless the name is on the safe list.
void Ban(const QString &argument);
void Kick(const QString &argument);

} // namespace KeeperCommands
