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

namespace {

QString AsChat(const QString &text)
{
    return text.startsWith(u'/') ? u' ' + text : text;
}

QString CommandLine(const QString &verb, const QString &argument)
{
    return u'/' + verb + u' ' + argument;
}

} // namespace

void SendChat(const QString &text)
{
    SendLine(AsChat(text));
}

void SendEmote(const QString &text)
{
    SendLine(CommandLine(QStringLiteral("me"), text));
}

void SendWhisper(const QString &name, const QString &text)
{
    SendLine(CommandLine(QStringLiteral("w"), name + u' ' + text));
}

void SendCommand(const QString &verb, const QString &argument)
{
    SendLine(CommandLine(verb, argument));
}

void SendCommandAhead(const QString &verb, const QString &argument)
{
    SendLineAhead(CommandLine(verb, argument));
}

} // namespace Battlenet2
