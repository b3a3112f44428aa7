/*
 * Holds at most one pending wide !banadd, shared by all speakers. Any new request that needs
 * confirming replaces it, so a request from anyone else in between cancels the first one's
 * confirmation.
 */
#include "modules/keeper/WideBan.h"

#include "modules/Battlenet.h"
#include "modules/conversation/ReplyContext.h"
#include "modules/keeper/Keeper.h"
#include "modules/modCommands.h"
#include "platform/System.h"

#include <optional>

namespace WideBan {

namespace {
struct Waiting
{
    QString speaker; // lower-cased
    QString pattern; // lower-cased
    qint64 askedAt = 0;
};

std::optional<Waiting> waiting;
} // namespace

bool MayAdd(const QString &pattern)
{
    const qsizetype count = Keeper::CountBannable(pattern);
    // With MostAtOnce at 5, a pattern that hits 5 users passes at once and one that hits 6 must be
    // confirmed; "*" must always be confirmed, even in an empty channel.
    if (count <= MostAtOnce && pattern != u"*")
        return true;
    const Waiting now{ReplyContext::Speaker().toLower(), pattern.toLower(), platform::TickCount()};
    const bool again = waiting && waiting->speaker == now.speaker && waiting->pattern == now.pattern
                       && now.askedAt - waiting->askedAt <= ConfirmSeconds * 1000;
    if (again) {
        // Clearing on success makes a third repeat ask again rather than pass.
        waiting.reset();
        return true;
    }
    waiting = now;
    modCommands::Reply(QStringLiteral("%1banadd %2 would ban %3 users now; say it again within %4 seconds to confirm.")
                           .arg(Battlenet::strTrigger, pattern, QString::number(count), QString::number(ConfirmSeconds)));
    return false;
}

void Reset()
{
    waiting.reset();
}

} // namespace WideBan
