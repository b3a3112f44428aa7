// Connect, logon and join, Disconnect, Reconnect, Exit, and the reconnect
// timer, against a gateway on loopback.
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include "modules/Battlenet.h"
#include "modules/connection/LoginSettings.h"
#include "modules/connection/ReconnectBackoff.h"
#include "modules/connection/WatchdogPace.h"
#include "modules/modCommands.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using Segments = QList<RichTextBox::Segment>;

namespace {

// Bytes expected for a whole logon: two leading bytes, then user, password and a join of the home
// channel, each line ended by CRLF.
QByteArray logon(const QByteArray &user, const QByteArray &pass, const QByteArray &home)
{
    return "\x03\x04" + user + "\r\n" + pass + "\r\n/join " + home + "\r\n";
}

// Connect, Disconnect, Reconnect enabled, and whether the timer runs.
QList<bool> menuState(const frmBot &w)
{
    // The order is Connect, Disconnect, Reconnect, timer running, as in the two constants below.
    return {w.mnuConnect->isEnabled(), w.mnuDisc->isEnabled(), w.mnuRecon->isEnabled(), w.tmrRecon->isActive()};
}
// After Connect: Connect greyed, Disconnect and Reconnect on, the reconnect timer running; after
// Disconnect the reverse, with the timer stopped.
const QList<bool> AfterConnect{false, true, true, true};
const QList<bool> AfterDisconnect{true, false, false, false};

// A listener on 127.0.0.1:6112 whose queue is kept full, so the kernel drops
// the bot's connection request and its attempt stays in the connecting
// state until room is made; the request is then let in on its next retry.
class StalledGateway
{
public:
    // fd_ stays -1 until start() opens a socket, so only an opened socket is closed.
    ~StalledGateway()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool start()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // SO_REUSEADDR lets the port be bound again at once, though connections from an earlier
        // test may still hold it.
        const int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(6112);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A backlog of 0 lets the filler's connection fill the queue; any failing call makes
        // start() return false.
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd_, 0) != 0)
            return false;
        // The filler is the connection that holds the queue; start() succeeds only once it is
        // connected within 5 seconds.
        filler_.connectToHost(QHostAddress::LocalHost, 6112);
        return filler_.waitForConnected(5000);
    }
    void makeRoom()
    {
        // Takes the queued filler off and closes it, so the bot's next retried request finds room;
        // accept blocks until a connection is queued.
        const int taken = ::accept(fd_, nullptr, nullptr);
        if (taken >= 0)
            ::close(taken);
    }

private:
    int fd_ = -1;
    QTcpSocket filler_;
};

} // namespace

class tst_Connection : public QObject
{
    Q_OBJECT
private slots:
    void connectLogsOnAndJoins();
    void disconnectBeforeAnyConnect();
    void refusedAttemptsWriteOneLineEach_data();
    void refusedAttemptsWriteOneLineEach();
    void unfinishedSettingsAreNotDialled_data();
    void unfinishedSettingsAreNotDialled();
    void serverWithItsPort_data();
    void serverWithItsPort();
    void dialsTheGivenPort_data();
    void dialsTheGivenPort();
    void serverCloseIsReconnectedWithTheSameSettings();
    void reconnectReusesLastConnectAndConnectRereads();
    void reconnectDropsTheOldConnectionsWaitingLines();
    void attemptUnderWayIsLeftToFinish();
    void hungAttemptIsStartedAgain();
    void exitClosesAndEnds();
    void retryDelay_data();
    void retryDelay();
    void serverDownForAMinute_data();
    void serverDownForAMinute();
    void failedAttemptsWaitLonger_data();
    void failedAttemptsWaitLonger();
    void closeCountsAsFailureOnlyBeforeLogon_data();
    void closeCountsAsFailureOnlyBeforeLogon();
    void freshStartDialsAtOnce_data();
    void freshStartDialsAtOnce();
    void timerRestsWhileLoggedOnUntilTheSocketChanges_data();
    void timerRestsWhileLoggedOnUntilTheSocketChanges();
};

