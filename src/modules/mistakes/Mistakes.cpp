/*
 * Counts mistake lines per logon in file-wide counters: Tell prints up to MaxPerLogon lines and
 * counts the rest, and EndLogon prints that count once.
 */
#include "modules/mistakes/Mistakes.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"

namespace Mistakes {

namespace {
int told = 0;
int untold = 0;
} // namespace

void BeginLogon()
{
    told = 0;
    untold = 0;
}

void Tell(const QString &text)
{
    if (told >= MaxPerLogon) {
        ++untold;
        return;
    }
    ++told;
    Battlenet2::WriteChat(text + QStringLiteral("\r\n"), platform::Yellow);
}

void TellLine(const QString &file, int lineNumber, const QString &text, const QString &why)
{
    Tell(QStringLiteral("%1 line %2: \"%3\": %4").arg(file, QString::number(lineNumber), text, why));
}

void EndLogon()
{
    if (untold > 0)
        Battlenet2::WriteChat(QStringLiteral("... and %1 more\r\n").arg(untold), platform::Yellow);
    // told is left as it is, so mistakes after EndLogon and before the next BeginLogon stay
    // capped.
    untold = 0;
}

} // namespace Mistakes
