#include "modules/Battlenet.h"

#include "modules/Battlenet2.h"
#include "platform/SocketControl.h"

namespace Battlenet {

namespace {
constexpr quint16 GatewayPort = 6112;
const QString Section = QStringLiteral("Login");
} // namespace

void BnetConnect(SocketControl &socket)
{
    // Taken as they stand, empty or not: the file is the operator's to get right.
    strUser = Battlenet2::ReadSetting(Section, QStringLiteral("User"));
    strPass = Battlenet2::ReadSetting(Section, QStringLiteral("Pass"));
    strServer = Battlenet2::ReadSetting(Section, QStringLiteral("Server"));
    strHome = Battlenet2::ReadSetting(Section, QStringLiteral("Home"));
    strTrigger = Battlenet2::ReadSetting(Section, QStringLiteral("Trigger"));

    if (socket.State() != SocketControl::sckClosed)
        socket.Close();
    socket.RemoteHost = strServer;
    socket.RemotePort = GatewayPort;
    socket.Protocol = 0;
    socket.Connect();
}

void BnetClose(SocketControl &socket)
{
    // Whatever part of a line the old connection left must not run into the
    // first line of the next one.
    ResetReceive();
    socket.Close();
}

} // namespace Battlenet
