/*
 * Checks that a misbehaving client cannot disturb the others. Every test starts with alice and bob
 * logged on to a fresh gateway, and after carol's faults alice's talk must still reach bob. The
 * cases cover the 4096-byte line limit, refused control characters and an unended flood of random
 * bytes. They also cover connections dropped at each logon stage, a client that never reads and is
 * disconnected, and forty simultaneous logons under one name.
 */
#include "GatewayHarness.h"

#include <QRandomGenerator>
#include <QTest>

// What one client does wrong must stay its own affair: alice and bob talk
// on while carol misbehaves.
class TestGatewayRobustness : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesChecked_data();
    void linesChecked();
    void endlessLineIsCutOff();
    void vanishingClient_data();
    void vanishingClient();
    void clientThatNeverReadsIsDropped();
    void manyClientsAtOnce();

private:
    void expectAliceAndBobStillTalk();

    std::unique_ptr<GatewayHarness> m_gateway;
    std::unique_ptr<TestClient> m_alice;
    std::unique_ptr<TestClient> m_bob;
};

namespace {
const QByteArray TooLong = "1019 ERROR \"That line is too long (at most 4096 bytes).\"";

// Random bytes with every CR and LF replaced by 'x', so the result never contains a line end
// however large it is.
QByteArray randomBytesWithoutLineEnds(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes) {
        c = char(QRandomGenerator::global()->bounded(256));
        if (c == '\r' || c == '\n')
            c = 'x';
    }
    return bytes;
}
} // namespace

void TestGatewayRobustness::init()
{
    m_gateway = std::make_unique<GatewayHarness>();
    QVERIFY(m_gateway->isListening());
    m_alice = m_gateway->logOn("alice");
    m_bob = m_gateway->logOn("bob");
    // Collects what alice received during bob's logon, so later sync() calls in the tests see only
    // their own lines.
    m_alice->sync();
}

void TestGatewayRobustness::cleanup()
{
    // The clients are reset before the gateway, so their sockets close while the server still
    // exists.
    m_alice.reset();
    m_bob.reset();
    m_gateway.reset();
}

void TestGatewayRobustness::expectAliceAndBobStillTalk()
{
    m_alice->sendLine("still here?");
    QVERIFY(m_bob->waitForLine("1005 TALK alice 0002 \"still here?\""));
}

void TestGatewayRobustness::linesChecked_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("bobSees");
    QTest::addColumn<QByteArrayList>("aliceGets");

    const QByteArray longest(4096, 'x');
    // Exactly at the limit the line is talked as usual, and alice gets nothing back because her
    // own talk is not returned to her.
    QTest::newRow("4096 bytes taken")
        << longest << QByteArrayList{"1005 TALK alice 0002 \"" + longest + "\""} << QByteArrayList();
    QTest::newRow("4097 bytes refused") << QByteArray(4097, 'x') << QByteArrayList() << QByteArrayList{TooLong};
    // 4 << 20 is 4,194,304 bytes, yet alice gets one error for the whole line, not one per chunk
    // of it.
    QTest::newRow("4 MiB refused once") << QByteArray(4 << 20, 'x') << QByteArrayList() << QByteArrayList{TooLong};
    const QByteArray control = "1019 ERROR \"Control characters are not allowed.\"";
    QTest::newRow("terminal escape") << QByteArray("\x1b[2Jgone") << QByteArrayList() << QByteArrayList{control};
    QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << QByteArrayList() << QByteArrayList{control};
    QTest::newRow("escape in a Windows-1252 line") << QByteArray("caf\xe9\x1b[2J") << QByteArrayList() << QByteArrayList{control};
    // Bytes above 0x7F are not treated as control characters and reach bob unchanged, with no
    // conversion of encoding.
    QTest::newRow("8-bit bytes passed as sent")
        << QByteArray("a\xff\x9b" "b") << QByteArrayList{"1005 TALK alice 0002 \"a\xff\x9b" "b\""} << QByteArrayList();
    QTest::newRow("tab kept") << QByteArray("a\tb") << QByteArrayList{"1005 TALK alice 0002 \"a\tb\""} << QByteArrayList();
}

void TestGatewayRobustness::linesChecked()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, bobSees);
    QFETCH(QByteArrayList, aliceGets);
    m_alice->sendLine(line);
    // A normal line after each case shows that the gateway goes on reading alice after a refusal.
    m_alice->sendLine("after");
    QCOMPARE(shown(m_alice->sync()), shown(aliceGets));
    QCOMPARE(shown(m_bob->sync()), shown(bobSees + QByteArrayList{"1005 TALK alice 0002 \"after\""}));
}

