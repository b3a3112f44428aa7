#pragma once
// The project's gateway run as its own process on 127.0.0.1:6112, and people
// at line-mode clients who log on to it, talk and read what arrives.
#include <QByteArray>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

class LocalGateway
{
public:
    explicit LocalGateway(const QString &program) : program_(program) {}
    ~LocalGateway();

    bool addAccount(const QString &name, const QString &password);
    // Starts it with one channel and waits until it takes connections.
    bool start(const QString &channel);

private:
    QString program_;
    QTemporaryDir dir_;
    QProcess process_;
};

class ChatUser
{
public:
    bool logOn(const QByteArray &name, const QByteArray &password);
    void say(const QByteArray &text) { socket_.write(text + "\r\n"); }
    bool waitFor(const QByteArray &text, int ms = 5000);
    QByteArray received() const { return received_; }

private:
    QTcpSocket socket_;
    QByteArray received_;
};
