/*
 * Listens on localhost and keeps a single current client. Each new connection aborts the one
 * before it and clears the record, so received() covers only the latest connection. Waits poll the
 * event loop every 5 ms until their deadline.
 */
#include "ScriptedGateway.h"

#include <QSignalSpy>
#include <QTest>

#include <sys/socket.h>

ScriptedGateway::ScriptedGateway(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            if (client_)
                client_->abort();
            client_ = socket;
            received_.clear();
            ++connections_;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Without this check, a late readyRead from a replaced socket would mix its bytes
                // into the new connection's record.
                if (socket != client_)
                    return;
                received_ += socket->readAll();
                emit bytesReceived();
            });
        }
    });
}

ScriptedGateway::~ScriptedGateway()
{
    if (client_)
        client_->abort();
}

bool ScriptedGateway::listen(quint16 port)
{
    server_.setMaxPendingConnections(30);
    return server_.listen(QHostAddress::LocalHost, port);
}

void ScriptedGateway::stopListening()
{
    server_.close();
}

bool ScriptedGateway::hasClient() const
{
    return client_ && client_->state() == QAbstractSocket::ConnectedState;
}

bool ScriptedGateway::waitForClient(int ms)
{
    QDeadlineTimer deadline(ms);
    // QTest::qWait runs events, which is what lets the connection and readyRead be handled during
    // the wait.
    while (!hasClient() && !deadline.hasExpired())
        QTest::qWait(5);
    return hasClient();
}

bool ScriptedGateway::waitForReceived(const QByteArray &needle, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!received_.contains(needle) && !deadline.hasExpired())
        QTest::qWait(5);
    return received_.contains(needle);
}

void ScriptedGateway::send(const QByteArray &bytes)
{
    if (client_) {
        client_->write(bytes);
        // flush pushes the bytes onto the socket now instead of at the next turn of the event
        // loop.
        client_->flush();
    }
}

void ScriptedGateway::closeClient()
{
    if (client_) {
        client_->disconnectFromHost();
        // Clearing client_ at once makes hasClient false and send a no-op until the bot connects
        // again, and any bytes still arriving on the closing socket are ignored.
        client_ = nullptr;
    }
}

void ScriptedGateway::resetClient()
{
    if (!client_)
        return;
    // Closing with a zero linger time sends a reset rather than a FIN.
    const linger hard{1, 0};
    ::setsockopt(int(client_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    client_->abort();
    client_ = nullptr;
}
