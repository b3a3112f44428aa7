#include "modules/keeper/KeeperCommands.h"

#include "modules/Battlenet2.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/keeper/ChannelLists.h"
#include "modules/keeper/Keeper.h"
#include "modules/modCommands.h"

#include <QRegularExpression>

namespace KeeperCommands {

namespace {

using modCommands::Reply;

QStringList Words(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

QString HasLevel(const QString &name, int level)
{
    return QStringLiteral("%1 has access level %2.").arg(name, QString::number(level));
}

void TellLevel(const QString &name)
{
    const int level = AccessLevels::LevelOf(name);
    Reply(level > AccessLevels::NoLevel ? HasLevel(name, level) : name + QStringLiteral(" has no access."));
}

// Only downwards: a level below one's own, for a name below one's own.
void ChangeLevel(const QString &speaker, const QString &name, int level)
{
    const int own = AccessLevels::LevelOf(speaker);
    if (level >= own || AccessLevels::LevelOf(name) >= own) {
        Reply(QStringLiteral("You cannot change the access of %1.").arg(name));
        return;
    }
    AccessLevels::SetListedLevel(name, level);
    Reply(level > AccessLevels::NoLevel ? HasLevel(name, level) : name + QStringLiteral(" has no access now."));
}

// A safelisted name is refused before anything is sent.
bool Refused(const QString &argument)
{
    const QStringList words = Words(argument);
    if (words.isEmpty() || !ChannelLists::IsSafe(words.first()))
        return false;
    Reply(words.first() + QStringLiteral(" is on the safe list."));
    return true;
}

} // namespace

// "name" asks, "name level" sets; anything else is no request.
void Access(const QString &speaker, const QString &argument)
{
    const QStringList words = Words(argument);
    if (words.size() == 1) {
        TellLevel(words[0]);
        return;
    }
    bool ok = false;
    const int level = words.size() == 2 ? words[1].toInt(&ok) : -1;
    if (ok && level >= AccessLevels::NoLevel)
        ChangeLevel(speaker, words[0], level);
}

void WhoAmI(const QString &speaker)
{
    TellLevel(speaker);
}

void BanAdd(const QString &argument)
{
    const QStringList words = Words(argument);
    if (words.isEmpty())
        return;
    const QString reason = argument.trimmed().mid(words.first().size()).trimmed();
    ChannelLists::AddBan(words.first(), reason);
    Reply(QStringLiteral("Added %1 to the ban list.").arg(words.first()));
    Keeper::ActOnBanList();
}

void BanDel(const QString &argument)
{
    const QString pattern = argument.trimmed();
    if (pattern.isEmpty())
        return;
    Reply(ChannelLists::RemoveBan(pattern) ? QStringLiteral("Removed %1 from the ban list.").arg(pattern)
                                           : QStringLiteral("%1 is not on the ban list.").arg(pattern));
}

void SafeAdd(const QString &argument)
{
    const QStringList words = Words(argument);
    if (words.isEmpty())
        return;
    ChannelLists::AddSafe(words.first());
    Reply(QStringLiteral("Added %1 to the safe list.").arg(words.first()));
}

void SafeDel(const QString &argument)
{
    const QString pattern = argument.trimmed();
    if (pattern.isEmpty())
        return;
    Reply(ChannelLists::RemoveSafe(pattern) ? QStringLiteral("Removed %1 from the safe list.").arg(pattern)
                                            : QStringLiteral("%1 is not on the safe list.").arg(pattern));
}

void Unban(const QString &argument)
{
    Battlenet2::SendLine(QStringLiteral("/unban ") + argument);
}

void PhraseAdd(const QString &argument)
{
    const QString phrase = argument.trimmed();
    if (phrase.isEmpty())
        return;
    ChannelLists::AddPhrase(phrase);
    Reply(QStringLiteral("Added phrase: ") + phrase);
}

void PhraseDel(const QString &argument)
{
    const QString phrase = argument.trimmed();
    if (phrase.isEmpty())
        return;
    Reply((ChannelLists::RemovePhrase(phrase) ? QStringLiteral("Removed phrase: ") : QStringLiteral("No such phrase: "))
          + phrase);
}

void Lockdown(const QString &argument)
{
    const QString state = argument.trimmed().toLower();
    if (state != u"on" && state != u"off")
        return;
    Keeper::SetLockdown(state == u"on");
    Reply(Keeper::Lockdown() ? QStringLiteral("Lockdown is on.") : QStringLiteral("Lockdown is off."));
}

void Ban(const QString &argument)
{
    if (!Refused(argument))
        Battlenet2::SendLine(QStringLiteral("/ban ") + argument);
}

void Kick(const QString &argument)
{
    if (!Refused(argument))
        Battlenet2::SendLine(QStringLiteral("/kick ") + argument);
}

} // namespace KeeperCommands
