#pragma once

#include "GatewayServer.h"

#include <QByteArray>
#include <QList>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

// Lines as one text, so a failed comparison shows them all.
inline QByteArray shown(const QByteArrayList &lines)
{
    return lines.join('\n');
}

// One client over loopback. Lines are read from a mark that moves forward,
// so each check sees only what arrived since the one before.
class TestClient
{
public:
    explicit TestClient(quint16 port);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void sendRaw(const QByteArray &bytes);
    void sendLine(const QByteArray &line) { sendRaw(line + "\r\n"); }

    // Everything received since the mark, complete lines only.
    QList<QByteArray> lines() const;
    QByteArray rawSinceMark() const { return m_received.mid(m_mark); }
    // Waits until the exact line has arrived since the mark.
    bool waitForLine(const QByteArray &line, int timeoutMs = 5000);
    bool waitForText(const QByteArray &text, int timeoutMs = 5000);
    bool waitForClosed(int timeoutMs = 5000);
    void mark() { m_mark = m_received.size(); }

    // Asks the server something only this client hears and waits for the
    // answer; because one client's lines arrive in order, everything the
    // server sent it before is then here. Returns those lines and marks.
    QList<QByteArray> sync();

    QString name;

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    qsizetype m_mark = 0;
};

// A gateway on 127.0.0.1 with a free port and a few accounts: alice, bob,
// carol, dave (password: the name reversed) and root, the administrator.
// Clients talk as fast as they like unless the flood rule is asked for.
class GatewayHarness
{
public:
    explicit GatewayHarness(bool floodRule = false);
    // The given settings, on a free port with the accounts above.
    explicit GatewayHarness(GatewayConfig config);

    bool isListening() const { return m_listening; }
    quint16 port() const { return m_server->port(); }
    QString accountsFile() const { return m_dir.filePath(QStringLiteral("accounts.txt")); }
    GatewayServer &server() { return *m_server; }

    std::unique_ptr<TestClient> connectClient();
    // Logged on, entered "Chat", and everything so far read.
    std::unique_ptr<TestClient> logOn(const QByteArray &account);

    static QByteArray passwordOf(const QByteArray &account);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<GatewayServer> m_server;
    bool m_listening = false;
};
