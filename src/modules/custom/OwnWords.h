#pragma once
// The words that change the keeper's own commands: answeradd, answerdel,
// trigadd, trigdel, timers, reload and scripts. Answers go through
// modCommands::Reply.
#include <QString>
#include <QStringList>

namespace OwnWords {

// True when word is one of them (run or not, by the speaker's level).
bool Run(const QString &speaker, const QString &word, const QString &args);
// All of them, whoever may use them.
QStringList All();
QStringList WordsFor(const QString &name);
// The three files and the keeper's lists read again, scripts loaded again.
void ReloadAll();

} // namespace OwnWords
