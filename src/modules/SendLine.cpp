#include "modules/Battlenet2.h"

#include "platform/BotWindow.h"
#include "platform/Colors.h"
#include "platform/SocketControl.h"

namespace Battlenet2 {

void SendLine(const QString &line)
{
    BotWindow &window = platform::MainWindow();
    SocketControl &socket = *window.Winsock;
    if (socket.State() != SocketControl::sckConnected)
        return;
    const QString crLf = QStringLiteral("\r\n");
    socket.SendData(line + crLf);
    // Server commands are not chat: they stay out of the log.
    if (line.startsWith(QLatin1Char('/')))
        return;
    WriteChat(QLatin1Char('<') + window.strName + QLatin1Char('>'), platform::Cyan,
              QLatin1Char(' ') + line + crLf, platform::White);
}

} // namespace Battlenet2
