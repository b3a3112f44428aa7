#include "modules/Battlenet.h"

#include "modules/Battlenet2.h"
#include "modules/connection/LoginSettings.h"
#include "modules/connection/ReconnectBackoff.h"
#include "modules/mistakes/Mistakes.h"
#include "modules/sending/SendQueue.h"
#include "modules/chatlog/ScrollBack.h"
#include "modules/chatlog/WindowStamps.h"
#include "platform/Colors.h"
#include "platform/SettingsFile.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QFileInfo>

namespace Battlenet {

namespace {
const QString Section = QStringLiteral("Login");
const QString SettingsFileName = QStringLiteral("Config.ini");

// Every setting then reads as empty, and the socket's complaint about an empty
// host would not tell the operator why.
bool ReportUnreadableSettings()
{
    const QString problem = platform::SettingsFileProblem(platform::ProgramFile(SettingsFileName));
    if (!problem.isEmpty())
        Battlenet2::WriteChat(QStringLiteral("Could not read the settings (%1): %2\r\n").arg(SettingsFileName, problem),
                              platform::Red);
    return problem.isEmpty();
}

// Every attempt would fail alike: said once, and no attempt made until the
// operator connects again or the file changes.
bool ReadyToDial(bool readable)
{
    const QString path = platform::ProgramFile(SettingsFileName);
    const QStringList empty = LoginSettings::EmptyKeys(strServer, strUser, strPass);
    if (empty.isEmpty()) {
        LoginSettings::Release();
        return true;
    }
    if (readable)
        Battlenet2::WriteChat(LoginSettings::FillInText(empty, QFileInfo(path).absoluteFilePath()) + QStringLiteral("\r\n"),
                              platform::Red);
    LoginSettings::HoldUntilChanged(path);
    return false;
}

LoginSettings::Address ServerAddress()
{
    const LoginSettings::Address address = LoginSettings::ParseServer(strServer);
    if (!address.portUsable)
        Mistakes::Tell(QStringLiteral("%1 [Login] Server=%2: the port must be 1 to 65535: using %3")
                           .arg(SettingsFileName, strServer)
                           .arg(LoginSettings::DefaultPort));
    return address;
}
} // namespace

void BnetConnect(SocketControl &socket)
{
    const bool readable = ReportUnreadableSettings();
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
    if (!ReadyToDial(readable))
        return;
    const LoginSettings::Address address = ServerAddress();
    socket.RemoteHost = address.host;
    socket.RemotePort = address.port;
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