void tst_Connection::connectLogsOnAndJoins()
{
    BotFixture f;
    frmBot &w = *f.bot;
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    f.writeConfig("bot1", "secret", "127.0.0.1", "Lobby", "!");

    // Menu state changes at once, before any byte reaches the gateway.
    w.mnuConnect->trigger();
    QCOMPARE(menuState(w), AfterConnect);
    QCOMPARE(w.txtChannel->Text(), QString()); // nothing until the connection is made
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    // The first bytes the gateway receives are the whole logon, with nothing before it.
    QCOMPARE(gateway.received(), logon("bot1", "secret", "Lobby"));
    QCOMPARE(w.txtChannel->Segments(), (Segments{{"Connected To Battle.net\r\n", platform::Green}}));
    QCOMPARE(Battlenet::strServer, QStringLiteral("127.0.0.1"));
    QCOMPARE(Battlenet::strTrigger, QStringLiteral("!"));
    // The password must appear neither in the log nor in the window caption.
    QVERIFY(!w.txtChannel->Text().contains("secret"));
    QVERIFY(!w.Caption().contains("secret"));

    // Received data is taken from the socket whole, ending mid-line or not.
    QSignalSpy arrival(w.Winsock, &SocketControl::DataArrival);
    gateway.send("1018 INFO \"half a li");
    QVERIFY(arrival.wait());
    // Once the arrival signal has fired, the partial line is no longer in the socket, so GetData
    // finds nothing.
    QCOMPARE(w.Winsock->GetData(), QString());

    // The timer leaves a connection that is up alone.
    QVERIFY(!QTest::qWaitFor([&] { return gateway.connections() > 1; }, 500));
    QCOMPARE(menuState(w), AfterConnect);
}

void tst_Connection::disconnectBeforeAnyConnect()
{
    BotFixture f;
    frmBot &w = *f.bot;
    w.mnuDisc->trigger();
    // Disconnect with nothing connected still logs the red line and leaves the socket closed,
    // state 0.
    QCOMPARE(w.txtChannel->Segments(), (Segments{{"Disconnected!\r\n", platform::Red}}));
    QCOMPARE(menuState(w), AfterDisconnect);
    QCOMPARE(w.Winsock->State(), 0);
}

void tst_Connection::refusedAttemptsWriteOneLineEach_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::newRow("nobody listening") << QByteArray("127.0.0.1");
    QTest::newRow("a port nobody listens on") << QByteArray("127.0.0.1:6199");
}

void tst_Connection::refusedAttemptsWriteOneLineEach()
{
    QFETCH(QByteArray, server);
    BotFixture f;
    frmBot &w = *f.bot;
    f.writeConfig("bot1", "secret", server);
    QSignalSpy errors(w.Winsock, &SocketControl::Error);

    w.mnuConnect->trigger();
    // At least three refused attempts within 10 s, so retries start on their own after each
    // failure.
    QTRY_VERIFY_WITH_TIMEOUT(errors.count() >= 3, 10000);
    QCOMPARE(w.Winsock->State(), 0); // each error closes the socket until the next tick
    w.mnuDisc->trigger();
    QCOMPARE(menuState(w), AfterDisconnect);
    // Disconnect stops the timer, so no error arrives for 600 ms.
    QVERIFY(!errors.wait(600)); // four ticks' time, and no further attempt

    QString expected;
    // The second argument of each Error signal is the text logged; each failure adds one line, in
    // order.
    for (const QList<QVariant> &error : errors)
        expected += error.at(1).toString() + "\r\n";
    expected += "Disconnected!\r\n";
    // Red writes in a row are expected as one segment, so the whole text is compared as a single
    // red segment.
    QCOMPARE(w.txtChannel->Segments(), (Segments{{expected, platform::Red}}));
    // Refused attempts never end the program.
    QCOMPARE(f.endProgramCalls, 0);
}

