/*
 * Drives the gateway's logon dialogue over real sockets, with a fresh gateway for every test row.
 * Rows are scripts of steps, each waiting for some text before sending raw bytes, so the same
 * logon can go out in one write or be spread over prompts and reads. The tests cover a good logon
 * ending in the name and channel lines, and a refused logon that prompts again on the same
 * connection. They also cover silent closing when the first byte is not 0x03, numbered suffixes
 * for repeated names, and the chat client reading its password from a file.
 */
#include "GatewayHarness.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Step = std::pair<QByteArray, QByteArray>; // wait for this text, then send these bytes
using Steps = QList<Step>;

class TestGatewayLogon : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void goodLogon_data();
    void goodLogon();
    void badLogonPromptsAgain_data();
    void badLogonPromptsAgain();
    void firstByteMustBeHello_data();
    void firstByteMustBeHello();
    void secondLogonOfNameGetsSuffix();
    void clientTakesPasswordFromFile_data();
    void clientTakesPasswordFromFile();

private:
    bool play(TestClient &client, const Steps &steps);
    // Rebuilt before every row and destroyed after it, so no sessions carry over between rows.
    // badLogonPromptsAgain replaces it when it needs another configuration.
    std::unique_ptr<GatewayHarness> m_gateway;
};

void TestGatewayLogon::init()
{
    m_gateway = std::make_unique<GatewayHarness>();
    QVERIFY(m_gateway->isListening());
}

void TestGatewayLogon::cleanup()
{
    m_gateway.reset();
}

// Runs the steps in order. An empty awaited text sends at once, and the first text that never
// arrives stops the script with false, leaving the later bytes unsent.
bool TestGatewayLogon::play(TestClient &client, const Steps &steps)
{
    for (const auto &[awaited, bytes] : steps) {
        if (!awaited.isEmpty() && !client.waitForText(awaited))
            return false;
        client.sendRaw(bytes);
    }
    return true;
}

void TestGatewayLogon::goodLogon_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("all in one write, CR LF") << Steps{{"", "\x03\x04" "alice\r\necila\r\n"}} << QByteArray("alice");
    QTest::newRow("all in one write, LF") << Steps{{"", "\x03\x04" "alice\necila\n"}} << QByteArray("alice");
    QTest::newRow("all in one write, CR") << Steps{{"", "\x03\x04" "alice\recila\r"}} << QByteArray("alice");
    // The first byte 0x03 is required, but 0x04 after it is not; the rest still logs on.
    QTest::newRow("no 0x04") << Steps{{"", "\x03" "alice\r\necila\r\n"}} << QByteArray("alice");
    QTest::newRow("answering the prompts")
        << Steps{{"", "\x03"}, {"Username: ", "alice\r\n"}, {"Password: ", "ecila\r\n"}} << QByteArray("alice");
    QTest::newRow("0x04 in the next write")
        << Steps{{"", "\x03"}, {"Username: ", "\x04" "alice\r\necila\r\n"}} << QByteArray("alice");
    // The lone CR already ends the name, so the LF arriving in the next write must not count as an
    // empty password.
    QTest::newRow("CR and LF in different writes")
        << Steps{{"", "\x03\x04" "alice\r"}, {"Password: ", "\necila\r\n"}} << QByteArray("alice");
    // An empty name is not accepted, so the prompt is written twice in a row before the next two
    // lines are taken as name and password.
    QTest::newRow("empty answer asks again")
        << Steps{{"", "\x03\x04\r\n"}, {"Username: Username: ", "bob\r\nbob\r\n"}} << QByteArray("bob");
    // The name is matched without regard to case and reported in lower case.
    QTest::newRow("name in other case") << Steps{{"", "\x03\x04" "ALICE\r\necila\r\n"}} << QByteArray("alice");
}

void TestGatewayLogon::goodLogon()
{
    QFETCH(Steps, steps);
    QFETCH(QByteArray, name);
    auto client = m_gateway->connectClient();
    QVERIFY(play(*client, steps));
    QVERIFY(client->waitForLine("2010 NAME " + name));
    const QByteArray raw = client->rawSinceMark();
    QVERIFY(raw.startsWith("Vantaris chat gateway\r\n"));
    // After the password answer the prompt line is closed with CR LF, and the name line is
    // followed directly by the channel line.
    QVERIFY2(raw.contains("Password: \r\n2010 NAME " + name + "\r\n1007 CHANNEL \"Chat\"\r\n"), raw.constData());
}

