/*
 * Drives the bot into a channel against a ScriptedGateway. The constructor writes Config.ini,
 * Users.txt and the test's own files before any connection. enter connects the bot's socket, waits
 * for its join, then feeds the server lines that place it in Clan Home. sent closes the capture
 * with a marker line so that only the bytes before it are compared.
 */
#include "KeptChannel.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/sending/SendQueue.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"

#include <QTest>

namespace {
const QByteArray endMark = "/end of test\r\n";
}

KeptChannel::KeptChannel(const Files &files, const QByteArray &sections, const QByteArray &options)
{
    f.writeConfig();
    // writeConfig's text ends with the [Login] section, so the option lines and any extra sections
    // are appended after one new [Options] header.
    f.writeFile("Config.ini", f.readFile("Config.ini") + "[Options]\r\n" + options + sections);
    f.writeFile("Users.txt", "alice\r\n");
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // An empty but non-null value still creates an empty file.
        if (!it.value().isNull())
            f.writeFile(it.key(), it.value());
    }
    Battlenet::strTrigger = "!";
}

bool KeptChannel::enter(bool asOperator)
{
    SocketControl &socket = *f.bot->Winsock;
    if (!gateway.listen())
        return false;
    socket.RemoteHost = "127.0.0.1";
    socket.RemotePort = 6112;
    socket.Connect();
    // Each wait gives up with false instead of hanging. The "/join \r\n" line shows the bot's
    // logon bytes have reached the gateway.
    if (!QTest::qWaitFor([&] { return socket.State() == SocketControl::sckConnected; })
        || !gateway.waitForClient() || !gateway.waitForReceived("/join \r\n"))
        return false;
    // The logon and the join are not the keeper's doing.
    gateway.clearReceived();
    SendQueue::ReadOptions();
    receive({"2010 NAME bot1", "1007 CHANNEL \"Clan Home\""});
    if (asOperator)
        receive({"1009 USER bot1 0002", "1001 USER bot1 0002 [CHAT]"});
    return true;
}

void KeptChannel::receive(const QStringList &lines)
{
    // The joined lines get a final CR LF so that the last one is complete.
    Battlenet::ReceiveData(lines.join("\r\n") + "\r\n");
}

QByteArray KeptChannel::sent()
{
    Battlenet2::SendLine("/end of test");
    if (!gateway.waitForReceived(endMark))
        return "(end mark never arrived) " + gateway.received();
    QByteArray bytes = gateway.received();
    // Removes the marker so the result holds only the test's traffic: "hi\r\n/end of test\r\n"
    // gives "hi\r\n".
    bytes.chop(endMark.size());
    return bytes;
}

QString KeptChannel::log() const
{
    return f.bot->txtChannel->Text();
}

QString TalkLine(const QString &name, const QString &text)
{
    return QStringLiteral("1005 TALK %1 0000 \"%2\"").arg(name, text);
}

QString JoinLine(const QString &name)
{
    return QStringLiteral("1002 JOIN %1 0000 [CHAT]").arg(name);
}