void tst_Connection::unfinishedSettingsAreNotDialled_data()
{
    QTest::addColumn<QByteArray>("config"); // null: no file
    QTest::addColumn<QString>("told");
    // QByteArray("") is empty but not null, so an empty file is written, while the null "no file"
    // row writes none; %1 is filled with the path of Config.ini.
    QTest::newRow("empty file") << QByteArray("") << "Fill in Server, User and Pass in %1 (Setup > Bot Setup)";
    QTest::newRow("keys without values")
        << QByteArray("[Login]\r\nUser=\r\nPass=\r\nServer=\r\nHome=\r\nTrigger=\r\n")
        << "Fill in Server, User and Pass in %1 (Setup > Bot Setup)";
    QTest::newRow("no password") << QByteArray("[Login]\r\nUser=bot1\r\nServer=127.0.0.1\r\n")
                                 << "Fill in Pass in %1 (Setup > Bot Setup)";
    QTest::newRow("no server, no user") << QByteArray("[Login]\r\nPass=x\r\n")
                                        << "Fill in Server and User in %1 (Setup > Bot Setup)";
    QTest::newRow("no file") << QByteArray() << "Could not read the settings (Config.ini): No such file or directory";
}

// Every attempt would fail alike: the operator is told once, and the bot
// dials only once the file has changed.
void tst_Connection::unfinishedSettingsAreNotDialled()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, told);
    BotFixture f;
    frmBot &w = *f.bot;
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    if (!config.isNull())
        f.writeFile("Config.ini", config);
    w.mnuConnect->trigger();
    QCOMPARE(menuState(w), AfterConnect);
    // No dial for 800 ms, and the line below is logged once, not once per tick.
    QVERIFY(!QTest::qWaitFor([&] { return gateway.connections() > 0; }, 800)); // five ticks
    const Segments once{{told.arg(f.path("Config.ini")) + "\r\n", platform::Red}};
    QCOMPARE(w.txtChannel->Segments(), once);

    // Writing a complete file is enough: the bot dials with no further click.
    f.writeConfig();
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    QCOMPARE(gateway.received(), logon("bot1", "secret", "Lobby"));
    // Exactly one connection: nothing was dialled while the file was incomplete.
    QCOMPARE(gateway.connections(), 1);
}

void tst_Connection::serverWithItsPort_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("usable");
    // With no port, or an unusable one, the port is 6112; portUsable tells whether the given port
    // was taken.
    QTest::newRow("host alone") << "chat.example" << "chat.example" << 6112 << true;
    QTest::newRow("host and port") << "chat.example:6200" << "chat.example" << 6200 << true;
    QTest::newRow("lowest port") << "127.0.0.1:1" << "127.0.0.1" << 1 << true;
    QTest::newRow("highest port") << "127.0.0.1:65535" << "127.0.0.1" << 65535 << true;
    QTest::newRow("port 0") << "127.0.0.1:0" << "127.0.0.1" << 6112 << false;
    QTest::newRow("port too high") << "127.0.0.1:65536" << "127.0.0.1" << 6112 << false;
    QTest::newRow("not a number") << "host:http" << "host" << 6112 << false;
    // A bare IPv6 address is not split at its colons; only the bracketed form carries a port.
    QTest::newRow("IPv6 alone") << "::1" << "::1" << 6112 << true;
    QTest::newRow("IPv6 in brackets with a port") << "[::1]:6300" << "::1" << 6300 << true;
}

void tst_Connection::serverWithItsPort()
{
    QFETCH(QString, server);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, usable);
    const LoginSettings::Address address = LoginSettings::ParseServer(server);
    QCOMPARE(address.host, host);
    QCOMPARE(int(address.port), port);
    QCOMPARE(address.portUsable, usable);
}

void tst_Connection::dialsTheGivenPort_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("listening");
    QTest::addColumn<QString>("told");
    // An empty told means no yellow line before the connected one.
    QTest::newRow("a port of its own") << "127.0.0.1:6150" << 6150 << "";
    QTest::newRow("an unusable port: 6112")
        << "127.0.0.1:99999" << 6112 << "Config.ini [Login] Server=127.0.0.1:99999: the port must be 1 to 65535: using 6112\r\n";
}

