#pragma once

#include "ChatRoom.h"
#include "FloodRule.h"
#include "LineFramer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class Accounts;
class ChatCommands;
class QTcpSocket;
struct GatewayConfig;

// One client connection: the logon dialogue, then its lines as chat.
class ClientSession : public QObject, public ChatMember
{
    Q_OBJECT
public:
    // Past this much unsent output the client is not reading; it is dropped.
    static constexpr qint64 MaxPendingOutput = 1 << 20;

    ClientSession(QTcpSocket *socket, int id, const Accounts &accounts, ChatRoom &room,
                  ChatCommands &commands, const GatewayConfig &config, QObject *parent = nullptr);
    ~ClientSession() override;

    void send(const QByteArray &line) override;

signals:
    void finished(ClientSession *session);

private:
    enum class State { Hello, AfterHello, Username, Password, Chatting, Closing };

    void onReadyRead();
    void onDisconnected();
    QByteArrayView takeHello(QByteArrayView data);
    void handleLine(const LineFramer::Line &line);
    void handleChat(const QByteArray &line);
    bool withinQuota(const QByteArray &line);
    void handleUsername(const QByteArray &line);
    void handlePassword(const QByteArray &line);
    void close(const char *why);
    void log(const QString &what) const;

    QTcpSocket *m_socket;
    int m_id;
    const Accounts &m_accounts;
    ChatRoom &m_room;
    ChatCommands &m_commands;
    LineFramer m_framer;
    bool m_floodRuleOn;
    QByteArray m_loginFailed; // the reply to a wrong account or password, prompt included
    FloodRule m_flood;
    QElapsedTimer m_clock;
    State m_state = State::Hello;
    QString m_account; // as typed, until the password is checked
    QString m_name;    // once logged on
};
