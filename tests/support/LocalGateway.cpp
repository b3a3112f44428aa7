/*
 * Runs the gateway program as a child process, with its accounts file in a temporary directory of
 * its own, and plays chat users against it over TCP. addAccount runs the program once to add an
 * entry to that file. start launches the program and polls the port until it accepts connections.
 * ChatUser spaces its lines so it stays within the line quota.
 */
#include "LocalGateway.h"

#include "WaitUntil.h"

LocalGateway::~LocalGateway()
{
    process_.terminate();
    process_.waitForFinished(5000);
}

bool LocalGateway::addAccount(const QString &name, const QString &password)
{
    QProcess add;
    add.start(program_, {"--accounts", dir_.filePath("accounts.txt"), "--add-account", name, "--password", password});
    return add.waitForFinished(10000) && add.exitCode() == 0;
}

bool LocalGateway::start(const QString &channel, const QStringList &options)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(program_, QStringList{"--accounts", dir_.filePath("accounts.txt"), "--channel", channel} + options_
                                 + options);
    if (!process_.waitForStarted())
        return false;
    // Each probe waits up to 200 ms for a connection, and probes repeat until one connects or 5 s
    // have passed.
    return WaitUntil([] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, 6112);
        return probe.waitForConnected(200);
    }, 5000);
}

bool LocalGateway::stop()
{
    process_.terminate();
    return process_.waitForFinished(5000);
}

bool ChatUser::logOn(const QByteArray &name, const QByteArray &password)
{
    socket_.connectToHost(QHostAddress::LocalHost, 6112);
    if (!socket_.waitForConnected(5000))
        return false;
    // The two leading bytes come first, then the name and the password on CR LF lines. Logon
    // counts as done once the 2010 NAME line for that name arrives.
    socket_.write("\x03\x04" + name + "\r\n" + password + "\r\n");
    return waitFor("2010 NAME " + name);
}

void ChatUser::say(const QByteArray &text)
{
    // Each timer marks when a line said earlier stops counting, 5.2 s after it was sent. For lines
    // said at 0, 1, 2 and 3 s, a fifth line at 3.5 s waits until the first timer expires at 5.2 s.
    while (!saidLately_.isEmpty() && saidLately_.first().hasExpired())
        saidLately_.removeFirst();
    if (saidLately_.size() >= 4)
        WaitUntil([&] { return saidLately_.first().hasExpired(); }, 6000);
    saidLately_.append(QDeadlineTimer(5200));
    socket_.write(text + "\r\n");
}

bool ChatUser::waitFor(const QByteArray &text, int ms)
{
    return WaitUntil([&] {
        // received_ only grows, so a later waitFor also matches text that arrived before it was
        // called.
        received_ += socket_.readAll();
        return received_.contains(text);
    }, ms);
}
