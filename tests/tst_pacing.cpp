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
// The anti-idle emote; lineCost_data prices it at 4 units: 46 bytes whole make 2 units, and its
// 42-byte text after "/me " makes 2 more.
const QString AntiIdle = QStringLiteral("/me +*+ VaNTaRiS`CHaT v1.00 +*+ By: QoRRiN +*+");

// The lines of chat the log shows as the bot's own, in order.
QStringList Echoed(const RichTextBox &log)
{
    QStringList lines;
    const Segments segments = log.Segments();
    // Every cyan "<bot1>" segment is followed by the said text; its leading blank and trailing
    // "\r\n" are removed, so " hi\r\n" becomes "hi". The bound i + 1 < size makes sure a following
    // segment exists.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i] == RichTextBox::Segment{"<bot1>", platform::Cyan})
            lines << segments[i + 1].text.mid(1).chopped(2);
    }
    return lines;
}

QByteArray Wire(const QStringList &lines)
{
    // The bytes the gateway should receive: each line in UTF-8, ended by "\r\n".
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// A bot logged on to the scripted gateway with the given [Options], alice
// listed; the logon and the join are cleared away (the join still counts).
struct PacedBot : BotFixture
{
    // The join sent after logon stays in the budget. Clearing the gateway's buffer and the log
    // here leaves each test only its own traffic, and the result is true only if every step worked
    // and the socket ended up connected.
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

    // All the TALK events from alice go to the bot in a single send.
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
    void split_data();
    void split();
    void longLineLeavesInPieces();
    void refusalIsToldAndHoldsTheQueue_data();
    void refusalIsToldAndHoldsTheQueue();
    void banPushesOutTheNewestTalkWhenFull();
    void droppedWithTheConnection();
    void fullQueueDropsTheNewestAndSaysSoOnce();
    void quitLetsQueuedLinesOutFirst();
    void quitGivesUpAfterTenSeconds();
};

void tst_Pacing::lineCost_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("units");
    // Each unit covers up to 40 bytes and every line costs at least 1, so 41 bytes cost 2 and 81
    // bytes cost 3.
    QTest::newRow("short chat") << "hello" << 1;
    QTest::newRow("empty line") << "" << 1;
    QTest::newRow("40 characters") << QString(40, 'x') << 1;
    QTest::newRow("41 characters") << QString(41, 'x') << 2;
    QTest::newRow("81 characters") << QString(81, 'x') << 3;
    // U+00E9 takes 2 bytes in UTF-8: 20 of them are 40 bytes (1 unit), 21 are 42 bytes (2 units).
    QTest::newRow("8-bit text counts its bytes: 20 x 2") << QString(20, QChar(0xe9)) << 1;
    QTest::newRow("8-bit text counts its bytes: 21 x 2") << QString(21, QChar(0xe9)) << 2;
    QTest::newRow("server command") << "/whois bob" << 1;
    // An emote is priced whole and then again for the text after its command: "/me waves" is 1 +
    // 1. With 81 bytes it is 3 whole plus 2 for its 77-byte text, so 5.
    QTest::newRow("emote: whole, then its text") << "/me waves" << 2;
    QTest::newRow("emote, other spelling") << "/EMOTE waves" << 2;
    QTest::newRow("anti-idle emote") << AntiIdle << 4;
    QTest::newRow("emote of 80 bytes") << "/me " + QString(76, 'x') << 4;
    QTest::newRow("emote of 81 bytes") << "/me " + QString(77, 'x') << 5;
    // A whisper is priced only as a whole: 7 + 153 = 160 bytes, so 4 units.
    QTest::newRow("whisper counted whole") << "/w bob " + QString(153, 'x') << 4;
    // "/mean" is not "/me " followed by text, so it is priced as a plain line.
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
    // The window is 5000 ms. With two units spent at 0 and two at 1000, a 1-unit line at 2000
    // waits until the first spend expires at 5000, so 3000 ms.
    QTest::newRow("full: until the oldest leaves") << 4 << Spent{{0, 2}, {1000, 2}} << 1 << qint64(2000) << qint64(3000);
    // A 3-unit line needs both spends to expire; the second one expires at 6000, so the line waits
    // 4000 ms.
    QTest::newRow("dearer: until two have left") << 4 << Spent{{0, 2}, {1000, 2}} << 3 << qint64(2000) << qint64(4000);
    QTest::newRow("the window's end frees it") << 4 << Spent{{0, 4}} << 1 << qint64(5000) << qint64(0);
    QTest::newRow("the anti-idle emote fills it") << 4 << Spent{{0, 4}} << 1 << qint64(10) << qint64(4990);
    QTest::newRow("over the budget: into an empty window") << 4 << Spent{} << 6 << qint64(0) << qint64(0);
    // A line dearer than the whole budget still leaves once the window is empty: the last spend,
    // at 2000, expires at 7000, so the wait at 2500 is 4500.
    QTest::newRow("over the budget: waits until it is empty") << 4 << Spent{{0, 1}, {2000, 1}} << 6 << qint64(2500)
                                                               << qint64(4500);
    // A 6-unit spend overfills the window, and nothing else may leave until it expires at 5000.
    QTest::newRow("after a dear line, the next waits for it") << 4 << Spent{{0, 6}} << 1 << qint64(100) << qint64(4900);
    // With 0 units, pacing is off and no line ever waits.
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
    // The defaults are 4 units in 5500 ms. Empty, negative, non-numeric or zero values fall back
    // to the default, while windows too long for the timer become 60000 ms.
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
    // The pacing options are read only at Connect, so they are checked after the menu action.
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

    // Paced, three lines leave (one, two, /whois), and only two of them are chat that gets echoed:
    // atOnce - 1.
    QCOMPARE(SendQueue::Pending(), int(burst.size()) - atOnce);
    QCOMPARE(Echoed(*f.bot->txtChannel), chat.mid(0, atOnce - 1));
    // Releasing the clock lets the join's unit expire after the 1000 ms window, so the three
    // waiting lines can leave.
    platform::SetTickCountHandler({});
    QVERIFY(f.gateway.waitForReceived(Wire(burst)));
    QCOMPARE(f.gateway.received(), Wire(burst));
    QCOMPARE(Echoed(*f.bot->txtChannel), chat);
    QCOMPARE(SendQueue::Pending(), 0);
}