void tst_Connection::dialsTheGivenPort()
{
    QFETCH(QString, server);
    QFETCH(int, listening);
    QFETCH(QString, told);
    BotFixture f;
    ScriptedGateway gateway;
    // The gateway listens only on the row's port, so reaching it shows that port was dialled.
    QVERIFY(gateway.listen(quint16(listening)));
    f.writeConfig("bot1", "secret", server);
    f.bot->mnuConnect->trigger();
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    Segments expected{{"Connected To Battle.net\r\n", platform::Green}};
    if (!told.isEmpty())
        expected.prepend({told, platform::Yellow});
    QCOMPARE(f.bot->txtChannel->Segments(), expected);
}

void tst_Connection::serverCloseIsReconnectedWithTheSameSettings()
{
    BotFixture f;
    frmBot &w = *f.bot;
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    f.writeConfig("bot1", "secret", "127.0.0.1", "Lobby");
    w.mnuConnect->trigger();
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));

    f.writeConfig("bot2", "other", "127.0.0.1", "Elsewhere"); // not read by the timer
    // A close from the server's side starts the timer's reconnect, and its logon is still bot1's.
    gateway.closeClient();
    QTRY_COMPARE(gateway.connections(), 2);
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    QCOMPARE(gateway.received(), logon("bot1", "secret", "Lobby"));
    // The log keeps both connections' lines around the red close line.
    QTRY_COMPARE(w.txtChannel->Segments(), (Segments{{"Connected To Battle.net\r\n", platform::Green},
                                                     {"Server closed connection\r\n", platform::Red},
                                                     {"Connected To Battle.net\r\n", platform::Green}}));
    QCOMPARE(menuState(w), AfterConnect);
}

void tst_Connection::reconnectReusesLastConnectAndConnectRereads()
{
    BotFixture f;
    frmBot &w = *f.bot;
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    f.writeConfig("bot1", "secret", "127.0.0.1", "Lobby");
    w.mnuConnect->trigger();
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));

    // These settings would dial elsewhere.invalid, so a second connection to the gateway shows
    // Reconnect did not read them.
    f.writeConfig("bot2", "pw2", "elsewhere.invalid", "Other");
    w.mnuRecon->trigger();
    QTRY_COMPARE(gateway.connections(), 2);
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    QCOMPARE(gateway.received(), logon("bot1", "secret", "Lobby"));
    QTRY_COMPARE(w.txtChannel->Text(), QStringLiteral("Connected To Battle.net\r\nConnected To Battle.net\r\n"));
    QCOMPARE(menuState(w), AfterConnect);

    // Disconnect, then Connect: Connect reads the file afresh and logs on as bot3.
    w.mnuDisc->trigger();
    QTRY_VERIFY(!gateway.hasClient());
    f.writeConfig("bot3", "pw3", "127.0.0.1", "Third");
    w.mnuConnect->trigger();
    QTRY_COMPARE(gateway.connections(), 3);
    QVERIFY(gateway.waitForReceived("/join Third\r\n"));
    QCOMPARE(gateway.received(), logon("bot3", "pw3", "Third"));
    QCOMPARE(menuState(w), AfterConnect);
}

// The name line's database reload lets events run once per entry; Reconnect
// clicked at the last of them must not leave the rest of the old
// connection's block to be handled while the new connection is dialled.
void tst_Connection::reconnectDropsTheOldConnectionsWaitingLines()
{
    BotFixture f;
    frmBot &w = *f.bot;
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    f.writeConfig();
    f.writeFile("Users.txt", "alice\r\nbob\r\n");
    w.mnuConnect->trigger();
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    QTRY_COMPARE(w.Winsock->State(), int(SocketControl::sckConnected));

    int pumps = 0;
    // Runs on each event pump; with two users the second pump is the reload's last, where
    // Reconnect is clicked.
    platform::SetPumpEventsHook([&] {
        if (++pumps == 2)
            w.mnuRecon->trigger();
    });
    // One block holding the name line and a talk line after it; the talk line would be handled
    // after the reload if the block were kept.
    gateway.send("2010 NAME bot1\r\n1005 TALK carol 0000 \"old line\"\r\n");
    QTRY_COMPARE(pumps, 2);
    QTRY_COMPARE(gateway.connections(), 2);
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    // The name line was handled before the click; the talk line never was.
    QVERIFY(w.txtChannel->Text().contains("Logged on as: bot1"));
    QVERIFY(!w.txtChannel->Text().contains("old line"));
}

