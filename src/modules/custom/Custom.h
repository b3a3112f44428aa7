#pragma once
// The keeper's own commands: fixed answers, triggers and timed lines from
// three files beside Config.ini, the words that change them, and the words
// of scripts. Without the files nothing here says anything.
#include <QString>
#include <QStringList>

namespace Custom {

// A logon: the three files are read afresh.
void OnLogon();
void OnChannel();
// A talk or emote line in the channel, after the keeper; actedOn: the
// keeper is banning or kicking its speaker on this line.
void OnTalk(const QString &name, const QString &text, bool actedOn);

// A command the table of the bot does not know: text is what follows the
// prefix. False when it is no word of ours either.
bool RunWord(const QString &speaker, const QString &text, bool whispered);
// The words name may use beyond the table's: ours, answers, scripts'.
QStringList WordsFor(const QString &name);
// A word of the bot itself, which no answer or script may take.
bool IsBotWord(const QString &word);
// The words that change answers, triggers and timed lines, and reload and
// list scripts: [Levels] may name them.
QStringList CommandWords();

void Reset();

} // namespace Custom
