#include "modules/Battlenet.h"

#include "modules/Battlenet2.h"
#include "modules/connection/ReconnectBackoff.h"
#include "modules/sending/SendQueue.h"
#include "modules/chatlog/ScrollBack.h"
#include "modules/chatlog/WindowStamps.h"
#include "platform/Colors.h"
#include "platform/SettingsFile.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

namespace Battlenet {

namespace {
constexpr quint16 GatewayPort = 6112;
const QString Section = QStringLiteral("Login");
const QString SettingsFileName = QStringLiteral("Config.ini");

// Every setting then reads as empty, and the socket's complaint about an empty
// host would not tell the operator why.
void ReportUnreadableSettings()
{
    const QString problem = platform::SettingsFileProblem(platform::ProgramFile(SettingsFileName));
    if (!problem.isEmpty())
        Battlenet2::WriteChat(QStringLiteral("Could not read the settings (%1): %2\r\n").arg(SettingsFileName, problem),
                              platform::Red);
}
} // namespace

void BnetConnect(SocketControl &socket)
{
    ReportUnreadableSettings();
    // Taken as they stand, empty or not: the file is the operator's to get right.
    strUser = Battlenet2::ReadSetting(Section, QStringLiteral("User"));
    strPass = Battlenet2::ReadSetting(Section, QStringLiteral("Pass"));
    strServer = Battlenet2::ReadSetting(Section, QStringLiteral("Server"));
    strHome = Battlenet2::ReadSetting(Section, QStringLiteral("Home"));
    strTrigger = Battlenet2::ReadSetting(Section, QStringLiteral("Trigger"));
    SendQueue::ReadOptions();
    ScrollBack::ApplyScrollBack();
    WindowStamps::ReadOption();

    if (socket.State() != SocketControl::sckClosed)
        socket.Close();
    ReconnectBackoff::StartAttemptsAfresh();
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
