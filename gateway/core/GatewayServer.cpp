/*
 * Owns the listening socket and the state that every session shares: the config, the accounts, the
 * room and the command handler. Each accepted socket gets a numbered session, and its finished
 * signal lowers the count and schedules its deletion.
 */
#include "GatewayServer.h"

#include "ClientSession.h"

#include <QTcpSocket>

GatewayServer::GatewayServer(const GatewayConfig &config, QObject *parent)
    : QObject(parent),
      m_config(config),
      m_accounts(config.accountsFile),
      m_room(config.defaultChannel, config.admins, config.operators),
      m_commands(m_room)
{
    connect(&m_server, &QTcpServer::newConnection, this, &GatewayServer::onNewConnection);
}

bool GatewayServer::listen()
{
    return m_server.listen(m_config.address, m_config.port);
}

void GatewayServer::onNewConnection()
{
    // One signal can stand for several pending connections, so the loop drains them all.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Chat is many small lines: each goes out at once, not held back to
        // be merged with the next.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *session = new ClientSession(socket, m_nextId++, m_accounts, m_room, m_commands, m_config, this);
        ++m_sessions;
        connect(session, &ClientSession::finished, this, [this](ClientSession *s) {
            --m_sessions;
            // The session is deleted later rather than at once, because finished is emitted from
            // inside the session's own slot.
            s->deleteLater();
        });
    }
}
