#pragma once
// What the three files of own commands share: telling a line that is
// passed over with its line number.
#include <QString>

namespace OwnFiles {

// The line number in the file of its entry at index (as ListFile counts
// entries: lines neither blank nor comments); 0 when there is none.
int LineOfEntry(const QString &fileName, qsizetype index);
// A line passed over: told once, at load, with why.
void TellSkipped(const QString &fileName, qsizetype index, const QString &text, const QString &why);
// "'kick' is a command of the bot.", in red with the file and line.
void TellBotWord(const QString &fileName, qsizetype index, const QString &word);

} // namespace OwnFiles
