#pragma once

#include "Accounts.h"
#include "ChatCommands.h"
#include "ChatRoom.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

struct GatewayConfig {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 6112;
    QString accountsFile;
    QString defaultChannel = QStringLiteral("Chat");
    QStringList admins;
    QStringList operators; // accounts that operate every channel they are in
    bool floodRule = true; // the message quota of real servers
    QString loginFailedText = QStringLiteral("Login failed."); // as common servers word it
};

// Accepts clients and gives each a session; all of them share one room.
class GatewayServer : public QObject
{
    Q_OBJECT
public:
    explicit GatewayServer(const GatewayConfig &config, QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }
    int sessionCount() const { return m_sessions; }

private:
    void onNewConnection();

    GatewayConfig m_config;
    Accounts m_accounts;
    ChatRoom m_room;
    ChatCommands m_commands;
    QTcpServer m_server;
    int m_nextId = 1;
    int m_sessions = 0;
};
