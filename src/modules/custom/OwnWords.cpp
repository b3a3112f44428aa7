/*
 * Carries out the words that edit answers and triggers, list timed lines and scripts, and reload
 * everything. Run finds the word in a fixed table whose levels [Levels] may override, checks the
 * speaker, and calls the word's handler. Each handler checks its arguments and the speaker's
 * level, writes through Answers or Triggers, and reports with Reply. ReloadAll reruns the logon
 * loading along with the keeper's lists and scripts.
 */
#include "modules/custom/OwnWords.h"

#include "modules/Battlenet.h"
#include "modules/custom/Answers.h"
#include "modules/custom/Custom.h"
#include "modules/custom/OwnText.h"
#include "modules/custom/Timers.h"
#include "modules/custom/Triggers.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/keeper/ChannelLists.h"
#include "modules/modCommands.h"
#include "modules/scripts/Scripts.h"

#include <QRegularExpression>

namespace OwnWords {

namespace {

using modCommands::Reply;

QString Shown(const QString &word)
{
    return Battlenet::strTrigger + word;
}

// A word may be given with the prefix in front: "!answeradd !rules ...".
QString BareWord(const QString &word)
{
    const QString &trigger = Battlenet::strTrigger;
    // The prefix is stripped only as given, case counting, and then the word is lower-cased: with
    // prefix "!", "!Rules" becomes "rules".
    const QString bare = !trigger.isEmpty() && word.startsWith(trigger) ? word.mid(trigger.size()) : word;
    return bare.toLower();
}

void Usage(const QString &word, const QString &arguments)
{
    Reply(QStringLiteral("Usage: %1%2 %3").arg(Battlenet::strTrigger, word, arguments));
}

// A server command is the owner's to give: only the highest level adds one,
// also as a later line of the text ("hi%n/ban x").
bool MayAddText(const QString &speaker, const QString &text)
{
    // A leading slash counts on its own, even where Expand would not make a command of it, as in
    // "/ x".
    const bool command = text.startsWith(u'/') || OwnText::WritesCommand(text);
    return !command || AccessLevels::LevelOf(speaker) >= AccessLevels::FullLevel;
}

void AnswerAdd(const QString &speaker, const QString &args)
{
    // WORD, a level of one to three digits, and text beginning with a non-blank: "!rules 0 Read
    // the topic" gives rules, 0 and "Read the topic".
    static const QRegularExpression form(QStringLiteral("^(\\S+)\\s+(\\d{1,3})\\s+(\\S.*)$"));
    const QRegularExpressionMatch match = form.match(args);
    if (!match.hasMatch()) {
        Usage(QStringLiteral("answeradd"), QStringLiteral("WORD LEVEL TEXT"));
        return;
    }
    const QString word = BareWord(match.captured(1));
    const int level = match.captured(2).toInt();
    const int own = AccessLevels::LevelOf(speaker);
    const std::optional<Answers::Answer> old = Answers::Find(word);
    // Checked in this order: a bot word; a level above the speaker's, for the new answer or for
    // the one it replaces; a server command. A failed save gives no reply.
    if (Custom::IsBotWord(word))
        Reply(Shown(word) + QStringLiteral(" is a command of the bot."));
    else if (level > own || (old && old->level > own))
        Reply(Shown(word) + QStringLiteral(" may not be above your level."));
    else if (!MayAddText(speaker, match.captured(3)))
        Reply(QStringLiteral("Only level 100 may add an answer that is a server command."));
    else if (Answers::Add({word, level, match.captured(3)}))
        Reply(QStringLiteral("Added ") + Shown(word) + u'.');
}

void AnswerDel(const QString &speaker, const QString &args)
{
    const QString word = BareWord(args.trimmed());
    const std::optional<Answers::Answer> old = Answers::Find(word);
    if (word.isEmpty()) {
        Usage(QStringLiteral("answerdel"), QStringLiteral("WORD"));
        return;
    }
    // Deleting follows the same order: a bot word, no such answer, then an answer above the
    // speaker's level.
    if (Custom::IsBotWord(word))
        Reply(Shown(word) + QStringLiteral(" is a command of the bot."));
    else if (!old)
        Reply(Shown(word) + QStringLiteral(" is not an answer."));
    else if (old->level > AccessLevels::LevelOf(speaker))
        Reply(Shown(word) + QStringLiteral(" may not be above your level."));
    else if (Answers::Remove(word))
        Reply(QStringLiteral("Removed ") + Shown(word) + u'.');
}

// "pattern => answer": a tab is hard to type in a chat client.
void TrigAdd(const QString &speaker, const QString &args)
{
    static const QString arrow = QStringLiteral(" => ");
    // Without the arrow, at is -1, left gives all of args as the pattern, and the empty answer
    // brings the usage.
    const qsizetype at = args.indexOf(arrow);
    const QString pattern = args.left(at).trimmed();
    const QString answer = at < 0 ? QString() : args.mid(at + arrow.size()).trimmed();
    if (pattern.isEmpty() || answer.isEmpty()) {
        Usage(QStringLiteral("trigadd"), QStringLiteral("PATTERN => ANSWER"));
        return;
    }
    if (!MayAddText(speaker, answer))
        Reply(QStringLiteral("Only level 100 may add a trigger that is a server command."));
    else if (Triggers::Add(pattern, answer))
        Reply(QStringLiteral("Added trigger: ") + pattern);
}

void TrigDel(const QString &, const QString &args)
{
    const QString pattern = args.trimmed();
    if (pattern.isEmpty()) {
        Usage(QStringLiteral("trigdel"), QStringLiteral("PATTERN"));
        return;
    }
    // Only the word's own level is asked here, so any speaker who may use trigdel removes any
    // pattern.
    Reply(Triggers::Remove(pattern) ? QStringLiteral("Removed trigger: ") + pattern
                                    : QStringLiteral("No such trigger: ") + pattern);
}

void ListTimers(const QString &, const QString &)
{
    const QStringList lines = Timers::Listing();
    if (lines.isEmpty())
        Reply(QStringLiteral("No timed lines."));
    for (const QString &line : lines)
        Reply(line);
}

void Reload(const QString &, const QString &)
{
    ReloadAll();
    // The counts are taken after the reload, so they show what was just read.
    Reply(QStringLiteral("Reloaded: %1 answers, %2 triggers, %3 timed lines, %4 scripts.")
              .arg(Answers::All().size())
              .arg(Triggers::Count())
              .arg(Timers::Count())
              .arg(Scripts::States().size()));
}

void ListScripts(const QString &, const QString &)
{
    const QStringList lines = Scripts::States();
    if (lines.isEmpty())
        Reply(QStringLiteral("No scripts."));
    for (const QString &line : lines)
        Reply(line);
}

struct Word
{
    const char16_t *word;
    int level; // unless [Levels] says otherwise
    void (*run)(const QString &speaker, const QString &args);
};

// These are the default levels; a [Levels] entry named by the bare word replaces each one, and it
// is read anew on every use.
const Word words[] = {
    {u"answeradd", 70, AnswerAdd}, {u"answerdel", 70, AnswerDel}, {u"trigadd", 70, TrigAdd},
    {u"trigdel", 70, TrigDel},     {u"timers", 70, ListTimers},   {u"reload", 90, Reload},
    {u"scripts", 90, ListScripts},
};

bool Allowed(const QString &name, const Word &word)
{
    return AccessLevels::MayUse(name, AccessLevels::CommandLevel(QString::fromUtf16(word.word), word.level));
}

} // namespace

bool Run(const QString &speaker, const QString &word, const QString &args)
{
    for (const Word &own : words) {
        // word was already lower-cased by Custom::RunWord, so the match is exact.
        if (word == QStringView(own.word)) {
            if (Allowed(speaker, own))
                own.run(speaker, args);
            // True even when the speaker is below the level, so a refused word is not tried as an
            // answer or script and gets no reply.
            return true;
        }
    }
    return false;
}

QStringList All()
{
    QStringList all;
    for (const Word &own : words)
        all << QString::fromUtf16(own.word);
    return all;
}

QStringList WordsFor(const QString &name)
{
    QStringList allowed;
    for (const Word &own : words) {
        if (Allowed(name, own))
            allowed << QString::fromUtf16(own.word);
    }
    return allowed;
}

void ReloadAll()
{
    // Custom::OnLogon reloads answers, triggers and timed lines before the access list, the
    // channel lists and the scripts.
    Custom::OnLogon();
    AccessLevels::LoadAccess();
    ChannelLists::LoadLists();
    Scripts::Reload();
}

} // namespace OwnWords
