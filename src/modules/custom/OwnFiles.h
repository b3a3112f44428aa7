#pragma once
// What the three files of own commands share: telling a line that is
// passed over, with its line number, once at load.
#include <QString>

class ListFile;

namespace OwnFiles {

// Why the entry at index is no entry of the file.
void TellSkipped(const ListFile &file, qsizetype index, const QString &why);
// "'kick' is a command of the bot.", in red with the file and line.
void TellBotWord(const ListFile &file, qsizetype index, const QString &word);

} // namespace OwnFiles
