#pragma once
// The project's gateway run as its own process on 127.0.0.1:6112, and people
// at line-mode clients who log on to it, talk and read what arrives.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>

class LocalGateway
{
public:
    explicit LocalGateway(const QString &program) : program_(program) {}
    ~LocalGateway();

    bool addAccount(const QString &name, const QString &password);
    // Further command-line options for every start from now on.
    void addOptions(const QStringList &options) { options_ += options; }
    // Starts it with one channel, those options and the ones given here,
    // and waits until it takes connections.
    bool start(const QString &channel, const QStringList &options = {});
    // Ends it as a server shut down would; start brings it back.
    bool stop();

private:
    QString program_;
    QStringList options_;
    QTemporaryDir dir_;
    QProcess process_;
};

// Like the bot, a person is held to the gateway's quota of 4 lines in 5 s.
class ChatUser
{
public:
    bool logOn(const QByteArray &name, const QByteArray &password);
    void say(const QByteArray &text);
    bool waitFor(const QByteArray &text, int ms = 5000);
    QByteArray received() const { return received_; }

private:
    QTcpSocket socket_;
    QByteArray received_;
    QList<QDeadlineTimer> saidLately_;
};
