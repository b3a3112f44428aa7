/*
 * Chooses the reconnect timer's next interval from the socket state and the logon watch.
 */
#include "modules/connection/WatchdogPace.h"

#include "modules/connection/LogonWatch.h"
#include "platform/SocketControl.h"

namespace WatchdogPace {

int NextTick(const SocketControl &socket)
{
    // Connected with no logon answer still awaited counts as settled.
    const bool settled = socket.State() == SocketControl::sckConnected && !LogonWatch::Watching();
    return settled ? RestMs : TickMs;
}

} // namespace WatchdogPace
