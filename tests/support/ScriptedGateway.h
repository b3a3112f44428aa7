#pragma once
// A chat gateway on 127.0.0.1 that tests script: it accepts the bot, records
// every byte the bot sends and sends whatever the test tells it to.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class ScriptedGateway : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedGateway(QObject *parent = nullptr);
    ~ScriptedGateway() override;

    // The bot always dials 6112.
    bool listen(quint16 port = 6112);
    void stopListening();

    bool waitForClient(int ms = 5000);
    // Waits until the bytes received on the current connection hold needle.
    bool waitForReceived(const QByteArray &needle, int ms = 5000);
    QByteArray received() const { return received_; }
    void clearReceived() { received_.clear(); }
    int connections() const { return connections_; }
    bool hasClient() const;

    void send(const QByteArray &bytes);
    void sendLine(const QByteArray &line) { send(line + "\r\n"); }
    void closeClient();
    // Drops the connection with a reset, as a server that crashes or is cut
    // off does, instead of closing it in order.
    void resetClient();

signals:
    void bytesReceived();

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray received_;
    int connections_ = 0;
};
