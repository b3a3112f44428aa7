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

} // namespace Battlenet2
