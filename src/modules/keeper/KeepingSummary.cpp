/*
 * Builds the one-line summary of what the bot keeps and prints it after a logon's files are read.
 * Tell first warns through Mistakes about each expected file that exists only under another letter
 * case. It then closes the logon's mistake count with Mistakes::EndLogon, so any "... and N more"
 * line comes before the summary. Last, it writes Text() in blue. Text reads the counts from
 * AccessLevels and ChannelLists, the flood guard's description, the lockdown flag and the
 * conversation options at the moment it is called.
 */
#include "modules/keeper/KeepingSummary.h"

#include "modules/Battlenet2.h"
#include "modules/conversation/ConversationOptions.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/keeper/ChannelLists.h"
#include "modules/keeper/FloodGuard.h"
#include "modules/keeper/Keeper.h"
#include "modules/mistakes/Mistakes.h"
#include "platform/Colors.h"
#include "platform/System.h"

#include <QDir>
#include <QFileInfo>

namespace KeepingSummary {

namespace {

// Each name is looked for first by exact match in the program folder, and only when that fails is
// it compared without regard to case.
const char16_t *const filesRead[] = {u"Users.txt", u"Access.txt", u"Banlist.txt", u"Safelist.txt",
                                     u"Phrases.txt", u"Seen.txt", u"Bans.txt"};

// A file system that tells case apart reads SafeList.txt as another file:
// the owner must hear why his list is not used.
void TellOtherCases()
{
    const QDir folder(platform::ProgramDir());
    const QStringList present = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const char16_t *name : filesRead) {
        const QString wanted = QString::fromUtf16(name);
        if (present.contains(wanted))
            continue;
        // Every case variant found is told on its own line, so users.txt and USERS.TXT both
        // produce a mistake for Users.txt.
        for (const QString &found : present) {
            if (found.compare(wanted, Qt::CaseInsensitive) == 0)
                Mistakes::Tell(QStringLiteral("Found %1; the bot reads %2.").arg(found, wanted));
        }
    }
}

QString OnOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// Many(1, "level", "levels") gives "1 level"; 0 and 12 both take the plural, giving "0 levels" and
// "12 levels".
QString Many(qsizetype count, const QString &one, const QString &more)
{
    return QString::number(count) + u' ' + (count == 1 ? one : more);
}

} // namespace

QString Text()
{
    const ChannelLists::Counts lists = ChannelLists::Count();
    const ConversationOptions::Options &talk = ConversationOptions::Current();
    return QStringLiteral("Keeping: %1, %2, %3, %4; %5; lockdown %6. Greeting %7, whispered commands %8.")
        .arg(Many(AccessLevels::Count(), QStringLiteral("level"), QStringLiteral("levels")),
             Many(lists.bans, QStringLiteral("ban pattern"), QStringLiteral("ban patterns")),
             Many(lists.safe, QStringLiteral("safe pattern"), QStringLiteral("safe patterns")),
             Many(lists.phrases, QStringLiteral("phrase"), QStringLiteral("phrases")), FloodGuard::Describe(),
             OnOff(Keeper::Lockdown()), OnOff(!talk.greetMessage.isEmpty()), OnOff(talk.whisperCommands));
}

void Tell()
{
    // The case warnings must come before EndLogon, or they would fall outside this logon's count
    // and its "... and N more" line.
    TellOtherCases();
    Mistakes::EndLogon();
    // In the logon's own colour: it is no mistake.
    Battlenet2::WriteChat(Text() + QStringLiteral("\r\n"), platform::Blue);
}

} // namespace KeepingSummary
