/*
 * Tests FloodRule, the per-connection quota, first by feeding it lines with arrival times and
 * recording its verdicts, then through a gateway with the rule on and off. The rows show the
 * costs: a line costs one unit per started 40 bytes, and an emote costs that again for its text.
 * Four units fit in any 5 seconds, units from refused lines count too, and the connection closes
 * when they reach ten. A line over 200 bytes is refused for its length without being counted.
 */
#include "FloodRule.h"
#include "GatewayHarness.h"

#include <QTest>

// The message quota: what a connection may send in any 5 seconds, what is
// refused, and when the connection is closed.
class TestGatewayFlood : public QObject
{
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
    void flooderRefusedThenClosed();
    void refusalsWordForWord();
    void ruleOff();
};

namespace {
// An emote the table expects to cost four units when sent alone at time 0.
const QByteArray AntiIdle = "/me +*+ VaNTaRiS`CHaT v1.00 +*+ By: QoRRiN +*+";
const QByteArray Quota = "1019 ERROR \"Your message quota has been exceeded!\"";
} // namespace

// Each line with the time it arrives; one letter per verdict: P pass,
// R refused by the message quota, C by the command quota, L for its length,
// D disconnect.
void TestGatewayFlood::verdicts_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("verdicts");

    // One byte, so one unit per line.
    const QByteArray a = "a";
    QTest::newRow("four pass, the fifth is refused") << QList<qint64>{0, 1, 2, 3, 4} << QByteArrayList(5, a) << QByteArray("PPPPR");
    // Refused lines still count, so the tenth unit at time 0 closes the connection instead of
    // being refused.
    QTest::newRow("refused lines count, at ten the connection closes")
        << QList<qint64>(10, 0) << QByteArrayList(10, a) << QByteArray("PPPPRRRRRD");
    QTest::newRow("a line counts for 5 s") << QList<qint64>{0, 0, 0, 0, 4999} << QByteArrayList(5, a) << QByteArray("PPPPR");
    // A line sent at 0 still counts at 4999 ms but no longer at 5000 ms.
    QTest::newRow("and no longer") << QList<qint64>{0, 0, 0, 0, 5000} << QByteArrayList(5, a) << QByteArray("PPPPP");
    QTest::newRow("40 bytes are one unit") << QList<qint64>(4, 0) << QByteArrayList(4, QByteArray(40, 'x')) << QByteArray("PPPP");
    QTest::newRow("41 bytes are two") << QList<qint64>(3, 0) << QByteArrayList(3, QByteArray(41, 'x')) << QByteArray("PPR");
    // "/me waves" is 9 bytes, one unit, plus one for "waves": two per emote, so two emotes fill
    // the four units and the plain line is refused.
    QTest::newRow("an emote counts whole and once more for its text")
        << QList<qint64>(3, 0) << QByteArrayList{"/me waves", "/EMOTE waves", a} << QByteArray("PPR");
    QTest::newRow("an emote of 80 bytes costs four") << QList<qint64>{0, 1} << QByteArrayList{"/me " + QByteArray(76, 'x'), a}
                                                     << QByteArray("PR");
    // 81 bytes cost three units and the 77-byte text two more: five, more than the four at once.
    QTest::newRow("an emote of 81 bytes costs five") << QList<qint64>{0} << QByteArrayList{"/me " + QByteArray(77, 'x')}
                                                     << QByteArray("R");
    // a, a, a and the 9-byte whisper fill four units; the next command gets the command verdict
    // rather than the plain refusal.
    QTest::newRow("a command counts whole, with its own refusal")
        << QList<qint64>(5, 0) << QByteArrayList{a, a, a, "/w bob hi", "/whois bob"} << QByteArray("PPPPC");
    QTest::newRow("an emote refused as a command") << QList<qint64>(5, 0) << QByteArrayList{a, a, a, a, "/me hi"}
                                                   << QByteArray("PPPPC");
    QTest::newRow("the anti-idle emote costs four") << QList<qint64>{0, 10} << QByteArrayList{AntiIdle, a} << QByteArray("PR");
    QTest::newRow("a line of five units alone is refused") << QList<qint64>{0} << QByteArrayList{QByteArray(161, 'x')}
                                                           << QByteArray("R");
    QTest::newRow("160 bytes pass") << QList<qint64>{0} << QByteArrayList{QByteArray(160, 'x')} << QByteArray("P");
    QTest::newRow("over 200 bytes: refused for its length, not counted")
        << QList<qint64>(5, 0) << QByteArrayList{QByteArray(201, 'x'), a, a, a, a} << QByteArray("LPPPP");
    // 200 bytes cost five units: the first line is refused, and the second brings the counted
    // units to ten.
    QTest::newRow("two lines of five units close it") << QList<qint64>{0, 1}
                                                      << QByteArrayList(2, QByteArray(200, 'x')) << QByteArray("RD");
}

