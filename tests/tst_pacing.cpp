// The send queue: what lines cost, when they may leave, and that they leave
// in order, echoed as they go, dropped with their connection, and let out
// before a quit.
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/sending/SendBudget.h"
#include "modules/sending/SendQueue.h"
#include "modules/modCommands.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTest>

using Segments = QList<RichTextBox::Segment>;

namespace {

using Spent = QList<QPair<qint64, int>>; // (when, units)
const QString AntiIdle = QStringLiteral("/me +*+ VaNTaRiS`CHaT v1.00 +*+ By: QoRRiN +*+");

// The lines of chat the log shows as the bot's own, in order.
QStringList Echoed(const RichTextBox &log)
{
    QStringList lines;
    const Segments segments = log.Segments();
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i] == RichTextBox::Segment{"<bot1>", platform::Cyan})
            lines << segments[i + 1].text.mid(1).chopped(2);
    }
    return lines;
}

QByteArray Wire(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// A bot logged on to the scripted gateway with the given [Options], alice
// listed; the logon and the join are cleared away (the join still counts).
struct PacedBot : BotFixture
{
    bool logOn(const QByteArray &options)
    {
        writeConfigWithOptions(options);
        writeFile("Users.txt", "alice\r\n");
        modCommands::LoadUsers();
        bot->strName = "bot1";
        if (!gateway.listen())
            return false;
        bot->mnuConnect->trigger();
        if (!gateway.waitForReceived("/join Lobby\r\n"))
            return false;
        gateway.clearReceived();
        bot->txtChannel->SetText(QString());
        return bot->Winsock->State() == SocketControl::sckConnected;
    }

    void talk(const QStringList &texts)
    {
        QByteArray block;
        for (const QString &text : texts)
            block += "1005 TALK alice 0000 \"" + text.toUtf8() + "\"\r\n";
        gateway.send(block);
    }

    ScriptedGateway gateway;
};

} // namespace

class tst_Pacing : public QObject
{
    Q_OBJECT
private slots:
    void lineCost_data();
    void lineCost();
    void budget_data();
    void budget();
    void options_data();
    void options();
    void burstLeavesInOrder_data();
    void burstLeavesInOrder();
    void lineDearerThanTheBudgetGoesAlone();
    void droppedWithTheConnection();
    void fullQueueDropsTheNewestAndSaysSoOnce();
    void quitLetsQueuedLinesOutFirst();
    void quitGivesUpAfterTenSeconds();
};

void tst_Pacing::lineCost_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("units");
    QTest::newRow("short chat") << "hello" << 1;
    QTest::newRow("empty line") << "" << 1;
    QTest::newRow("40 characters") << QString(40, 'x') << 1;
    QTest::newRow("41 characters") << QString(41, 'x') << 2;
    QTest::newRow("81 characters") << QString(81, 'x') << 3;
    QTest::newRow("8-bit text counts its bytes: 20 x 2") << QString(20, QChar(0xe9)) << 1;
    QTest::newRow("8-bit text counts its bytes: 21 x 2") << QString(21, QChar(0xe9)) << 2;
    QTest::newRow("server command") << "/whois bob" << 1;
    QTest::newRow("emote counts twice") << "/me waves" << 2;
    QTest::newRow("emote, other spelling") << "/EMOTE waves" << 2;
    QTest::newRow("anti-idle emote") << AntiIdle << 4;
    QTest::newRow("not an emote") << "/mean" << 1;
}

void tst_Pacing::lineCost()
{
    QFETCH(QString, line);
    QFETCH(int, units);
    QCOMPARE(SendBudget::LineCost(line), units);
}

void tst_Pacing::budget_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<Spent>("spent");
    QTest::addColumn<int>("cost");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("wait");

    QTest::newRow("nothing spent") << 4 << Spent{} << 1 << qint64(0) << qint64(0);
    QTest::newRow("room left") << 4 << Spent{{0, 3}} << 1 << qint64(100) << qint64(0);
    QTest::newRow("full: until the oldest leaves") << 4 << Spent{{0, 2}, {1000, 2}} << 1 << qint64(2000) << qint64(3000);
    QTest::newRow("dearer: until two have left") << 4 << Spent{{0, 2}, {1000, 2}} << 3 << qint64(2000) << qint64(4000);
    QTest::newRow("the window's end frees it") << 4 << Spent{{0, 4}} << 1 << qint64(5000) << qint64(0);
    QTest::newRow("the anti-idle emote fills it") << 4 << Spent{{0, 4}} << 1 << qint64(10) << qint64(4990);
    QTest::newRow("over the budget: into an empty window") << 4 << Spent{} << 6 << qint64(0) << qint64(0);
    QTest::newRow("over the budget: waits until it is empty") << 4 << Spent{{0, 1}, {2000, 1}} << 6 << qint64(2500)
                                                               << qint64(4500);
    QTest::newRow("after a dear line, the next waits for it") << 4 << Spent{{0, 6}} << 1 << qint64(100) << qint64(4900);
    QTest::newRow("no pacing") << 0 << Spent{{0, 100}} << 5 << qint64(0) << qint64(0);
}