// The reply is the gateway's setting; unset, it is "Login failed.".
void TestGatewayLogon::badLogonPromptsAgain_data()
{
    QTest::addColumn<QByteArray>("logon");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray failed = "Login failed.";
    QTest::newRow("wrong password") << QByteArray("alice\r\nwrong\r\n") << QString() << failed;
    QTest::newRow("password in other case") << QByteArray("alice\r\nECILA\r\n") << QString() << failed;
    QTest::newRow("password with trailing blank") << QByteArray("alice\r\necila \r\n") << QString() << failed;
    QTest::newRow("unknown account") << QByteArray("mallory\r\nyrollam\r\n") << QString() << failed;
    // The explicit length of 10 keeps the NUL byte and the bytes after it, which the char-pointer
    // constructor would cut off.
    QTest::newRow("binary account") << QByteArray("\x01\xff\x00zz\r\n\x7f\r\n", 10) << QString() << failed;
    QTest::newRow("reply set to other text") << QByteArray("alice\r\nwrong\r\n") << QStringLiteral("Login incorrect.")
                                             << QByteArray("Login incorrect.");
}

void TestGatewayLogon::badLogonPromptsAgain()
{
    QFETCH(QByteArray, logon);
    QFETCH(QString, setting);
    QFETCH(QByteArray, reply);
    // An empty setting means the harness default. Otherwise the gateway from init is replaced by
    // one built with the configured reply text.
    if (!setting.isEmpty()) {
        GatewayConfig config;
        config.loginFailedText = setting;
        m_gateway = std::make_unique<GatewayHarness>(config);
        QVERIFY(m_gateway->isListening());
    }
    auto client = m_gateway->connectClient();
    client->sendRaw("\x03\x04" + logon);
    QVERIFY(client->waitForText("Password: \r\n" + reply + "\r\nUsername: "));
    // Nothing may follow the new username prompt, and the connection must stay open.
    QVERIFY(client->rawSinceMark().endsWith(reply + "\r\nUsername: "));
    QVERIFY(client->isConnected());

    client->mark();
    // A correct logon on the same connection must still succeed after the failure.
    client->sendRaw("alice\r\necila\r\n");
    QVERIFY(client->waitForLine("2010 NAME alice"));
}

void TestGatewayLogon::firstByteMustBeHello_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::newRow("account right away") << QByteArray("alice\r\necila\r\n");
    QTest::newRow("0x04 before 0x03") << QByteArray("\x04\x03");
    QTest::newRow("a web request") << QByteArray("GET / HTTP/1.0\r\n\r\n");
}

void TestGatewayLogon::firstByteMustBeHello()
{
    QFETCH(QByteArray, first);
    // Bob is logged on first so the test can show that a rejected connection causes no join or
    // leave lines for others.
    auto bystander = m_gateway->logOn("bob");
    auto client = m_gateway->connectClient();
    client->sendRaw(first);
    QVERIFY(client->waitForClosed());
    // The connection is closed before the gateway writes anything at all, not even its greeting
    // line.
    QCOMPARE(client->rawSinceMark(), QByteArray());
    QCOMPARE(shown(bystander->sync()), shown(QByteArrayList()));
}

void TestGatewayLogon::secondLogonOfNameGetsSuffix()
{
    auto first = m_gateway->logOn("alice");
    auto second = m_gateway->logOn("alice");
    auto third = m_gateway->logOn("alice");
    QCOMPARE(second->name, QStringLiteral("alice#2"));
    QCOMPARE(third->name, QStringLiteral("alice#3"));
    // The first holder is told of both later logons under their suffixed names.
    QCOMPARE(shown(first->sync()), shown((QByteArrayList{"1002 JOIN alice#2 0010 [CHAT]", "1002 JOIN alice#3 0010 [CHAT]"})));

    // The plain name is free again once its holder has gone.
    first.reset();
    QVERIFY(second->waitForLine("1003 LEAVE alice 0002"));
    // Waiting for the leave line makes sure the first session is gone before the name is asked for
    // again.
    QCOMPARE(m_gateway->logOn("alice")->name, QStringLiteral("alice"));
}

void TestGatewayLogon::clientTakesPasswordFromFile_data()
{
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<QByteArray>("expected");
    // The trailing newline is part of the case: the password must still match with it in the file.
    QTest::newRow("right password") << GatewayHarness::passwordOf("alice") + "\n" << QByteArray("2010 NAME alice\r\n");
    QTest::newRow("wrong password") << QByteArray("nope\n") << QByteArray("Login failed.\r\n");
}

void TestGatewayLogon::clientTakesPasswordFromFile()
{
    QFETCH(QByteArray, fileText);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("password")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileText);
    file.close();

    QProcess client;
    // CHATCLIENT_PATH comes from the build. The client gets the harness's port, the account name
    // and the path of the temporary password file.
    client.start(QStringLiteral(CHATCLIENT_PATH), {"--port", QString::number(m_gateway->port()), "--user", "alice",
                                                   "--pass-file", file.fileName()});
    QVERIFY(client.waitForStarted());
    QByteArray shownText;
    // Standard output is collected until the expected text shows up, for at most 5000 ms.
    QVERIFY(QTest::qWaitFor([&] {
        shownText += client.readAllStandardOutput();
        return shownText.contains(expected);
    }, 5000));
    client.closeWriteChannel(); // end of input ends the client
    QVERIFY(client.waitForFinished());
}

QTEST_GUILESS_MAIN(TestGatewayLogon)
#include "tst_gateway_logon.moc"