void tst_Pacing::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("units");
    QTest::addColumn<QStringList>("pieces");
    const QString words40 = QString("abcdefghi ").repeated(16); // 160 bytes, ends in a blank
    const QString x = QString(100, 'x');
    // With 4 units a piece may hold 160 bytes; with 0 units the limit is still 160; with 10 units
    // it stops at 200; with 1 unit it is 40.
    QTest::newRow("160 bytes of talk: whole") << QString(160, 'x') << 4 << QStringList{QString(160, 'x')};
    QTest::newRow("161 bytes of talk: a word cut") << QString(161, 'x') << 4
                                                  << QStringList{QString(160, 'x'), "x"};
    // words40 ends in a blank at byte 160, so adding "tail" cuts there and the blank itself is
    // dropped.
    QTest::newRow("talk cut at its last blank that fits") << words40 + "tail" << 4
                                                         << QStringList{words40.chopped(1), "tail"};
    QTest::newRow("pacing off still keeps to the server") << QString(161, 'x') << 0
                                                          << QStringList{QString(160, 'x'), "x"};
    QTest::newRow("more units, still 200 bytes at most") << QString(250, 'x') << 10
                                                         << QStringList{QString(200, 'x'), QString(50, 'x')};
    QTest::newRow("fewer units, smaller pieces") << x << 1 << QStringList{QString(40, 'x'), QString(40, 'x'), QString(20, 'x')};
    // Each piece keeps "/me ", so 4 + 76 = 80 bytes; by lineCost that costs 2 + 2 = 4 units.
    QTest::newRow("an emote as emotes") << "/me " + x << 4 << QStringList{"/me " + QString(76, 'x'), "/me " + QString(24, 'x')};
    QTest::newRow("a whisper as whispers to the same name")
        << "/w bob " + x + " " + x << 4 << QStringList{"/w bob " + x, "/w bob " + x};
    // The second piece keeps its leading blank, so it cannot start with "/" and be read as a
    // command.
    QTest::newRow("talk never becomes a command") << QString(155, 'a') + " /kick master" << 4
                                                  << QStringList{QString(155, 'a'), " /kick master"};
    QTest::newRow("talk that starts as talk stays talk") << " /" + QString(170, 'k') << 4
                                                         << QStringList{" /" + QString(158, 'k'), QString(12, 'k')};
    // 53 x 3 bytes = 159: the 54th character would straddle the cut.
    QTest::newRow("UTF-8 never cut inside a character") << QString(60, QChar(0x20ac)) << 4
                                                        << QStringList{QString(53, QChar(0x20ac)), QString(7, QChar(0x20ac))};
    // Each emoji takes 4 bytes: "x" plus 39 of them is 157 bytes, and a 40th would make 161.
    QTest::newRow("a surrogate pair stays whole") << QString("x") + QString::fromUtf8("\U0001F600").repeated(40) << 4
                                                  << QStringList{QString("x") + QString::fromUtf8("\U0001F600").repeated(39),
                                                                 QString::fromUtf8("\U0001F600")};
    // "/ban troll " plus 149 bytes is exactly 160; the rest of the ban is dropped, not sent as a
    // second piece.
    QTest::newRow("another command is only cut short") << "/ban troll " + QString(200, 'r') << 4
                                                        << QStringList{"/ban troll " + QString(149, 'r')};
}