void tst_Pacing::budget()
{
    QFETCH(int, units);
    QFETCH(Spent, spent);
    QFETCH(int, cost);
    QFETCH(qint64, now);
    QFETCH(qint64, wait);
    SendBudget::Budget budget(units, 5000);
    for (const auto &[at, unitsSpent] : spent)
        budget.Spend(unitsSpent, at);
    QCOMPARE(budget.WaitFor(cost, now), wait);
}

void tst_Pacing::options_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<int>("units");
    QTest::addColumn<qint64>("windowMs");
    QTest::newRow("no keys: the default") << QByteArray() << 4 << qint64(5500);
    QTest::newRow("both set") << QByteArray("PaceUnits=2\r\nPaceWindow=3000\r\n") << 2 << qint64(3000);
    QTest::newRow("pacing off") << QByteArray("PaceUnits=0\r\n") << 0 << qint64(5500);
    QTest::newRow("empty values") << QByteArray("PaceUnits=\r\nPaceWindow=\r\n") << 4 << qint64(5500);
    QTest::newRow("unusable values") << QByteArray("PaceUnits=-1\r\nPaceWindow=soon\r\n") << 4 << qint64(5500);
    QTest::newRow("no window") << QByteArray("PaceWindow=0\r\n") << 4 << qint64(5500);
    QTest::newRow("window past the timer's range") << QByteArray("PaceWindow=2147483648\r\n") << 4 << qint64(60000);
    QTest::newRow("window of days") << QByteArray("PaceWindow=9000000000000\r\n") << 4 << qint64(60000);
}

// Read at every Connect, with the other settings.
void tst_Pacing::options()
{
    QFETCH(QByteArray, options);
    QFETCH(int, units);
    QFETCH(qint64, windowMs);
    BotFixture f;
    f.writeFile("Config.ini", "[Login]\r\nServer=127.0.0.1\r\n[Options]\r\n" + options);
    f.bot->mnuConnect->trigger();
    QCOMPARE(SendQueue::CurrentOptions().units, units);
    QCOMPARE(SendQueue::CurrentOptions().windowMs, windowMs);
}

void tst_Pacing::burstLeavesInOrder_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<int>("atOnce");
    // The join after the logon has spent one of the four units.
    QTest::newRow("paced") << QByteArray("PaceWindow=1000\r\n") << 3;
    QTest::newRow("pacing off") << QByteArray("PaceUnits=0\r\n") << 6;
}

// Echoes are written as lines leave, so the log shows the order on the wire.
void tst_Pacing::burstLeavesInOrder()
{
    QFETCH(QByteArray, options);
    QFETCH(int, atOnce);
    PacedBot f;
    // Held from the join to the burst, so a stalled machine cannot let the
    // join's unit expire in between; let go for the rest to leave.
    const qint64 frozen = platform::TickCount();
    platform::SetTickCountHandler([frozen] { return frozen; });
    QVERIFY(f.logOn(options));
    const QStringList burst{"one", "two", "/whois alice", "three", "four", "five"};
    for (const QString &line : burst)
        Battlenet2::SendLine(line);
    QStringList chat = burst;
    chat.removeAll("/whois alice");

    QCOMPARE(SendQueue::Pending(), int(burst.size()) - atOnce);
    QCOMPARE(Echoed(*f.bot->txtChannel), chat.mid(0, atOnce - 1));
    platform::SetTickCountHandler({});
    QVERIFY(f.gateway.waitForReceived(Wire(burst)));
    QCOMPARE(f.gateway.received(), Wire(burst));
    QCOMPARE(Echoed(*f.bot->txtChannel), chat);
    QCOMPARE(SendQueue::Pending(), 0);
}

