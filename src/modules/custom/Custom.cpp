/*
 * Routes the bot's events and unknown words to the keeper's own commands. A logon reloads answers,
 * triggers and timed lines, and channel talk feeds the timers and triggers. An unknown word is
 * offered in turn to the editing words, the answers and the scripts, and the help list joins the
 * words each of these allows a name.
 */
#include "modules/custom/Custom.h"

#include "modules/Battlenet.h"
#include "modules/custom/Answers.h"
#include "modules/custom/OwnText.h"
#include "modules/custom/OwnWords.h"
#include "modules/custom/Timers.h"
#include "modules/custom/Triggers.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/modCommands.h"
#include "modules/scripts/Scripts.h"
#include "platform/BotWindow.h"
#include "platform/System.h"

#include <QFileInfo>

namespace Custom {

namespace {

bool IsSelf(const QString &name)
{
    return name.compare(platform::MainWindow().strName, Qt::CaseInsensitive) == 0;
}

bool IsCommandLine(const QString &text)
{
    const QString &trigger = Battlenet::strTrigger;
    // With no prefix set, no line counts as a command, so every line reaches the triggers.
    return !trigger.isEmpty() && text.startsWith(trigger, Qt::CaseInsensitive);
}

bool RunAnswer(const QString &speaker, const QString &word, const QString &args, bool whispered)
{
    const std::optional<Answers::Answer> answer = Answers::Find(word);
    if (!answer)
        return false;
    // A speaker below the level still gets true: the word is taken and not handed on to scripts. A
    // whispered word is answered by whisper.
    if (AccessLevels::MayUse(speaker, answer->level))
        OwnText::Say(OwnText::Expand(answer->text, OwnText::ValuesFor(speaker, args)), whispered ? speaker : QString());
    return true;
}

} // namespace

void OnLogon()
{
    Answers::Load();
    Triggers::Load();
    Timers::Load();
}

void OnChannel()
{
    Timers::OnChannel();
}

void OnTalk(const QString &name, const QString &text, bool actedOn)
{
    if (IsSelf(name))
        return;
    Timers::Heard();
    // Heard comes before this test, so a line the keeper acts on, or a command, still lets timed
    // lines run; only the triggers pass it over.
    if (!actedOn && !IsCommandLine(text))
        Triggers::OnLine(name, text);
}

bool RunWord(const QString &speaker, const QString &text, bool whispered)
{
    // With no blank, left(-1) gives the whole text as the word and args stay empty; "rules now"
    // gives "rules" and "now", and a leading blank gives an empty word.
    const qsizetype blank = text.indexOf(u' ');
    const QString word = text.left(blank).toLower();
    const QString args = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    if (word.isEmpty())
        return false;
    // The first to claim the word ends the search, so an editing word hides an answer or script of
    // the same name.
    return OwnWords::Run(speaker, word, args) || RunAnswer(speaker, word, args, whispered)
           || Scripts::RunWord(speaker, word, args, whispered);
}

namespace {

// Until a keeper uses them (a file or a script is there), the help stays
// what it was before they existed; the words work all the same.
bool InUse()
{
    for (const QString &file : {Answers::FileName, Triggers::FileName, Timers::FileName}) {
        if (QFileInfo::exists(platform::ProgramFile(file)))
            return true;
    }
    return !Scripts::States().isEmpty();
}

} // namespace

QStringList WordsFor(const QString &name)
{
    QStringList words = InUse() ? OwnWords::WordsFor(name) : QStringList();
    for (const Answers::Answer &answer : Answers::All()) {
        if (AccessLevels::MayUse(name, answer.level))
            words << answer.word;
    }
    for (const QString &word : Scripts::WordsFor(name)) {
        if (!words.contains(word))
            words << word;
    }
    return words;
}

bool IsBotWord(const QString &word)
{
    return modCommands::AllWords().contains(word, Qt::CaseInsensitive);
}

QStringList CommandWords()
{
    return OwnWords::All();
}

void Reset()
{
    Answers::Reset();
    Triggers::Reset();
    Timers::Reset();
}

} // namespace Custom