void tst_Connection::attemptUnderWayIsLeftToFinish()
{
    BotFixture f;
    frmBot &w = *f.bot;
    StalledGateway gateway;
    QVERIFY(gateway.start());
    f.writeConfig();

    w.mnuConnect->trigger();
    // Several ticks pass while the attempt waits; none of them starts over.
    QTRY_VERIFY(w.Winsock->AttemptAge() > 500);
    QCOMPARE(w.Winsock->State(), int(SocketControl::sckConnecting));
    const qint64 ageBefore = w.Winsock->AttemptAge();
    QCOMPARE(w.txtChannel->Text(), QString());

    gateway.makeRoom();
    QTRY_COMPARE_WITH_TIMEOUT(w.Winsock->State(), int(SocketControl::sckConnected), 10000);
    // A larger age than before means the attempt that connected is the same one.
    QVERIFY(w.Winsock->AttemptAge() > ageBefore); // the same attempt, not a new one
    QCOMPARE(w.txtChannel->Text(), QStringLiteral("Connected To Battle.net\r\n"));
}

void tst_Connection::hungAttemptIsStartedAgain()
{
    BotFixture f;
    frmBot &w = *f.bot;
    StalledGateway gateway;
    QVERIFY(gateway.start());
    f.writeConfig();

    w.mnuConnect->trigger();
    QTRY_COMPARE(w.Winsock->State(), int(SocketControl::sckConnecting));
    // Backdating makes the attempt look 10 s old; the next tick starts another, whose age is
    // small.
    w.Winsock->BackdateAttempt(10000);
    QTRY_VERIFY(w.Winsock->AttemptAge() < 10000);
    // The new attempt is open, nothing is logged and the menu stays as after Connect.
    QVERIFY(w.Winsock->State() != 0);
    QCOMPARE(w.txtChannel->Text(), QString());
    QCOMPARE(menuState(w), AfterConnect);
}

void tst_Connection::exitClosesAndEnds()
{
    BotFixture f;
    frmBot &w = *f.bot;
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    f.writeConfig();
    w.mnuConnect->trigger();
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    QTRY_COMPARE(w.Winsock->State(), int(SocketControl::sckConnected));

    w.mnuExit->trigger();
    // Exit ends the program once and closes the socket before returning, logging no disconnect
    // line.
    QCOMPARE(f.endProgramCalls, 1);
    QCOMPARE(w.Winsock->State(), 0);
    QTRY_VERIFY(!gateway.hasClient());
    QCOMPARE(w.txtChannel->Text(), QStringLiteral("Connected To Battle.net\r\n"));
}

void tst_Connection::retryDelay_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<qint64>("delay");
    QTest::newRow("none") << 0 << qint64(0);
    // 150 ms after one failure, doubling each time: 7 failures give 150 × 64 = 9600; 8 would give
    // 19200, held at 15000.
    QTest::newRow("first") << 1 << qint64(150);
    QTest::newRow("second doubles") << 2 << qint64(300);
    QTest::newRow("seventh") << 7 << qint64(9600);
    QTest::newRow("eighth reaches the longest") << 8 << qint64(15000);
    // Large counts stay at the longest delay.
    QTest::newRow("a day of failures") << 6000 << qint64(15000);
}

void tst_Connection::retryDelay()
{
    QFETCH(int, failures);
    QFETCH(qint64, delay);
    QCOMPARE(ReconnectBackoff::RetryDelay(failures), delay);
}

