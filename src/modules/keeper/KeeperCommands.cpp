/*
 * Carries out the keeper's chat commands: each entry point takes the words after the command,
 * checks them, then calls AccessLevels, ChannelLists, BanRecord, Keeper or the server, and answers
 * through modCommands::Reply. The speaker's rights over a target are checked with Privilege before
 * a level change, ban or kick is made. List changes answer with one of three texts chosen by their
 * Change result. Ban-list changes also reach the channel: BanAdd acts on those present once the
 * pattern is saved, and BanDel lifts the bot's own bans made for that pattern in this channel.
 */
#include "modules/keeper/KeeperCommands.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/Words.h"
#include "modules/conversation/ReplyContext.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/keeper/BanRecord.h"
#include "modules/keeper/ChannelLists.h"
#include "modules/keeper/Keeper.h"
#include "modules/keeper/Privilege.h"
#include "modules/keeper/WideBan.h"
#include "modules/modCommands.h"

namespace KeeperCommands {

namespace {

using ChannelLists::Change;
using modCommands::Reply;

QString HasLevel(const QString &name, int level)
{
    return QStringLiteral("%1 has access level %2.").arg(name, QString::number(level));
}

void TellLevel(const QString &name)
{
    const int level = AccessLevels::LevelOf(name);
    // A level of NoLevel (0) is told as no access rather than as level 0.
    Reply(level > AccessLevels::NoLevel ? HasLevel(name, level) : name + QStringLiteral(" has no access."));
}

// Access.txt holds levels below FullLevel only: Users.txt names are not
// changed here.
void ChangeLevel(const QString &name, int level)
{
    const QString speaker = ReplyContext::Speaker();
    const int current = Privilege::TargetLevel(name);
    // Refused when the name or the new level is at FullLevel (100) or above, or when the speaker
    // may not act on either the old level or the new one: raising a level-20 name to 50 needs
    // rights over both 20 and 50.
    if (current >= AccessLevels::FullLevel || level >= AccessLevels::FullLevel
        || !Privilege::MayActOn(speaker, current) || !Privilege::MayActOn(speaker, level)) {
        Reply(QStringLiteral("You cannot change the access of %1.").arg(name));
        return;
    }
    // On false nothing changed, so the reply says so and the old level stands.
    if (!AccessLevels::SetListedLevel(name, level)) {
        Reply(QStringLiteral("Could not save Access.txt; the level of %1 was not changed.").arg(name));
        return;
    }
    Reply(level > AccessLevels::NoLevel ? HasLevel(name, level) : name + QStringLiteral(" has no access now."));
}

// What a list change answers: done, already so, or not saved.
struct Answers
{
    QString done;
    QString already;
    QString notSaved;
};

void Answer(Change change, const Answers &answers)
{
    switch (change) {
    case Change::Done:
        Reply(answers.done);
        break;
    case Change::AlreadyThere:
    // An add can only give AlreadyThere and a removal only NotThere, so each command's one
    // "already" text fits the case it can get.
    case Change::NotThere:
        Reply(answers.already);
        break;
    case Change::NotSaved:
        Reply(answers.notSaved);
        break;
    }
}

QString NotSaved(const QString &file, const QString &what)
{
    return QStringLiteral("Could not save %1; %2.").arg(file, what);
}

// The safe list and the privilege rule, before anything is sent.
void ActOn(const QString &verb, const QString &argument)
{
    // Only the first word names the target; the rest is sent as the reason.
    const QString name = Words::First(argument);
    if (name.isEmpty())
        return;
    // The safe list is checked before the privilege rule, so a safe-listed name is never sent a
    // ban or kick.
    if (ChannelLists::IsSafe(name)) {
        Reply(name + QStringLiteral(" is on the safe list."));
        return;
    }
    if (!Privilege::MayActOn(ReplyContext::Speaker(), Privilege::TargetLevel(name))) {
        Reply(QStringLiteral("You cannot %1 %2.").arg(verb, name));
        return;
    }
    const QString reason = Words::AfterFirst(argument);
    Battlenet2::SendCommand(verb, reason.isEmpty() ? name : name + u' ' + reason);
    // Only a ban is written to Bans.txt, with the speaker's name in the why; a kick leaves no
    // record.
    if (verb == u"ban")
        BanRecord::Add(name, Battlenet::strChannel, QStringLiteral("!ban by ") + ReplyContext::Speaker());
}

} // namespace

// "name" asks, "name level" sets; anything else is no request.
void Access(const QString &argument)
{
    // "bob" asks; "bob 40" sets; "bob 0" takes bob out; "bob -1", "bob x" or three words get the
    // usage text.
    const QStringList words = Words::Split(argument);
    if (words.size() == 1) {
        TellLevel(words[0]);
        return;
    }
    bool ok = false;
    // With any count but two words, ok stays false and the usage text follows.
    const int level = words.size() == 2 ? words[1].toInt(&ok) : -1;
    if (ok && level >= AccessLevels::NoLevel)
        ChangeLevel(words[0], level);
    else
        modCommands::ReplyUsage(QStringLiteral("access"));
}

void WhoAmI()
{
    TellLevel(ReplyContext::Speaker());
}

void BanAdd(const QString &argument)
{
    const QString pattern = Words::First(argument);
    // The reason is everything after the pattern; the command stops when WideBan::MayAdd refuses
    // the pattern.
    if (pattern.isEmpty() || !WideBan::MayAdd(pattern))
        return;
    const Change change = ChannelLists::AddBan(pattern, Words::AfterFirst(argument));
    Answer(change, {QStringLiteral("Added %1 to the ban list.").arg(pattern),
                    QStringLiteral("%1 is already on the ban list.").arg(pattern),
                    NotSaved(QStringLiteral("Banlist.txt"), QStringLiteral("the pattern was not added"))});
    // Those present are acted on only once the pattern is saved, not when it was already there or
    // could not be saved.
    if (change == Change::Done)
        Keeper::ActOnBanList();
}

// The bans the bot made for the pattern in this channel are lifted with it.
void BanDel(const QString &argument)
{
    const QString pattern = Words::Trimmed(argument);
    if (pattern.isEmpty())
        return;
    const Change change = ChannelLists::RemoveBan(pattern);
    // Bans are lifted only when the removal was saved; TakeForPattern gives each name banned for
    // this pattern in the current channel, any case.
    const QStringList lifted =
        change == Change::Done ? BanRecord::TakeForPattern(pattern, Battlenet::strChannel) : QStringList();
    for (const QString &name : lifted)
        Battlenet2::SendCommand(QStringLiteral("unban"), name);
    // No names adds ".", one gives "; lifted 1 ban.", three give "; lifted 3 bans.".
    const QString liftedText = lifted.isEmpty() ? QStringLiteral(".")
                               : lifted.size() == 1 ? QStringLiteral("; lifted 1 ban.")
                                                    : QStringLiteral("; lifted %1 bans.").arg(lifted.size());
    Answer(change,
           {QStringLiteral("Removed %1 from the ban list").arg(pattern) + liftedText,
            QStringLiteral("%1 is not on the ban list.").arg(pattern),
            NotSaved(QStringLiteral("Banlist.txt"), QStringLiteral("the pattern was not removed"))});
}

void SafeAdd(const QString &argument)
{
    const QString pattern = Words::First(argument);
    if (pattern.isEmpty())
        return;
    Answer(ChannelLists::AddSafe(pattern),
           {QStringLiteral("Added %1 to the safe list.").arg(pattern),
            QStringLiteral("%1 is already on the safe list.").arg(pattern),
            NotSaved(QStringLiteral("Safelist.txt"), QStringLiteral("the pattern was not added"))});
}

void SafeDel(const QString &argument)
{
    const QString pattern = Words::Trimmed(argument);
    if (pattern.isEmpty())
        return;
    Answer(ChannelLists::RemoveSafe(pattern),
           {QStringLiteral("Removed %1 from the safe list.").arg(pattern),
            QStringLiteral("%1 is not on the safe list.").arg(pattern),
            NotSaved(QStringLiteral("Safelist.txt"), QStringLiteral("the pattern was not removed"))});
}

void Unban(const QString &argument)
{
    const QString name = Words::Trimmed(argument);
    if (name.isEmpty())
        return;
    // The unban goes out whether or not Bans.txt has the name; the result of Drop is not used.
    Battlenet2::SendCommand(QStringLiteral("unban"), name);
    BanRecord::Drop(name);
}

void PhraseAdd(const QString &argument)
{
    const QString phrase = Words::Trimmed(argument);
    if (phrase.isEmpty())
        return;
    Answer(ChannelLists::AddPhrase(phrase), {QStringLiteral("Added phrase: ") + phrase,
                                             QStringLiteral("Phrase already banned: ") + phrase,
                                             NotSaved(QStringLiteral("Phrases.txt"), QStringLiteral("the phrase was not added"))});
}

void PhraseDel(const QString &argument)
{
    const QString phrase = Words::Trimmed(argument);
    if (phrase.isEmpty())
        return;
    Answer(ChannelLists::RemovePhrase(phrase),
           {QStringLiteral("Removed phrase: ") + phrase, QStringLiteral("No such phrase: ") + phrase,
            NotSaved(QStringLiteral("Phrases.txt"), QStringLiteral("the phrase was not removed"))});
}

void Lockdown(const QString &argument)
{
    // Lowered first, so "ON" and "Off" are taken too.
    const QString state = Words::Trimmed(argument).toLower();
    if (state != u"on" && state != u"off") {
        modCommands::ReplyUsage(QStringLiteral("lockdown"));
        return;
    }
    Keeper::SetLockdown(state == u"on");
    // The reply reads the state back from Keeper rather than from the argument.
    Reply(Keeper::Lockdown() ? QStringLiteral("Lockdown is on.") : QStringLiteral("Lockdown is off."));
}

void Ban(const QString &argument)
{
    ActOn(QStringLiteral("ban"), argument);
}

void Kick(const QString &argument)
{
    ActOn(QStringLiteral("kick"), argument);
}

} // namespace KeeperCommands
