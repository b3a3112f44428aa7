// The whole system: the project's gateway as its own process on
// 127.0.0.1:6112, the real bot (offscreen) logged on to it, and users who
// drive the bot from the channel as people would.
#include "BotFixture.h"

#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"

#include <QProcess>
#include <QTcpSocket>
#include <QTest>

namespace {

// A person at a line-mode client: logs on, talks, and reads what arrives.
class ChatUser
{
public:
    bool logOn(const QByteArray &name, const QByteArray &password)
    {
        socket_.connectToHost(QHostAddress::LocalHost, 6112);
        if (!socket_.waitForConnected(5000))
            return false;
        socket_.write("\x03\x04" + name + "\r\n" + password + "\r\n");
        return waitFor("2010 NAME " + name);
    }
    void say(const QByteArray &text) { socket_.write(text + "\r\n"); }
    bool waitFor(const QByteArray &text, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (!received_.contains(text) && !deadline.hasExpired()) {
            QTest::qWait(5);
            received_ += socket_.readAll();
        }
        return received_.contains(text);
    }
    QByteArray received() const { return received_; }

private:
    QTcpSocket socket_;
    QByteArray received_;
};

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listedUserDrivesTheBot();

private:
    bool addAccount(const QString &name, const QString &password);
    QTemporaryDir gatewayDir_;
    QProcess gateway_;
};

bool tst_EndToEnd::addAccount(const QString &name, const QString &password)
{
    QProcess add;
    add.start(QStringLiteral(GATEWAY_PROGRAM),
              {"--accounts", gatewayDir_.filePath("accounts.txt"), "--add-account", name, "--password", password});
    return add.waitForFinished(10000) && add.exitCode() == 0;
}

void tst_EndToEnd::initTestCase()
{
    QVERIFY(addAccount("VantarisBot", "bot-pw"));
    QVERIFY(addAccount("demo", "demo-pw"));
    QVERIFY(addAccount("carol", "carol-pw"));
    gateway_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gateway_.start(QStringLiteral(GATEWAY_PROGRAM),
                   {"--accounts", gatewayDir_.filePath("accounts.txt"), "--channel", "Lobby"});
    QVERIFY(gateway_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT([] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, 6112);
        return probe.waitForConnected(200);
    }(), 5000);
}

void tst_EndToEnd::cleanupTestCase()
{
    gateway_.terminate();
    gateway_.waitForFinished(5000);
}

void tst_EndToEnd::listedUserDrivesTheBot()
{
    BotFixture f;
    f.writeConfig("VantarisBot", "bot-pw", "127.0.0.1", "Lobby", "!");
    f.writeFile("Users.txt", "demo\r\n");
    f.bot->mnuConnect_Click();
    // First into Lobby, the bot becomes its operator.
    QTRY_VERIFY_WITH_TIMEOUT(f.bot->txtChannel->Text().contains("Joined Channel: Lobby"), 5000);
    QTRY_COMPARE(f.bot->strName, QStringLiteral("VantarisBot"));

    ChatUser carol, demo;
    QVERIFY(carol.logOn("carol", "carol-pw"));
    QVERIFY(demo.logOn("demo", "demo-pw"));
    QTRY_COMPARE(f.bot->ChannelUsers->Count(), 3);

    demo.say("!say hello");
    QVERIFY(demo.waitFor("1005 TALK VantarisBot 0002 \"hello\""));

    demo.say("!add bob");
    QVERIFY(demo.waitFor("\"Added bob to the database.\""));
    QTRY_COMPARE(f.readFile("Users.txt"), QByteArray("demo\r\nbob\r\n"));
    demo.say("!remove bob");
    QVERIFY(demo.waitFor("\"User bob has been deleted.\""));
    QCOMPARE(f.readFile("Users.txt"), QByteArray("demo\r\n"));

    carol.say("!say I am not listed");
    demo.say("!kick carol");
    QVERIFY(demo.waitFor("carol was kicked out of the channel by VantarisBot"));
    QVERIFY(!demo.received().contains("1005 TALK VantarisBot 0002 \"I am not listed\""));

    demo.say("!join Back Room");
    QVERIFY(demo.waitFor("1003 LEAVE VantarisBot"));
    QTRY_VERIFY(f.bot->txtChannel->Text().contains("Joined Channel: Back Room"));
    QCOMPARE(f.bot->windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT - VantarisBot - :."));

    demo.say("/join back room");
    QVERIFY(demo.waitFor("1007 CHANNEL \"Back Room\""));
    demo.say("!quit");
    QTRY_COMPARE(f.endProgramCalls, 1);
}

QTEST_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
