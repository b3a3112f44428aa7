/*
 * Test support. TestClient collects every byte a connection receives and cuts it into lines from a
 * mark onward, and GatewayHarness starts a server on a free port with five accounts whose
 * passwords are their names reversed. logOn sends the handshake and the logon in one write, waits
 * for the 2010 NAME line, then syncs so that later reads begin after the logon output.
 */
#include "GatewayHarness.h"

#include "Accounts.h"

#include <QTest>

TestClient::TestClient(quint16 port)
{
    // Bytes are appended as they arrive; lines are cut only when asked for, from everything after
    // m_mark.
    QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { m_received += m_socket.readAll(); });
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.waitForConnected(5000);
}

void TestClient::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

QList<QByteArray> TestClient::lines() const
{
    QList<QByteArray> out = rawSinceMark().split('\n');
    out.removeLast(); // not ended yet, or empty
    for (QByteArray &line : out)
        if (line.endsWith('\r'))
            line.chop(1);
    return out;
}

bool TestClient::waitForLine(const QByteArray &line, int timeoutMs)
{
    return QTest::qWaitFor([&] { return lines().contains(line); }, timeoutMs);
}

bool TestClient::waitForText(const QByteArray &text, int timeoutMs)
{
    return QTest::qWaitFor([&] { return rawSinceMark().contains(text); }, timeoutMs);
}

bool TestClient::waitForClosed(int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

QList<QByteArray> TestClient::sync()
{
    // A /whois of the client's own name serves as a marker: once its INFO answer is the last line,
    // everything sent before it has arrived.
    sendLine("/whois " + name.toUtf8());
    const QByteArray answer = "1018 INFO \"" + name.toUtf8() + " is using Chat in channel ";
    QList<QByteArray> seen;
    const bool arrived = QTest::qWaitFor([&] {
        seen = lines();
        return !seen.isEmpty() && seen.last().startsWith(answer);
    }, 5000);
    // On timeout a single marker line is returned, so a test comparing the lines fails in a
    // visible way.
    if (!arrived)
        return {"sync: no answer"};
    // The mark moves past the answer, so the next lines() starts after it.
    m_mark = m_received.size();
    seen.removeLast();
    return seen;
}

namespace {

GatewayConfig withFloodRule(bool on)
{
    GatewayConfig config;
    config.floodRule = on;
    return config;
}

} // namespace

GatewayHarness::GatewayHarness(bool floodRule) : GatewayHarness(withFloodRule(floodRule)) {}

GatewayHarness::GatewayHarness(GatewayConfig config)
{
    const Accounts accounts(accountsFile());
    QString error;
    for (const char *name : {"alice", "bob", "carol", "dave", "root"})
        accounts.add(QString::fromLatin1(name), passwordOf(name), &error);
    // Port 0 lets the system pick a free port, and the server reports the one it bound.
    config.port = 0;
    config.accountsFile = accountsFile();
    config.admins = QStringList{QStringLiteral("Root")};
    m_server = std::make_unique<GatewayServer>(config);
    m_listening = m_server->listen();
}

QByteArray GatewayHarness::passwordOf(const QByteArray &account)
{
    // Example: the account alice gets the password ecila.
    QByteArray reversed = account;
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

std::unique_ptr<TestClient> GatewayHarness::connectClient()
{
    return std::make_unique<TestClient>(port());
}

std::unique_ptr<TestClient> GatewayHarness::logOn(const QByteArray &account)
{
    auto client = connectClient();
    // Both handshake bytes and both lines go out in one write.
    client->sendRaw("\x03\x04" + account + "\r\n" + passwordOf(account) + "\r\n");
    if (QTest::qWaitFor([&] {
            for (const QByteArray &line : client->lines())
                if (line.startsWith("2010 NAME "))
                    client->name = QString::fromUtf8(line.mid(10));
            return !client->name.isEmpty();
        }, 5000))
        client->sync();
    return client;
}
