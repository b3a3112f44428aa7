#include "modules/custom/OwnFiles.h"

#include "modules/Battlenet2.h"
#include "modules/mistakes/Mistakes.h"
#include "platform/Colors.h"
#include "platform/PlainFile.h"
#include "platform/System.h"
#include "platform/TextDecoding.h"

#include <QRegularExpression>

namespace OwnFiles {

// Read again only when something is told, which is rare: the list keeps
// entries, not where they stood.
int LineOfEntry(const QString &fileName, qsizetype index)
{
    QString error;
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(platform::ProgramFile(fileName), error);
    if (!bytes)
        return 0;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = platform::DecodeTextFile(*bytes).split(lineEnd);
    qsizetype entry = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (entry++ == index)
            return int(i + 1);
    }
    return 0;
}

void TellSkipped(const QString &fileName, qsizetype index, const QString &text, const QString &why)
{
    Mistakes::TellLine(fileName, LineOfEntry(fileName, index), text, why);
}

void TellBotWord(const QString &fileName, qsizetype index, const QString &word)
{
    Battlenet2::WriteChat(QStringLiteral("%1 line %2: '%3' is a command of the bot.\r\n")
                              .arg(fileName)
                              .arg(LineOfEntry(fileName, index))
                              .arg(word),
                          platform::Red);
}

} // namespace OwnFiles