void TestGatewayFlood::verdicts()
{
    QFETCH(QList<qint64>, times);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, verdicts);
    // A fresh rule for each row; the times go to take in milliseconds, as given.
    FloodRule rule;
    QByteArray seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        switch (rule.take(lines[i], times[i])) {
        case FloodRule::Verdict::Pass: seen += 'P'; break;
        case FloodRule::Verdict::Refuse: seen += 'R'; break;
        case FloodRule::Verdict::RefuseCommand: seen += 'C'; break;
        case FloodRule::Verdict::RefuseLength: seen += 'L'; break;
        case FloodRule::Verdict::Disconnect: seen += 'D'; break;
        }
    }
    QCOMPARE(seen, verdicts);
}

// Logging on spends one unit already: the whois of the harness's sync.
void TestGatewayFlood::flooderRefusedThenClosed()
{
    GatewayHarness gateway(true);
    QVERIFY(gateway.isListening());
    auto alice = gateway.logOn("alice");
    auto bob = gateway.logOn("bob");
    QByteArray burst;
    for (const char *word : {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"})
        burst += QByteArray(word) + "\r\n";
    alice->sendRaw(burst);
    QVERIFY(alice->waitForClosed());
    // The logon's unit plus "one" to "three" fill four; "four" to "eight" are refused, giving five
    // quota lines; "nine" brings the count to ten and closes the connection.
    QCOMPARE(alice->lines().count(Quota), 5);
    QVERIFY(bob->waitForLine("1003 LEAVE alice 0002"));
    // bob gets only the three lines that passed before alice's leave.
    QCOMPARE(shown(bob->lines().mid(0, 4)), shown({"1005 TALK alice 0002 \"one\"", "1005 TALK alice 0002 \"two\"",
                                         "1005 TALK alice 0002 \"three\"", "1003 LEAVE alice 0002"}));
}

// Logging on spends one unit already: the whois of the harness's sync.
void TestGatewayFlood::refusalsWordForWord()
{
    GatewayHarness gateway(true);
    QVERIFY(gateway.isListening());
    auto alice = gateway.logOn("alice");
    alice->sendLine(QByteArray(201, 'x'));
    // The overlong line costs nothing, so the logon's unit and "one" to "three" fill four and the
    // whois gets the command refusal; with five units counted, alice stays connected.
    QVERIFY(alice->waitForLine("1019 ERROR \"Your line length quota has been exceeded!\""));
    for (const char *line : {"one", "two", "three", "/whois alice"})
        alice->sendLine(line);
    QVERIFY(alice->waitForLine("1019 ERROR \"You are sending commands to Vantaris chat gateway too quickly and risk "
                               "being disconnected for flooding. Please slow down.\""));
    QVERIFY(alice->isConnected());
}

void TestGatewayFlood::ruleOff()
{
    GatewayHarness gateway(false);
    QVERIFY(gateway.isListening());
    auto alice = gateway.logOn("alice");
    auto bob = gateway.logOn("bob");
    for (int i = 0; i < 20; ++i)
        alice->sendLine("line " + QByteArray::number(i));
    QVERIFY(bob->waitForLine("1005 TALK alice 0002 \"line 19\""));
    // With the rule off, all twenty lines reach bob; after logOn, his mark lies past everything
    // that came before them.
    QCOMPARE(bob->lines().size(), 20);
    QVERIFY(!alice->lines().contains(Quota));
    QVERIFY(alice->isConnected());
}

QTEST_MAIN(TestGatewayFlood)
#include "tst_gateway_flood.moc"