void TestGatewayRobustness::endlessLineIsCutOff()
{
    auto carol = m_gateway->logOn("carol");
    m_alice->sync();
    m_bob->sync();
    // Eight writes of 256 KiB, 2 MiB in all, with no line end. After each one, alice and bob must
    // still get through.
    for (int i = 0; i < 8; ++i) {
        carol->sendRaw(randomBytesWithoutLineEnds(256 << 10));
        expectAliceAndBobStillTalk();
    }
    // Alice receives nothing, neither from the flood nor from her own talk, and bob gets exactly
    // the eight talks.
    QCOMPARE(shown(m_alice->sync()), QByteArray());
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList(8, "1005 TALK alice 0002 \"still here?\"")));
    // Once the line ends carol is heard again, having been told once.
    carol->sendRaw("\nback\n");
    QVERIFY(m_bob->waitForLine("1005 TALK carol 0010 \"back\""));
    // The error appears once among all of carol's lines, for the whole 2 MiB.
    QVERIFY(carol->lines().count(TooLong) == 1);
}

void TestGatewayRobustness::vanishingClient_data()
{
    QTest::addColumn<QByteArray>("logon");
    QTest::addColumn<QByteArray>("lastWords");
    QTest::addColumn<QByteArrayList>("bobSees");
    // Only a finished logon is announced, so only this row shows bob a join and a leave.
    QTest::newRow("in the middle of a line") << QByteArray("\x03\x04" "carol\r\nlorac\r\n") << QByteArray("half a li")
                                             << QByteArrayList{"1002 JOIN carol 0010 [CHAT]", "1003 LEAVE carol 0010"};
    QTest::newRow("before the password") << QByteArray("\x03\x04" "carol\r\n") << QByteArray("lor")
                                         << QByteArrayList();
    QTest::newRow("right after 0x03") << QByteArray("\x03") << QByteArray() << QByteArrayList();
}

void TestGatewayRobustness::vanishingClient()
{
    QFETCH(QByteArray, logon);
    QFETCH(QByteArray, lastWords);
    QFETCH(QByteArrayList, bobSees);
    auto carol = m_gateway->connectClient();
    carol->sendRaw(logon);
    QVERIFY(carol->waitForText(": ")); // a prompt or the lines after logon
    carol->sendRaw(lastWords);
    carol.reset();
    // Polls until only alice's and bob's sessions remain, that is, until the gateway has noticed
    // the closed socket.
    QTRY_COMPARE(m_gateway->server().sessionCount(), 2);
    QCOMPARE(shown(m_bob->sync()), shown(bobSees));
    expectAliceAndBobStillTalk();
}

void TestGatewayRobustness::clientThatNeverReadsIsDropped()
{
    QTcpSocket carol;
    carol.setReadBufferSize(1); // take nothing off the wire: the server's output piles up
    carol.connectToHost(QHostAddress::LocalHost, m_gateway->port());
    QVERIFY(carol.waitForConnected());
    carol.write("\x03\x04" "carol\r\nlorac\r\n");
    QVERIFY(m_bob->waitForLine("1002 JOIN carol 0010 [CHAT]"));

    // Each line is 4002 bytes, under the 4096 limit, so all of it is talked. A batch is 256 such
    // lines, about 1 MB, followed by a numbered marker line.
    const QByteArray chunk = QByteArray(4000, 'z') + "\r\n";
    bool dropped = false;
    for (int batch = 0; batch < 64 && !dropped; ++batch) {
        m_bob->mark();
        m_alice->sendRaw(chunk.repeated(256) + "batch " + QByteArray::number(batch) + "\r\n");
        // Waiting for bob to see the marker keeps alice from outrunning the gateway and ties each
        // check to one batch.
        QVERIFY(m_bob->waitForText("\"batch " + QByteArray::number(batch) + "\"\r\n", 20000));
        // Carol must be dropped within 64 batches, about 64 MB, while bob keeps receiving
        // everything.
        dropped = m_bob->rawSinceMark().contains("1003 LEAVE carol 0010\r\n");
    }
    QVERIFY(dropped);
    QCOMPARE(m_gateway->server().sessionCount(), 2);
    expectAliceAndBobStillTalk();
}

void TestGatewayRobustness::manyClientsAtOnce()
{
    std::vector<std::unique_ptr<TestClient>> crowd;
    // Forty connections send the same logon without waiting for one another.
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(m_gateway->connectClient());
        crowd.back()->sendRaw("\x03\x04" "dave\r\nevad\r\n");
    }
    for (const auto &client : crowd)
        QVERIFY2(client->waitForLine("1001 USER alice 0002 [CHAT]"), client->rawSinceMark().constData());
    // Suffixes follow the order of logon, so the last connection is expected to be dave#40.
    QVERIFY(crowd.back()->waitForLine("1001 USER dave#40 0010 [CHAT]"));
    // The first connection holds the plain name dave, and every other dave as well as bob must
    // receive its talk.
    crowd.front()->sendLine("hello all");
    for (size_t i = 1; i < crowd.size(); ++i)
        QVERIFY(crowd[i]->waitForLine("1005 TALK dave 0010 \"hello all\""));
    QVERIFY(m_bob->waitForLine("1005 TALK dave 0010 \"hello all\""));
}

QTEST_GUILESS_MAIN(TestGatewayRobustness)
#include "tst_gateway_robustness.moc"