void tst_Pacing::lineDearerThanTheBudgetGoesAlone()
{
    PacedBot f;
    QVERIFY(f.logOn("PaceWindow=2000\r\n"));
    const QString dear(200, 'x'); // five units
    Battlenet2::SendLine("before");
    Battlenet2::SendLine(dear);
    Battlenet2::SendLine("after");
    QCOMPARE(SendQueue::Pending(), 2);
    QVERIFY(f.gateway.waitForReceived(Wire({"before", dear})));
    QCOMPARE(SendQueue::Pending(), 1); // held until the dear line has left the window
    QVERIFY(f.gateway.waitForReceived(Wire({"before", dear, "after"})));
}

void tst_Pacing::droppedWithTheConnection()
{
    PacedBot f;
    QVERIFY(f.logOn("PaceWindow=60000\r\n"));
    for (const char *line : {"one", "two", "three", "four", "five"})
        Battlenet2::SendLine(line);
    QVERIFY(f.gateway.waitForReceived(Wire({"one", "two", "three"})));
    QCOMPARE(SendQueue::Pending(), 2);

    f.gateway.closeClient();
    QTRY_COMPARE(f.gateway.connections(), 2); // the reconnect timer
    QVERIFY(f.gateway.waitForReceived("/join Lobby\r\n"));
    QCOMPARE(SendQueue::Pending(), 0);
    // A fresh connection, a fresh budget: only its own join counts.
    f.gateway.clearReceived();
    for (const char *line : {"six", "seven", "eight"})
        Battlenet2::SendLine(line);
    QVERIFY(f.gateway.waitForReceived(Wire({"six", "seven", "eight"})));
    QCOMPARE(f.gateway.received(), Wire({"six", "seven", "eight"}));
    QCOMPARE(Echoed(*f.bot->txtChannel), QStringList({"one", "two", "three", "six", "seven", "eight"}));
}

void tst_Pacing::fullQueueDropsTheNewestAndSaysSoOnce()
{
    PacedBot f;
    QVERIFY(f.logOn("PaceUnits=1\r\nPaceWindow=60000\r\n"));
    auto redLines = [&] {
        int count = 0;
        for (const RichTextBox::Segment &segment : f.bot->txtChannel->Segments())
            count += segment.color == platform::Red;
        return count;
    };
    // The join has spent the only unit: everything waits.
    for (int i = 0; i < 1000; ++i)
        Battlenet2::SendLine(QString::number(i));
    QCOMPARE(SendQueue::Pending(), 1000);
    QCOMPARE(redLines(), 0);
    for (int i = 0; i < 5; ++i)
        Battlenet2::SendLine(QStringLiteral("dropped"));
    QCOMPARE(SendQueue::Pending(), 1000);
    QCOMPARE(redLines(), 1);
}

namespace {
// What was left behind at the moment the program was ended.
struct EndWatch
{
    explicit EndWatch(PacedBot &f)
    {
        platform::SetEndProgramHandler([this, &f] {
            ++calls;
            pending = SendQueue::Pending();
            unwritten = f.bot->Winsock->BytesToWrite();
        });
    }
    int calls = 0;
    int pending = -1;
    qint64 unwritten = -1;
};
} // namespace

void tst_Pacing::quitLetsQueuedLinesOutFirst()
{
    PacedBot f;
    QVERIFY(f.logOn("PaceWindow=800\r\n"));
    EndWatch end(f);
    f.talk({"!say one", "!say two", "!say three", "!say four", "!say bye", "!quit"});
    QTRY_COMPARE(end.calls, 1);
    QCOMPARE(end.pending, 0);
    QCOMPARE(end.unwritten, 0);
    QVERIFY(f.gateway.waitForReceived(Wire({"one", "two", "three", "four", "bye"})));
}

void tst_Pacing::quitGivesUpAfterTenSeconds()
{
    PacedBot f;
    QVERIFY(f.logOn("PaceUnits=1\r\nPaceWindow=600000\r\n")); // the join has spent it all
    EndWatch end(f);
    QElapsedTimer clock;
    clock.start();
    f.talk({"!say stuck", "!quit"});
    QTRY_COMPARE_WITH_TIMEOUT(end.calls, 1, 20000);
    QVERIFY(clock.elapsed() >= 10000);
    QCOMPARE(end.pending, 1);
}

QTEST_MAIN(tst_Pacing)
#include "tst_pacing.moc"
