#include "modules/Battlenet2.h"

#include "modules/sending/SendQueue.h"
#include "platform/BotWindow.h"
#include "platform/SocketControl.h"

namespace Battlenet2 {

// The queue writes the line and its echo when the server's flood rule lets it go.
void SendLine(const QString &line)
{
    if (platform::MainWindow().Winsock->State() != SocketControl::sckConnected)
        return;
    SendQueue::Send(line);
}

// Bans and kicks: they go ahead of talk still waiting for its turn.
void SendLineAhead(const QString &line)
{
    if (platform::MainWindow().Winsock->State() != SocketControl::sckConnected)
        return;
    SendQueue::SendAhead(line);
}

} // namespace Battlenet2
