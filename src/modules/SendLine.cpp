/*
 * Writes one line, ended by CR LF, to the main window's socket and echoes it as chat under the
 * bot's name; a line sent while the socket is not connected is dropped without a word.
 */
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
    socket.SendData(line + QStringLiteral("\r\n"));
    // Server commands are not echoed.
    if (line.startsWith(u'/'))
        return;
    WriteChat(QStringLiteral("<") + window.strName + QStringLiteral(">"), platform::Cyan,
              QStringLiteral(" ") + line + QStringLiteral("\r\n"), platform::White);
}

} // namespace Battlenet2
