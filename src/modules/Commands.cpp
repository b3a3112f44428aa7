#include "modules/modCommands.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/Words.h"
#include "modules/conversation/InfoCommands.h"
#include "modules/conversation/ReplyContext.h"
#include "modules/custom/Custom.h"
#include "modules/custom/OwnWords.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/keeper/KeeperCommands.h"
#include "modules/keeper/ListViews.h"
#include "modules/sending/SendQueue.h"
#include "modules/stats/StatsCommands.h"
#include "platform/BotWindow.h"
#include "platform/System.h"

#include <QScopeGuard>
#include <utility>

namespace modCommands {

namespace {

using Battlenet2::SendCommand;

// The channel a rejoin comes back to: "the void" is where it goes first.
QString channelToComeBackTo()
{
    const QString &channel = Battlenet::strChannel;
    return channel.toLower() == QStringLiteral("the void") ? QString() : channel;
}

// A change that cannot be saved is undone, so the bot holds what the file
// holds, and the answer says so.
void AddUser(const QString &name)
{
    Battlenet2::Pause(2);
    // Grown and filled in one step, with no events in between, so adds that
    // run during each other's pauses never overwrite one another.
    varUsers->append(name);
    Battlenet2::Pause(1);
    if (SaveUsers()) {
        Reply(QStringLiteral("Added ") + name + QStringLiteral(" to the database."));
        return;
    }
    varUsers->removeAt(varUsers->lastIndexOf(name));
    Reply(QStringLiteral("Could not save Users.txt; %1 was not added.").arg(name));
}

void RemoveUser(const QString &name)
{
    const QString wanted = name.toLower();
    for (qsizetype index = 0; index < varUsers->size(); ++index) {
        if ((*varUsers)[index].toLower() == wanted) {
            const QStringList before = *varUsers;
            RemoveUserAt(*varUsers, index);
            if (SaveUsers()) {
                Reply(QStringLiteral("User ") + name + QStringLiteral(" has been deleted."));
                return;
            }
            varUsers = before;
            Reply(QStringLiteral("Could not save Users.txt; %1 was not removed.").arg(name));
            return;
        }
    }
    Reply(QStringLiteral("Error: That user was not found in the database."));
}

void Rejoin(const QString &channel)
{
    SendCommand(QStringLiteral("join"), QStringLiteral("the void"));
    SendCommand(QStringLiteral("join"), channel);
}

// A "say bye" just before must still reach the server: lines queued or
// written get this long to leave before the program ends.
constexpr qint64 QuitPatienceMs = 10000;

void Quit()
{
    SendQueue::Drain(QuitPatienceMs);
    platform::EndProgram();
}

void Reconnect()
{
    SocketControl &socket = *platform::MainWindow().Winsock;
    Battlenet::BnetClose(socket);
    Battlenet::BnetConnect(socket);
}

// Where an operator command's answers go; none for a channel command.
const std::function<void(const QString &)> *answerTo = nullptr;

// Text from "say" that begins with '/': a server command only for a speaker
// at the saycommand level; an emote needs no more than "say" itself.
void Say(const QString &text)
{
    if (!text.startsWith(u'/')) {
        Battlenet2::SendChat(text);
        return;
    }
    const QString command = text.mid(1);
    const QString verb = command.section(u' ', 0, 0);
    if (AccessLevels::MayUse(ReplyContext::Speaker(),
                             AccessLevels::CommandLevel(QStringLiteral("saycommand"), AccessLevels::FullLevel))) {
        if (verb.size() == command.size())
            SendCommand(verb);
        else
            SendCommand(verb, command.mid(verb.size() + 1));
        return;
    }
    const QString word = Words::First(command).toLower();
    if (word == u"me" || word == u"emote") {
        Battlenet2::SendEmote(Words::AfterFirst(command));
        return;
    }
    Reply(QStringLiteral("You cannot send server commands."));
}

// The prefixed words are compared over a fixed length: one character of
// prefix, the word and its blank. The others must be the whole text. Each
// word has the level a speaker needs for it, unless [Levels] says otherwise;
// a word that changes who is at FullLevel needs FullLevel whatever it says.
struct Command
{
    const char16_t *word;
    bool wholeText;
    int level;
    void (*run)(const QString &argument, const QString &channel);
    bool ownersOnly = false;
    // What follows the word, for a usage answer when it is missing.
    const char16_t *usage = nullptr;
};

const Command commands[] = {
    {u"say ", false, 20, [](const QString &arg, const QString &) { Say(arg); }, false, u"TEXT"},
    {u"ban ", false, 60, [](const QString &arg, const QString &) { KeeperCommands::Ban(arg); }, false, u"NAME [reason]"},
    {u"kick ", false, 50, [](const QString &arg, const QString &) { KeeperCommands::Kick(arg); }, false, u"NAME [reason]"},
    {u"quit", true, 100, [](const QString &, const QString &) { Quit(); }},
    {u"rejoin", true, 70, [](const QString &, const QString &channel) { Rejoin(channel); }},
    {u"recon", true, 80, [](const QString &, const QString &) { Reconnect(); }},
    {u"add ", false, 100, [](const QString &arg, const QString &) { AddUser(arg); }, true},
    {u"remove ", false, 100, [](const QString &arg, const QString &) { RemoveUser(arg); }, true},
    {u"join ", false, 70, [](const QString &arg, const QString &) { SendCommand(QStringLiteral("join"), arg); }, false, u"CHANNEL"},
    {u"access ", false, 90, [](const QString &arg, const QString &) { KeeperCommands::Access(arg); }, false, u"NAME [LEVEL]"},
    {u"whoami", true, 1, [](const QString &, const QString &) { KeeperCommands::WhoAmI(); }},
    {u"banadd ", false, 60, [](const QString &arg, const QString &) { KeeperCommands::BanAdd(arg); }, false, u"PATTERN [reason]"},
    {u"bandel ", false, 60, [](const QString &arg, const QString &) { KeeperCommands::BanDel(arg); }, false, u"PATTERN"},
    {u"safeadd ", false, 70, [](const QString &arg, const QString &) { KeeperCommands::SafeAdd(arg); }, false, u"PATTERN"},
    {u"safedel ", false, 70, [](const QString &arg, const QString &) { KeeperCommands::SafeDel(arg); }, false, u"PATTERN"},
    {u"unban ", false, 60, [](const QString &arg, const QString &) { KeeperCommands::Unban(arg); }, false, u"NAME"},
    {u"phraseadd ", false, 70, [](const QString &arg, const QString &) { KeeperCommands::PhraseAdd(arg); }, false, u"TEXT"},
    {u"phrasedel ", false, 70, [](const QString &arg, const QString &) { KeeperCommands::PhraseDel(arg); }, false, u"TEXT"},
    {u"lockdown ", false, 70, [](const QString &arg, const QString &) { KeeperCommands::Lockdown(arg); }, false, u"on|off"},
    {u"help", true, 1, [](const QString &, const QString &) { InfoCommands::Help(); }},
    {u"ver", true, 1, [](const QString &, const QString &) { InfoCommands::Ver(); }},
    {u"uptime", true, 1, [](const QString &, const QString &) { InfoCommands::UptimeCommand(); }},
    {u"time", true, 1, [](const QString &, const QString &) { InfoCommands::Time(); }},
    {u"seen ", false, 1, [](const QString &arg, const QString &) { InfoCommands::Seen(arg); }, false, u"NAME"},
    {u"banlist", true, 60, [](const QString &, const QString &) { ListViews::BanList(QString()); }},
    {u"banlist ", false, 60, [](const QString &arg, const QString &) { ListViews::BanList(arg); }},
    {u"safelist", true, 70, [](const QString &, const QString &) { ListViews::SafeList(); }},
    {u"phrases", true, 70, [](const QString &, const QString &) { ListViews::Phrases(); }},
    {u"levels", true, 90, [](const QString &, const QString &) { ListViews::Levels(); }},
    {u"bans", true, 60, [](const QString &, const QString &) { ListViews::Bans(); }},
    {u"stats", true, 1, [](const QString &, const QString &) { StatsCommands::StatsCommand(QString()); }},
    {u"stats ", false, 1, [](const QString &arg, const QString &) { StatsCommands::StatsCommand(arg); }},
    {u"top", true, 1, [](const QString &, const QString &) { StatsCommands::Top(); }},
};

QString WordOf(const Command &command)
{
    return QString::fromUtf16(command.word).trimmed();
}

bool Allowed(const QString &name, const Command &command)
{
    const int level = command.ownersOnly ? AccessLevels::FullLevel
                                         : AccessLevels::CommandLevel(WordOf(command), command.level);
    return AccessLevels::MayUse(name, level);
}

} // namespace

void Reply(const QString &text)
{
    if (answerTo) {
        (*answerTo)(text);
        return;
    }
    if (ReplyContext::Whispered())
        Battlenet2::SendWhisper(ReplyContext::Speaker(), text);
    else
        Battlenet2::SendChat(text);
}

void ReplyUsage(const QString &word)
{
    for (const Command &command : commands) {
        if (WordOf(command) == word && command.usage)
            Reply(QStringLiteral("Usage: %1%2 %3").arg(Battlenet::strTrigger, word, QString::fromUtf16(command.usage)));
    }
}

QStringList WordsFor(const QString &name)
{
    QStringList words;
    for (const Command &command : commands) {
        if (Allowed(name, command) && !words.contains(WordOf(command)))
            words << WordOf(command);
    }
    return words + Custom::WordsFor(name);
}

QStringList AllWords()
{
    QStringList words;
    for (const Command &command : commands) {
        if (!words.contains(WordOf(command)))
            words << WordOf(command);
    }
    // Not a word of its own: the level at which "say" sends server commands.
    words << QStringLiteral("saycommand");
    return words + Custom::CommandWords();
}

namespace {

// Only one command can match a text, so the first match is the only one.
// An empty prefix turns every command off: otherwise anybody listed who says
// "quit" in passing would end the bot.
// A speaker below the word's level gets no answer: refusals must not fill
// the channel.
void RunCommandFrom(const QString &name, const QString &text, bool whispered)
{
    const ReplyContext::Scope replyTo(name, whispered);
    // A channel command run during an operator command's pause answers in the channel.
    const auto outerAnswer = std::exchange(answerTo, nullptr);
    const auto restore = qScopeGuard([outerAnswer] { answerTo = outerAnswer; });
    const QString trigger = Battlenet::strTrigger.toLower();
    if (trigger.isEmpty())
        return;
    const QString channel = channelToComeBackTo();
    for (const Command &command : commands) {
        const QString word = QString::fromUtf16(command.word);
        const qsizetype length = command.wholeText ? text.size() : 1 + word.size();
        const bool bare = command.usage && Words::Trimmed(text).toLower() == trigger + word.trimmed();
        if (text.left(length).toLower() != trigger + word && !bare)
            continue;
        if (!Allowed(name, command))
            return;
        const QString argument = text.mid(length);
        if (command.usage && (bare || Words::Trimmed(argument).isEmpty()))
            ReplyUsage(WordOf(command));
        else
            command.run(argument, channel);
        return;
    }
    // A word the table does not know may be the keeper's own.
    if (text.startsWith(trigger, Qt::CaseInsensitive))
        Custom::RunWord(name, text.mid(trigger.size()), whispered);
}

} // namespace

void RunCommand(const QString &name, const QString &text)
{
    RunCommandFrom(name, text, false);
}

void RunWhisperedCommand(const QString &name, const QString &text)
{
    RunCommandFrom(name, text, true);
}

void RunOperatorCommand(const QString &word, const QString &argument,
                        const std::function<void(const QString &)> &answer)
{
    const ReplyContext::Scope replyTo(OperatorName, false);
    const auto outerAnswer = std::exchange(answerTo, &answer);
    const auto restore = qScopeGuard([outerAnswer] { answerTo = outerAnswer; });
    for (const Command &command : commands) {
        if (WordOf(command) == word) {
            command.run(argument, channelToComeBackTo());
            return;
        }
    }
    // The words that change the keeper's own answers and triggers.
    OwnWords::Run(OperatorName, word, argument);
}

} // namespace modCommands