void tst_Pacing::split()
{
    QFETCH(QString, line);
    QFETCH(int, units);
    QFETCH(QStringList, pieces);
    QCOMPARE(SendBudget::Split(line, units), pieces);
    // Every piece must also fit the units by lineCost, with 4 units standing in when pacing is
    // off.
    for (const QString &piece : pieces)
        QVERIFY(SendBudget::LineCost(piece) <= (units > 0 ? units : 4) || piece.toUtf8().size() > 160);
}

// The pieces leave in order, each echoed as said.
void tst_Pacing::longLineLeavesInPieces()
{
    PacedBot f;
    QVERIFY(f.logOn("PaceWindow=1000\r\n"));
    // With the 160-byte limit, 32 words make 32*5-1 = 159 bytes and one more word would make 164,
    // so the second piece holds the other 8 words.
    const QString words = QString("word ").repeated(40).trimmed(); // 199 bytes
    Battlenet2::SendLine(words);
    const QStringList pieces{QString("word ").repeated(32).trimmed(), QString("word ").repeated(8).trimmed()};
    QVERIFY(f.gateway.waitForReceived(Wire(pieces)));
    QCOMPARE(f.gateway.received(), Wire(pieces));
    QCOMPARE(Echoed(*f.bot->txtChannel), pieces);
}

void tst_Pacing::refusalIsToldAndHoldsTheQueue_data()
{
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<bool>("refusal");
    QTest::newRow("message quota") << QByteArray("Your message quota has been exceeded!") << true;
    QTest::newRow("line length") << QByteArray("Your line length quota has been exceeded!") << true;
    QTest::newRow("commands too quickly")
        << QByteArray("You are sending commands to Some Realm too quickly and risk being disconnected for flooding. "
                      "Please slow down.")
        << true;
    QTest::newRow("another error") << QByteArray("That user is not logged on.") << false;
}

void tst_Pacing::refusalIsToldAndHoldsTheQueue()
{
    QFETCH(QByteArray, error);
    QFETCH(bool, refusal);
    PacedBot f;
    // Pacing is off, but the 1500 ms window is still used as the hold after a refusal.
    QVERIFY(f.logOn("PaceUnits=0\r\nPaceWindow=1500\r\n"));
    const QString said = "Commands: say, ban, kick, quit, rejoin, recon, add, remove, join";
    Battlenet2::SendLine(said);
    QVERIFY(f.gateway.waitForReceived(Wire({said})));
    f.gateway.sendLine("1019 ERROR \"" + error + "\"");
    QTRY_VERIFY(f.bot->txtChannel->Text().contains(QString::fromUtf8(error)));
    // The refused line is quoted only in part, ending in "...", and this notice is shown in red.
    const QString told = "The server refused a line: Commands: say, ban, kick, quit, rejoin, ...\r\n";
    QCOMPARE(f.bot->txtChannel->Text().endsWith(told), refusal);
    if (refusal)
        QCOMPARE(f.bot->txtChannel->Segments().last().color, platform::Red);
    Battlenet2::SendLine("after");
    // After a refusal, the next line waits even though pacing is off; after any other error it
    // leaves at once. It still arrives once the hold is over.
    QCOMPARE(SendQueue::Pending(), refusal ? 1 : 0); // held for the window, pacing off or not
    QVERIFY(f.gateway.waitForReceived(Wire({said, "after"})));
}

