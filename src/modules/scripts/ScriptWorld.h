#pragma once
// What scripts know of the world and how they act on it: the people listed
// in the channel with their flags and products, and the one place where a
// script's ban or kick is handed to the keeper.
#include <QList>
#include <QString>

namespace ScriptWorld {

struct Person
{
    QString name;
    QString flags;
    QString product;
};

// From the chat events: a new channel empties the list.
void Listed(const QString &name, const QString &flags, const QString &product);
void FlagsChanged(const QString &name, const QString &flags);
void Left(const QString &name);
void NewChannel();
QList<Person> People();

// Through the keeper: never a protected user or the bot, only as operator,
// a kick once a ban was refused, ahead of talk; Bans.txt names the script.
// False when it was refused.
bool BanOrKick(const QString &name, const QString &reason, bool kick, const QString &script);

void Reset();

} // namespace ScriptWorld
