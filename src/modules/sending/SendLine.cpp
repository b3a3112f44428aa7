#include "modules/Battlenet2.h"

#include "modules/Words.h"
#include "modules/sending/SendQueue.h"
#include "platform/BotWindow.h"
#include "platform/SocketControl.h"

namespace Battlenet2 {

namespace {

bool Connected()
{
    return platform::MainWindow().Winsock->State() == SocketControl::sckConnected;
}

// A line end inside a text would end the line early and start another.
QString OneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

QString AsChat(const QString &text)
{
    const QString line = OneLine(text);
    return line.startsWith(u'/') ? u' ' + line : line;
}

QString CommandLine(const QString &verb, const QString &argument)
{
    return u'/' + OneLine(verb) + u' ' + OneLine(argument);
}

} // namespace

// The queue writes the line and its echo when the server's flood rule lets it go.
void SendLine(const QString &line)
{
    if (Connected())
        SendQueue::Send(line);
}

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
    SendLine(CommandLine(QStringLiteral("w"), name + u' ' + AsChat(text)));
}

void SendCommand(const QString &verb, const QString &argument)
{
    SendLine(CommandLine(verb, argument));
}

void SendCommand(const QString &verb)
{
    SendLine(u'/' + OneLine(verb));
}

// Bans and kicks: they go ahead of talk still waiting for its turn.
void SendCommandAhead(const QString &verb, const QString &argument)
{
    if (Connected())
        SendQueue::SendAhead(CommandLine(verb, argument));
}

// The command word is read from what the owner wrote, before any
// substitution, so a name or a channel can never supply it.
void SendWritten(const QString &written, const std::function<QString(const QString &)> &expand)
{
    const QStringView afterSlash = QStringView(written).mid(1);
    const QString verb = written.startsWith(u'/') && !afterSlash.isEmpty() && !Words::IsBlank(afterSlash[0])
                             ? Words::First(afterSlash)
                             : QString();
    if (verb.isEmpty() || verb.contains(u'%')) {
        SendChat(expand(written));
        return;
    }
    const QString rest = expand(afterSlash.mid(verb.size() + 1).toString());
    if (afterSlash.size() == verb.size())
        SendCommand(verb);
    else
        SendCommand(verb, rest);
}

} // namespace Battlenet2
