/*
 * Tells the entries of the own-command files that a load passes over, each with its file name and
 * line number: a bad line through Mistakes, a bot word in red through WriteChat.
 */
#include "modules/custom/OwnFiles.h"

#include "modules/Battlenet2.h"
#include "modules/keeper/ListFile.h"
#include "modules/mistakes/Mistakes.h"
#include "platform/Colors.h"

namespace OwnFiles {

void TellSkipped(const ListFile &file, qsizetype index, const QString &why)
{
    // value gives an empty text for an index past the entries.
    Mistakes::TellLine(file.FileName(), file.LineNumberOf(index), file.Entries().value(index), why);
}

void TellBotWord(const ListFile &file, qsizetype index, const QString &word)
{
    Battlenet2::WriteChat(QStringLiteral("%1 line %2: '%3' is a command of the bot.\r\n")
                              .arg(file.FileName())
                              .arg(file.LineNumberOf(index))
                              .arg(word),
                          platform::Red);
}

} // namespace OwnFiles
