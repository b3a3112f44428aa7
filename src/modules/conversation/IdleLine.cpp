/*
 * Counts AntiIdle ticks in Battlenet::intIdle and sends the idle message, with %uptime expanded,
 * once the count reaches IdleSeconds.
 */
#include "modules/conversation/IdleLine.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/conversation/ConversationOptions.h"
#include "modules/conversation/Uptime.h"

namespace IdleLine {

namespace {
QString Expand(QString text)
{
    return text.replace(QStringLiteral("%uptime"), Uptime::Text());
}
} // namespace

QString Text()
{
    return Expand(ConversationOptions::Current().idleMessage);
}

// Counts whether connected or not; a line due while offline is dropped.
void OnTick()
{
    const int seconds = ConversationOptions::Current().idleSeconds;
    if (seconds == 0) {
        // With the idle line off the counter stays at zero, so turning it on later starts a full
        // interval.
        Battlenet::intIdle = 0;
        return;
    }
    Battlenet::intIdle += 1;
    if (Battlenet::intIdle >= seconds) {
        // The message goes raw, with Expand as the function that fills in each part.
        Battlenet2::SendWritten(ConversationOptions::Current().idleMessage, Expand);
        Battlenet::intIdle = 0;
    }
}

} // namespace IdleLine
