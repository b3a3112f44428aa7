// Reconnecting. First a server that logs the bot on and then closes the
// connection, 20 times: how soon the bot dials again. Then the server down:
// connection attempts and red log lines over 60 s (or the seconds given),
// and how long the bot takes to log on once the project's gateway comes
// back, started right after a failed attempt, when the wait is longest.
#include "BenchGateway.h"

#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>

namespace {

int RedLines(const frmBot &bot)
{
    int lines = 0;
    for (const RichTextBox::Segment &segment : bot.txtChannel->Segments()) {
        if (segment.color == platform::Red)
            lines += int(segment.text.count(QStringLiteral("\r\n")));
    }
    return lines;
}

// The longest time from the server closing a logged-on connection to the
// bot's next connection, over the given number of rounds; -1 on a failure.
qint64 RedialAfterClose(frmBot &bot, int rounds)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 6112))
        return -1;
    qint64 longest = 0;
    bot.mnuConnect_Click();
    for (int round = 0; round < rounds; ++round) {
        if (!bench::WaitUntil([&] { return server.hasPendingConnections(); }))
            return -1;
        QTcpSocket *client = server.nextPendingConnection();
        QByteArray received;
        if (!bench::WaitUntil([&] { return (received += client->readAll()).contains("/join Lobby\r\n"); }))
            return -1;
        bot.strName.clear();
        client->write("2010 NAME VantarisBot\r\n");
        if (!bench::WaitUntil([&] { return !bot.strName.isEmpty(); }))
            return -1;
        const qint64 closed = platform::TickCount();
        client->disconnectFromHost();
        if (!bench::WaitUntil([&] { return server.hasPendingConnections(); }))
            return -1;
        longest = qMax(longest, platform::TickCount() - closed);
        client->deleteLater();
    }
    bot.mnuDisc_Click();
    return longest;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 60;
    QTemporaryDir dir;
    bench::PrepareBotFiles(dir);
    frmBot bot;
    bot.show();

    const int rounds = 20;
    const qint64 redial = RedialAfterClose(bot, rounds);
    if (redial < 0)
        return std::puts("the closing server did not see the bot again"), 1;
    std::printf("server closed a logged-on connection %d times: dialled again within %lld ms at most\n", rounds,
                static_cast<long long>(redial));
    bot.txtChannel->SetText(QString());
    bot.strName.clear();

    int failures = 0;
    qint64 lastFailure = 0;
    QObject::connect(bot.Winsock, &SocketControl::Error, &bot, [&] {
        ++failures;
        lastFailure = platform::TickCount();
    });
    bot.mnuConnect_Click();
    // A loop of its own: quitting the application would close the window.
    QEventLoop down;
    QTimer::singleShot(seconds * 1000, &down, &QEventLoop::quit);
    down.exec();
    const int attempts = failures + (bot.Winsock->State() != SocketControl::sckClosed ? 1 : 0);
    std::printf("server down for %d s: %d connection attempts, %d red lines\n", seconds, attempts, RedLines(bot));

    const int before = failures;
    if (!bench::WaitUntil([&] { return failures > before; }, 20000))
        return std::puts("no further attempt within 20 s"), 1;
    bench::LocalGateway gateway;
    if (!gateway.start())
        return std::puts("gateway did not start"), 1;
    const qint64 back = platform::TickCount();
    if (!bench::WaitUntil([&] { return bot.strName == "VantarisBot"; }, 30000))
        return std::puts("not logged on within 30 s of the server's return"), 1;
    const qint64 loggedOn = platform::TickCount();
    std::printf("server back %lld ms after a failed attempt: logged on %lld ms after it was back\n",
                static_cast<long long>(back - lastFailure), static_cast<long long>(loggedOn - back));
    return 0;
}