void tst_Connection::serverDownForAMinute_data()
{
    QTest::addColumn<qint64>("failureTakes");
    // How long each attempt takes to fail after it starts.
    QTest::newRow("refused at once") << qint64(0);
    QTest::newRow("host lookup fails after 40 ms") << qint64(40);
    QTest::newRow("refused after 200 ms") << qint64(200);
}

// The reconnect timer over the rule, on the rule's own clock: ticks every
// 150 ms, attempts started on a due tick, failing until the server is back.
void tst_Connection::serverDownForAMinute()
{
    QFETCH(qint64, failureTakes);
    constexpr qint64 Tick = 150;
    // The start of the first attempt at or after serverBack; attempts counts
    // the failed ones before it.
    auto firstAnswered = [&](qint64 serverBack, int &attempts) {
        // A fresh Backoff on each call, so each serverBack is simulated from no failures.
        ReconnectBackoff::Backoff pacing;
        attempts = 0;
        qint64 start = 0; // the operator's Connect
        while (start < serverBack) {
            ++attempts;
            const qint64 failed = start + failureTakes;
            pacing.Failed(failed);
            // The next tick strictly after the failure: failing at 40 gives 150, at 150 gives 300,
            // at 200 gives 300.
            start = (failed / Tick + 1) * Tick;
            // Then tick by tick until the rule allows another attempt.
            while (!pacing.Due(start))
                start += Tick;
        }
        return start;
    };

    int attempts = 0;
    firstAnswered(60000, attempts);
    // A server down for a minute draws at most 15 attempts.
    QVERIFY2(attempts <= 15, qPrintable(QString::number(attempts)));
    // Every return time, in 10 ms steps up to three minutes, must be answered within 15.5 s.
    for (qint64 serverBack = 0; serverBack <= 180000; serverBack += 10) {
        const qint64 wait = firstAnswered(serverBack, attempts) - serverBack;
        QVERIFY2(wait < 16000 - 500, qPrintable(QStringLiteral("back at %1 ms, answered after %2 ms").arg(serverBack).arg(wait)));
    }
}

void tst_Connection::failedAttemptsWaitLonger_data()
{
    // Same rows: no listener, or a port nobody listens on.
    refusedAttemptsWriteOneLineEach_data();
}

void tst_Connection::failedAttemptsWaitLonger()
{
    QFETCH(QByteArray, server);
    BotFixture f;
    frmBot &w = *f.bot;
    f.writeConfig("bot1", "secret", server);
    QList<qint64> failedAt;
    connect(w.Winsock, &SocketControl::Error, this, [&] { failedAt << platform::TickCount(); });

    w.mnuConnect->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(failedAt.size() >= 5, 15000);
    // Every Error is counted as one failed attempt.
    QCOMPARE(ReconnectBackoff::FailedAttempts(), int(failedAt.size()));
    // Each attempt starts no sooner than the wait after the failures before
    // it; the time stamps are taken just after the bot's own handler.
    for (int failures = 1; failures < failedAt.size(); ++failures) {
        const qint64 gap = failedAt[failures] - failedAt[failures - 1];
        // 5 ms of slack: the gap after the first failure must be at least 145 ms, after the second
        // 295.
        QVERIFY2(gap >= ReconnectBackoff::RetryDelay(failures) - 5,
                 qPrintable(QStringLiteral("%1 ms after failure %2").arg(gap).arg(failures)));
    }
    w.mnuDisc->trigger();
}

void tst_Connection::closeCountsAsFailureOnlyBeforeLogon_data()
{
    QTest::addColumn<bool>("hard");
    QTest::newRow("closed") << false;
    QTest::newRow("reset") << true;
}