// The keeper's ban still goes, ahead of talk; the newest talk makes way.
void tst_Pacing::banPushesOutTheNewestTalkWhenFull()
{
    PacedBot f;
    // The join spends the only unit, so all 1000 talk lines wait and fill the queue.
    QVERIFY(f.logOn("PaceUnits=1\r\nPaceWindow=700\r\n"));
    for (int i = 0; i < 1000; ++i)
        Battlenet2::SendLine(QString::number(i));
    Battlenet2::SendCommandAhead("ban", "troll Banned");
    Battlenet2::SendCommandAhead("kick", "pest Flooding");
    // The ban and the kick each push out the newest talk line, so the count stays 1000, but the
    // drop is reported only once.
    QCOMPARE(SendQueue::Pending(), 1000);
    QCOMPARE(f.bot->txtChannel->Text().count("a talk line was dropped to make way for a ban or kick"), 1);
    // The ban and the kick leave before the first talk line, "0".
    QVERIFY(f.gateway.waitForReceived("/ban troll Banned\r\n/kick pest Flooding\r\n0\r\n"));
    QVERIFY(f.gateway.received().startsWith("/ban troll Banned\r\n"));
}

void tst_Pacing::droppedWithTheConnection()
{
    PacedBot f;
    // In a 60 s window, 4 units minus the join let three lines out; four and five wait.
    QVERIFY(f.logOn("PaceWindow=60000\r\n"));
    for (const char *line : {"one", "two", "three", "four", "five"})
        Battlenet2::SendLine(line);
    QVERIFY(f.gateway.waitForReceived(Wire({"one", "two", "three"})));
    QCOMPARE(SendQueue::Pending(), 2);

    f.gateway.closeClient();
    // The reconnect timer reconnects; the lines that waited are dropped along with the old
    // connection.
    QTRY_COMPARE(f.gateway.connections(), 2); // the reconnect timer
    QVERIFY(f.gateway.waitForReceived("/join Lobby\r\n"));
    QCOMPARE(SendQueue::Pending(), 0);
    // A fresh connection, a fresh budget: only its own join counts.
    f.gateway.clearReceived();
    for (const char *line : {"six", "seven", "eight"})
        Battlenet2::SendLine(line);
    QVERIFY(f.gateway.waitForReceived(Wire({"six", "seven", "eight"})));
    QCOMPARE(f.gateway.received(), Wire({"six", "seven", "eight"}));
    // four and five were never echoed, because echoes are written only as lines leave.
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
    // The queue holds 1000 lines, and filling it exactly produces no red notice.
    QCOMPARE(SendQueue::Pending(), 1000);
    QCOMPARE(redLines(), 0);
    for (int i = 0; i < 5; ++i)
        Battlenet2::SendLine(QStringLiteral("dropped"));
    // Five more lines are dropped and the count stays 1000, with one red notice for all of them.
    QCOMPARE(SendQueue::Pending(), 1000);
    QCOMPARE(redLines(), 1);
}

namespace {
// What was left behind at the moment the program was ended.
struct EndWatch
{
    explicit EndWatch(PacedBot &f)
    {
        // Saves the queue and socket state at the moment of ending; the handler captures this, so
        // the watch must live until the end is reached. The -1 values mark that no end has been
        // seen yet.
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
    // alice is listed, so her !say and !quit are carried out; quit has to wait for the five said
    // lines, which need more than the budget's first window.
    f.talk({"!say one", "!say two", "!say three", "!say four", "!say bye", "!quit"});
    QTRY_COMPARE(end.calls, 1);
    QCOMPARE(end.pending, 0);
    // Ending happens only after the queue is empty and the socket has written all its bytes.
    QCOMPARE(end.unwritten, 0);
    QVERIFY(f.gateway.waitForReceived(Wire({"one", "two", "three", "four", "bye"})));
}

void tst_Pacing::quitGivesUpAfterTenSeconds()
{
    PacedBot f;
    // The join spends the only unit for 600 s, so "stuck" can never leave before quit gives up.
    QVERIFY(f.logOn("PaceUnits=1\r\nPaceWindow=600000\r\n")); // the join has spent it all
    EndWatch end(f);
    QElapsedTimer clock;
    clock.start();
    f.talk({"!say stuck", "!quit"});
    // The 20 s timeout leaves room beyond the 10 s limit; the elapsed time shows the bot waited
    // the full 10 s, and the line still queued shows it ended anyway.
    QTRY_COMPARE_WITH_TIMEOUT(end.calls, 1, 20000);
    QVERIFY(clock.elapsed() >= 10000);
    QCOMPARE(end.pending, 1);
}

QTEST_MAIN(tst_Pacing)
#include "tst_pacing.moc"
