#include "modules/conversation/IdleLine.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/conversation/ConversationOptions.h"
#include "modules/conversation/Uptime.h"

namespace IdleLine {

QString Text()
{
    QString text = ConversationOptions::Current().idleMessage;
    return text.replace(QStringLiteral("%uptime"), Uptime::Text());
}

// Counts whether connected or not; a line due while offline is dropped.
void OnTick()
{
    const int seconds = ConversationOptions::Current().idleSeconds;
    if (seconds == 0) {
        Battlenet::intIdle = 0;
        return;
    }
    Battlenet::intIdle += 1;
    if (Battlenet::intIdle >= seconds) {
        Battlenet2::SendLine(Text());
        Battlenet::intIdle = 0;
    }
}

} // namespace IdleLine
