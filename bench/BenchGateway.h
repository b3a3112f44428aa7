#pragma once
// The project's gateway as its own process on 127.0.0.1:6112, a bot (the real
// main window, offscreen) logged on to it in channel "Lobby", and a listed
// user "demo" in the same channel: what the end-to-end benchmarks measure.
#include "ConfigFile.h"
#include "LocalGateway.h"
#include "WaitUntil.h"
#include "forms/frmBot.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>

namespace bench {

using ::WaitUntil;

// The gateway with the two accounts the benchmarks use, in channel "Lobby".
class LocalGateway
{
public:
    // options: further command-line options of the gateway.
    bool start(const QStringList &options = {})
    {
        return gateway_.addAccount("VantarisBot", "bot-pw") && gateway_.addAccount("demo", "demo-pw")
            && gateway_.start("Lobby", options);
    }
    bool addAccount(const QString &name, const QString &password) { return gateway_.addAccount(name, password); }

private:
    ::LocalGateway gateway_{QStringLiteral(GATEWAY_PROGRAM)};
};

// Writes the bot's files into a scratch program directory; options are
// lines of the [Options] section.
inline void PrepareBotFiles(const QTemporaryDir &dir, const QByteArray &options = {},
                            const QByteArray &users = "demo\r\n")
{
    platform::SetProgramDir(dir.path());
    WriteConfig(dir.path(), {"VantarisBot", "bot-pw"}, options);
    QFile usersFile(dir.filePath("Users.txt"));
    if (usersFile.open(QIODevice::WriteOnly))
        usersFile.write(users);
}

// Connects the bot and waits until it is logged on and in its channel.
inline bool LogOn(frmBot &bot)
{
    bot.mnuConnect_Click();
    return WaitUntil([&] { return bot.strName == "VantarisBot" && bot.windowTitle().contains("VantarisBot"); });
}

// The user "demo" at a line-mode client.
class Demo
{
public:
    bool logOn()
    {
        socket_.connectToHost(QHostAddress::LocalHost, 6112);
        if (!socket_.waitForConnected(5000))
            return false;
        // A person's lines go out as typed, not held back by the socket.
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket_.write("\x03\x04" "demo\r\ndemo-pw\r\n");
        return waitFor("1007 CHANNEL");
    }
    void say(const QByteArray &text) { socket_.write(text + "\r\n"); socket_.flush(); }
    bool waitFor(const QByteArray &text)
    {
        return WaitUntil([&] {
            received_ += socket_.readAll();
            const qsizetype at = received_.indexOf(text);
            if (at < 0)
                return false;
            received_.remove(0, at + text.size());
            return true;
        });
    }

private:
    QTcpSocket socket_;
    QByteArray received_;
};

// All of the above: the gateway started, the bot shown and logged on.
struct LoggedOnBot
{
    bool start(const QStringList &gatewayOptions = {}, const QByteArray &botOptions = {})
    {
        PrepareBotFiles(dir, botOptions);
        if (!gateway.start(gatewayOptions))
            return false;
        bot.show();
        QCoreApplication::processEvents();
        return true;
    }
    LocalGateway gateway;
    QTemporaryDir dir;
    frmBot bot;
};

} // namespace bench
