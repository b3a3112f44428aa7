/*
 * Runs one client connection from its first byte to its disconnect. Bytes from the socket first
 * pass the opening handshake in takeHello, then the framer cuts them into lines, and each line
 * goes by the current state to the username, password or chat handler. Chat lines pass the flood
 * quota and a control-character check before the command handler sees them. Logon enters the
 * shared room, the disconnected signal leaves it, and finished tells the owner to dispose of the
 * session; once the state is Closing, nothing more is written or handled.
 */
#include "ClientSession.h"

#include "Accounts.h"
#include "ChatCommands.h"
#include "GatewayLines.h"
#include "GatewayServer.h"
#include "TypedNames.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcSession, "gateway")

namespace {

constexpr char Hello = 0x03;
constexpr char HelloAfter = 0x04;

const QString ServerName = QStringLiteral("Vantaris chat gateway");
const QByteArray Banner = ServerName.toUtf8() + "\r\n"
                          "Log on with your account name and password.\r\n";
const QByteArray UsernamePrompt = "Username: ";
const QByteArray PasswordPrompt = "Password: ";

} // namespace

// m_loginFailed is built once here from a blank line, the configured text and the username prompt,
// so a failed logon asks again in a single write.
ClientSession::ClientSession(QTcpSocket *socket, int id, const Accounts &accounts, ChatRoom &room,
                             ChatCommands &commands, const GatewayConfig &config, QObject *parent)
    : QObject(parent), m_socket(socket), m_id(id), m_accounts(accounts), m_room(room), m_commands(commands),
      m_floodRuleOn(config.floodRule), m_loginFailed("\r\n" + config.loginFailedText.toUtf8() + "\r\n" + UsernamePrompt)
{
    m_clock.start();
    // With the session as its parent, the socket is deleted together with the session.
    socket->setParent(this);
    log(QStringLiteral("connect from %1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
    connect(socket, &QTcpSocket::readyRead, this, &ClientSession::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &ClientSession::onDisconnected);
}

// The room may be gone already when the server shuts down; the socket's last
// signals must not reach it.
ClientSession::~ClientSession()
{
    m_socket->disconnect(this);
}

void ClientSession::log(const QString &what) const
{
    qCInfo(lcSession).noquote() << QStringLiteral("#%1").arg(m_id) << what;
}

void ClientSession::send(const QByteArray &line)
{
    if (m_state == State::Closing)
        return;
    m_socket->write(line);
    // bytesToWrite counts output queued but not yet handed to the system; past MaxPendingOutput (1
    // MiB) the client is taken as not reading.
    if (m_socket->bytesToWrite() > MaxPendingOutput) {
        // Called while lines fan out to a channel: leave the channel later.
        m_state = State::Closing;
        log(QStringLiteral("dropped: not reading"));
        // The queued call defers the abort to the event loop, so onDisconnected and its logOff run
        // only after the current send has returned.
        QMetaObject::invokeMethod(m_socket, &QTcpSocket::abort, Qt::QueuedConnection);
    }
}

void ClientSession::onReadyRead()
{
    const QByteArray data = m_socket->readAll();
    QByteArrayView rest(data);
    // Handshake bytes are stripped before framing; takeHello may move the state on to Username or
    // to Closing.
    if (m_state == State::Hello || m_state == State::AfterHello)
        rest = takeHello(rest);
    if (m_state == State::Closing)
        return;
    // One read can hold several lines; the loop stops as soon as one of them closes the session,
    // and the lines after it are dropped.
    for (const LineFramer::Line &line : m_framer.feed(rest)) {
        handleLine(line);
        if (m_state == State::Closing)
            return;
    }
}

QByteArrayView ClientSession::takeHello(QByteArrayView data)
{
    if (data.isEmpty())
        return data;
    // Example: a read of 0x03 0x04 then "alice" CR LF writes the banner, drops both bytes and
    // frames the rest; a read of 0x03 alone stops in AfterHello, and the next read loses its first
    // byte only if that byte is 0x04.
    if (m_state == State::Hello) {
        if (data.front() != Hello) {
            close("first byte was not 0x03");
            return {};
        }
        m_socket->write(Banner + UsernamePrompt);
        m_state = State::AfterHello;
        data = data.sliced(1);
        if (data.isEmpty())
            return data;
    }
    m_state = State::Username;
    // The second byte is optional: any other byte is kept as the start of the username.
    return data.front() == HelloAfter ? data.sliced(1) : data;
}

void ClientSession::handleLine(const LineFramer::Line &line)
{
    // An overlong line is answered in any state and leaves the state unchanged, so a client at the
    // username prompt is still asked for a username.
    if (line.overlong) {
        send(GatewayLines::error(QStringLiteral("That line is too long (at most %1 bytes).").arg(LineFramer::DefaultLimit)));
        return;
    }
    switch (m_state) {
    case State::Username:
        handleUsername(line.text);
        break;
    case State::Password:
        handlePassword(line.text);
        break;
    case State::Chatting:
        handleChat(line.text);
        break;
    // No line is framed while in Hello or AfterHello, and the caller checks for Closing before
    // each line.
    default:
        break;
    }
}

// Control characters could drive other people's terminals; they are refused.
// The bytes checked are the very bytes the others will be sent.
void ClientSession::handleChat(const QByteArray &line)
{
    // Empty lines are ignored before the quota, so they cost nothing; a line the quota refuses has
    // still been counted.
    if (line.isEmpty() || !withinQuota(line))
        return;
    const bool control = std::any_of(line.cbegin(), line.cend(), [](char c) {
        // Tab is the one control byte let through; bytes from 0x80 up pass, because after the cast
        // they compare as 128 to 255 rather than as negative.
        return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
    });
    if (control)
        send(GatewayLines::error(QStringLiteral("Control characters are not allowed.")));
    else if (!m_commands.handle(this, line))
        close("quit");
}

// Only chat counts: the logon lines come before it. The refusals are those
// of the servers the gateway stands in for, word for word.
bool ClientSession::withinQuota(const QByteArray &line)
{
    if (!m_floodRuleOn)
        return true;
    // The milliseconds elapsed since the session began serve as the rule's clock.
    switch (m_flood.take(line, m_clock.elapsed())) {
    case FloodRule::Verdict::Pass:
        return true;
    case FloodRule::Verdict::Refuse:
        send(GatewayLines::error(QStringLiteral("Your message quota has been exceeded!")));
        return false;
    case FloodRule::Verdict::RefuseCommand:
        send(GatewayLines::error(QStringLiteral("You are sending commands to %1 too quickly and risk being "
                                                "disconnected for flooding. Please slow down.")
                                     .arg(ServerName)));
        return false;
    case FloodRule::Verdict::RefuseLength:
        send(GatewayLines::error(QStringLiteral("Your line length quota has been exceeded!")));
        return false;
    case FloodRule::Verdict::Disconnect:
        close("flooding");
        return false;
    }
    return false;
}

void ClientSession::handleUsername(const QByteArray &line)
{
    // The name is decoded as UTF-8, or as Windows-1252 if it is not valid UTF-8, then trimmed; a
    // blank name gets the prompt again and the state stays Username.
    m_account = decodeTypedName(line).trimmed();
    if (m_account.isEmpty()) {
        send(UsernamePrompt);
        return;
    }
    send(PasswordPrompt);
    m_state = State::Password;
}

void ClientSession::handlePassword(const QByteArray &line)
{
    // An empty result means the check failed; otherwise the returned name, not the text as typed,
    // is the one that logs on.
    const QString account = m_accounts.verify(m_account, line);
    if (account.isEmpty()) {
        // The typed name is cut to 32 characters and quoted by QDebug, so unusual characters stay
        // visible in the log.
        log(QStringLiteral("logon failed for %1").arg(QDebug::toString(m_account.left(32))));
        send(m_loginFailed);
        m_state = State::Username;
        return;
    }
    m_state = State::Chatting;
    send("\r\n");
    // The room's answer, not the account, becomes m_name, which the disconnect log uses.
    m_name = m_room.logOn(this, account);
    log(QStringLiteral("logon %1").arg(m_name));
}

void ClientSession::close(const char *why)
{
    log(QStringLiteral("closing: %1").arg(QLatin1String(why)));
    m_state = State::Closing;
    // disconnectFromHost lets queued output go out first; the disconnected signal that follows
    // leads to onDisconnected.
    m_socket->disconnectFromHost();
}

void ClientSession::onDisconnected()
{
    m_state = State::Closing;
    // logOff is called here even for a session that never logged on.
    m_room.logOff(this);
    log(m_name.isEmpty() ? QStringLiteral("disconnect") : QStringLiteral("disconnect %1").arg(m_name));
    // The server answers finished with deleteLater.
    emit finished(this);
}