void tst_Connection::closeCountsAsFailureOnlyBeforeLogon()
{
    QFETCH(bool, hard);
    BotFixture f;
    frmBot &w = *f.bot;
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    f.writeConfig();
    // hard chooses a reset over an orderly close.
    auto drop = [&] { hard ? gateway.resetClient() : gateway.closeClient(); };

    w.mnuConnect->trigger();
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    drop(); // before the logon was answered
    // A drop before the name line counts as one failed attempt.
    QTRY_COMPARE(ReconnectBackoff::FailedAttempts(), 1);
    QTRY_COMPARE(gateway.connections(), 2);
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    // The new connection's logon alone does not clear the count; the name line does.
    QCOMPARE(ReconnectBackoff::FailedAttempts(), 1);
    gateway.sendLine("2010 NAME bot1");
    QTRY_COMPARE(ReconnectBackoff::FailedAttempts(), 0);

    // After logon a drop still reconnects but is not counted.
    drop(); // a connection that was logged on
    QTRY_COMPARE(gateway.connections(), 3);
    QCOMPARE(ReconnectBackoff::FailedAttempts(), 0);
    w.mnuDisc->trigger();
}

void tst_Connection::timerRestsWhileLoggedOnUntilTheSocketChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("server closes") << "close";
    QTest::newRow("connection reset") << "reset";
    QTest::newRow("Reconnect") << "Reconnect";
}

// A logged-on bot has nothing for the reconnect timer to check, so it rests;
// whatever ends the connection wakes it, and the bot is back as soon as before.
void tst_Connection::timerRestsWhileLoggedOnUntilTheSocketChanges()
{
    QFETCH(QString, change);
    BotFixture f;
    frmBot &w = *f.bot;
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    f.writeConfig();
    w.mnuConnect->trigger();
    // TickMs while the attempt and the logon are watched; RestMs once the name line arrives.
    QCOMPARE(w.tmrRecon->interval(), WatchdogPace::TickMs);
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    QCOMPARE(w.tmrRecon->interval(), WatchdogPace::TickMs); // the logon is watched
    gateway.sendLine("2010 NAME bot1");
    QTRY_COMPARE(w.tmrRecon->interval(), WatchdogPace::RestMs);
    // The timer keeps running at the rest interval rather than stopping.
    QVERIFY(w.tmrRecon->isActive());

    if (change == "close")
        gateway.closeClient();
    else if (change == "reset")
        gateway.resetClient();
    else
        w.mnuRecon->trigger();
    QTRY_COMPARE(gateway.connections(), 2);
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    // Back at the tick interval once the new connection is under way.
    QCOMPARE(w.tmrRecon->interval(), WatchdogPace::TickMs);
    w.mnuDisc->trigger();
}

void tst_Connection::freshStartDialsAtOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Connect") << "Connect";
    QTest::newRow("Reconnect") << "Reconnect";
    QTest::newRow("recon command") << "!recon";
}

// Whatever the wait after earlier failures, the operator's or a command's own
// start dials at once and counts afresh.
void tst_Connection::freshStartDialsAtOnce()
{
    QFETCH(QString, how);
    BotFixture f;
    frmBot &w = *f.bot;
    f.writeConfig();
    w.mnuConnect->trigger();
    // No gateway yet, so attempts fail and the count climbs to three or more.
    QTRY_VERIFY_WITH_TIMEOUT(ReconnectBackoff::FailedAttempts() >= 3, 10000);

    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    if (how == "Connect") {
        w.mnuConnect_Click();
    } else if (how == "Reconnect") {
        w.mnuRecon->trigger();
    } else {
        // alice is listed directly so the recon command is obeyed.
        modCommands::varUsers = QStringList{"alice"};
        modCommands::RunCommand("alice", how);
    }
    // Right after the start the count is zero and the socket is already dialling, with no wait for
    // a tick.
    QCOMPARE(ReconnectBackoff::FailedAttempts(), 0);
    QVERIFY(w.Winsock->State() != SocketControl::sckClosed);
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    // One connection: the dial the start itself made.
    QCOMPARE(gateway.connections(), 1);
    w.mnuDisc->trigger();
}

QTEST_MAIN(tst_Connection)
#include "tst_connection.moc"
