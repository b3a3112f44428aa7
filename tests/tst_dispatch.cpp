// Received data cut into lines, each classified by its code and handed to its
// handler; lines that span blocks; a real connection from logon to user list.
#include "LogonSummary.h"
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include "modules/Battlenet.h"
#include "modules/modCommands.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using Segments = QList<RichTextBox::Segment>;
// Registers the segment list type so receivedLines_data can use it as a data column.
Q_DECLARE_METATYPE(Segments)

using namespace platform;

namespace {

// Collects each channel user's text in list order. Item is indexed from 1 up to and including
// Count.
QStringList names(const BotWindow &window)
{
    QStringList all;
    for (int i = 1; i <= window.ChannelUsers->Count(); ++i)
        all << window.ChannelUsers->Item(i).Text();
    return all;
}

// A session as the gateway sends it, from the name line on.
const QString Transcript = QStringLiteral(
    "2010 NAME bot1\r\n"
    "1007 CHANNEL \"Lobby\"\r\n"
    "1001 USER bot1 0000 [CHAT]\r\n"
    "1001 USER alice 0010 [STAR]\r\n"
    "1001 USER bob 0000 [W2BN]\r\n"
    "1001 USER op 0002 [CHAT]\r\n"
    "1018 INFO \"Welcome to the Lobby.\"\r\n"
    "1002 JOIN carol 0000 [D2XP]\r\n"
    "1005 TALK alice 0010 \"hello there\"\r\n"
    "1009 USER carol 0002\r\n"
    "1023 EMOTE bob 0000 \"waves\"\r\n"
    "1004 WHISPER dave 0000 \"psst \"bot\"\"\r\n"
    "1010 WHISPER dave 0000 \"hi dave\"\r\n"
    "1003 LEAVE bob 0000\r\n"
    "\r\n"
    "1019 ERROR \"That user is not logged on.\"\r\n"
    "1006 BROADCAST \"Server restarting\"\r\n"
    "3000 INFO \"Caf\u00e9 open\"\r\n"
    "1005 TALK op 0002 \"quiet please\"\r\n"
    "1005 TALK rep 0001 \"hi\"\r\n");

// A user database whose reload lets events run once for each of its entries.
QByteArray largeDatabase(const QByteArray &listed)
{
    // The listed name goes first, followed by 100 filler members; the tests later look for
    // member99, the last one, to see that a reload read the whole file.
    QByteArray file = listed + "\r\n";
    for (int i = 0; i < 100; ++i)
        file += "member" + QByteArray::number(i) + "\r\n";
    return file;
}

// A bot that dials the scripted gateway with alice listed in a database
// whose reload lets events run many times.
struct SlowReloadBot : BotFixture
{
    // The config and user file are written before Connect is triggered. Returns false if the
    // scripted gateway cannot listen; otherwise it only starts the connection and does not wait
    // for it.
    bool dial()
    {
        writeConfig();
        writeFile("Users.txt", largeDatabase("alice"));
        if (!gateway.listen())
            return false;
        bot->mnuConnect->trigger();
        return true;
    }
    // As a member it is destroyed before the BotFixture base, so the gateway goes away before the
    // bot.
    ScriptedGateway gateway;
};

// Sends the first read; every later one is sent while the bot lets events
// run in the middle of handling the reads before it, and the bot is held
// there until it has taken that read, so each lands inside the handling.
bool sendHardBehind(ScriptedGateway &gateway, SocketControl &bot, const QList<QByteArray> &reads)
{
    // Returns false unless the bot's socket is already connected and there is something to send,
    // so callers wrap it in QVERIFY.
    if (bot.State() != SocketControl::sckConnected || reads.isEmpty())
        return false;
    // The remaining reads sit behind a shared pointer so the hook owns them after this function
    // returns; the gateway and bot are captured by reference and must outlive the hook's use.
    auto rest = std::make_shared<QList<QByteArray>>(reads.mid(1));
    // Each time the bot lets events run, the hook sends the next read and waits until the socket
    // reports its arrival. Once the list is empty it returns at once, but it stays installed.
    platform::SetPumpEventsHook([&gateway, &bot, rest] {
        if (rest->isEmpty())
            return;
        QSignalSpy arrived(&bot, &SocketControl::DataArrival);
        gateway.send(rest->takeFirst());
        if (!QTest::qWaitFor([&arrived] { return arrived.count() > 0; }))
            rest->clear(); // never taken: the test's own checks tell what is missing
    });
    // Only the first read is sent directly. The rest go out only while the bot pumps events during
    // its handling of earlier data.
    gateway.send(reads.first());
    return true;
}

// A logon as a real server sends it after a reconnect: the name line, its own
// first channel with its users, then the home channel the bot asked for.
const QByteArray NameLine = "2010 NAME bot1\r\n";
// The server's own first channel, which the bot leaves for its home channel; the user someone must
// not survive in the list afterwards.
const QByteArray FirstChannel = "1007 CHANNEL \"Chat\"\r\n1001 USER bot1 0010 [CHAT]\r\n1001 USER someone 0000 [STAR]\r\n";
const QByteArray HomeChannel = "1007 CHANNEL \"Lobby\"\r\n1001 USER bot1 0010 [CHAT]\r\n"
                               "1001 USER alice 0010 [STAR]\r\n1001 USER bob 0000 [W2BN]\r\n";

} // namespace

// Slots cover field splitting, dispatch of each line by its code, lines spanning blocks, reentrant
// reception and full logons over a local socket.
class tst_Dispatch : public QObject
{
    Q_OBJECT
private slots:
    void splitFields_data();
    void splitFields();
    void receivedLines_data();
    void receivedLines();
    void transcriptSplitAnywhere();
    void resetDropsTheUnfinishedLine();
    void overlongLineIsDispatchedAndDropped();
    void blockArrivingInsideAHandlerWaitsItsTurn();
    void failingHandlerEndsOnlyItsLine();
    void handlerThrowingLeavesReceptionWorking();
    void gatewayLogonToUserList();
    void logonHandledInWireOrder_data();
    void logonHandledInWireOrder();
    void addRightBehindTheNameLineIsKept();
};

// Runs of the delimiter give no empty pieces, and letters match in either case. With the
// two-character delimiter, only CR followed by LF splits, and the LF stays at the start of the
// next piece.
void tst_Dispatch::splitFields_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("fields") << "1005 TALK alice 0010" << " " << QStringList{"1005", "TALK", "alice", "0010"};
    QTest::newRow("runs of spaces") << "  1009   USER bob  " << " " << QStringList{"1009", "USER", "bob"};
    QTest::newRow("only spaces") << "   " << " " << QStringList{};
    QTest::newRow("empty") << "" << " " << QStringList{};
    QTest::newRow("line end leaves its LF") << "a\r\nb\r\n" << "\r\n" << QStringList{"a", "\nb", "\n"};
    QTest::newRow("lone CR is no delimiter") << "a\rb" << "\r\n" << QStringList{"a\rb"};
    QTest::newRow("letters match in any case") << "axbXc" << "x" << QStringList{"a", "b", "c"};
}

void tst_Dispatch::splitFields()
{
    QFETCH(QString, source);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, pieces);
    // The output starts non-empty to show that SplitFields replaces the list rather than appending
    // to it; its return value is the piece count.
    QStringList got{"left over"};
    QCOMPARE(Battlenet::SplitFields(source, got, delimiter), int(pieces.size()));
    QCOMPARE(got, pieces);
}

// Each row feeds one block through ReceiveData and gives the expected log segments and user names;
// none means the line was dropped without output.
void tst_Dispatch::receivedLines_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<Segments>("log");
    QTest::addColumn<QStringList>("users");

    const Segments none;
    const Segments talk{{"<alice> ", Yellow}, {"hi\r\n", White}};
    QTest::newRow("talk") << "1005 TALK alice 0010 \"hello there\"\r\n"
                          << Segments{{"<alice> ", Yellow}, {"hello there\r\n", White}} << QStringList{};
    QTest::newRow("user, lowest code") << "1001 USER bob 0000 [CHAT]\r\n" << none << QStringList{"bob"};
    QTest::newRow("information, highest code") << "3000 INFO \"Welcome\"\r\n" << Segments{{"Welcome\r\n", Yellow}}
                                               << QStringList{};
    // Handled codes lie from 1001 to 3000. A code outside that range, or inside it with no
    // handler, is dropped without output.
    QTest::newRow("1000 below the range") << "1000 INFO \"x\"\r\n" << none << QStringList{};
    QTest::newRow("3001 above the range") << "3001 INFO \"x\"\r\n" << none << QStringList{};
    QTest::newRow("1013 in range, no handler") << "1013 INFO \"x\"\r\n" << none << QStringList{};
    QTest::newRow("1008 in range, no handler") << "1008 USER bob 0000 [CHAT]\r\n" << none << QStringList{};
    // The code is read as a number: 1001.0 counts as 1001, 3e3 as 3000, and letters after the
    // digits are ignored. A fraction, a leading blank, a sign or eleven digits match nothing.
    QTest::newRow("1005.5 matches nothing") << "1005.5 TALK alice 0010 \"hi\"\r\n" << none << QStringList{};
    QTest::newRow("1001.0 is 1001") << "1001.0 USER bob 0000 [CHAT]\r\n" << none << QStringList{"bob"};
    QTest::newRow("code followed by a letter") << "1005x TALK alice 0010 \"hi\"\r\n" << talk << QStringList{};
    QTest::newRow("code with an exponent") << "3e3 INFO \"x\"\r\n" << Segments{{"x\r\n", Yellow}} << QStringList{};
    QTest::newRow("blank before the code") << " 1005 TALK alice 0010 \"hi\"\r\n" << none << QStringList{};
    QTest::newRow("sign before the code") << "+1005 TALK alice 0010 \"hi\"\r\n" << none << QStringList{};
    QTest::newRow("code of eleven digits") << "10050000000 TALK alice 0010 \"hi\"\r\n" << none << QStringList{};
    QTest::newRow("runs of spaces") << "1005   TALK  alice    0010   \"hi\"\r\n" << talk << QStringList{};
    // A line missing a field its handler needs produces nothing.
    QTest::newRow("talk without flags") << "1005 TALK alice \"hi\"\r\n" << none << QStringList{};
    QTest::newRow("user without product") << "1001 USER bob 0000\r\n" << none << QStringList{};
    QTest::newRow("name line without name") << "2010 NAME\r\n" << none << QStringList{};
    QTest::newRow("name line") << "2010 NAME bot1\r\n"
                               << Segments{{"Logged on as: bot1\r\n" + KeepingNothing, Blue}} << QStringList{};
    // Text runs from the first quote to the line's last character, which is dropped as the closing
    // quote. Inner quotes therefore survive, and unclosed text such as abcd loses its d.
    QTest::newRow("quotes inside the text") << "1005 TALK alice 0000 \"say \"hi\" now\"\r\n"
                                            << Segments{{"<alice> ", Yellow}, {"say \"hi\" now\r\n", White}}
                                            << QStringList{};
    QTest::newRow("quote as last character") << "1019 ERROR \"\r\n" << Segments{{"\r\n", Red}} << QStringList{};
    QTest::newRow("empty quotes") << "1018 INFO \"\"\r\n" << Segments{{"\r\n", Yellow}} << QStringList{};
    QTest::newRow("error without text") << "1019 ERROR\r\n" << Segments{{"\r\n", Red}} << QStringList{};
    QTest::newRow("no closing quote loses the last character") << "1018 INFO \"abcd\r\n"
                                                               << Segments{{"abc\r\n", Yellow}} << QStringList{};
    // A logon failure is recognised only by the exact words Login incorrect or Login failed at the
    // start of the line, with matching case; a shorter prefix or a leading blank does not count.
    QTest::newRow("Login incorrect") << "Login incorrect.\r\n" << Segments{{"Logon Failed!\r\n", Red}}
                                     << QStringList{};
    QTest::newRow("Login incorrect, nothing more") << "Login incorrect\r\n"
                                                   << Segments{{"Logon Failed!\r\n", Red}} << QStringList{};
    QTest::newRow("Login failed") << "Login failed.\r\n" << Segments{{"Logon Failed!\r\n", Red}} << QStringList{};
    QTest::newRow("Login failed, nothing more") << "Login failed\r\n" << Segments{{"Logon Failed!\r\n", Red}}
                                                << QStringList{};
    QTest::newRow("login failed in lower case") << "login failed.\r\n" << none << QStringList{};
    QTest::newRow("Login fail") << "Login fail\r\n" << none << QStringList{};
    QTest::newRow("login incorrect in lower case") << "login incorrect.\r\n" << none << QStringList{};
    QTest::newRow("first 14 characters only") << "Login incorrec\r\n" << none << QStringList{};
    QTest::newRow("blank before Login") << " Login incorrect.\r\n" << none << QStringList{};
    // Blank lines and an LF at the start of a line are skipped. A line without CR LF, even one
    // ending in CR, waits and shows nothing.
    QTest::newRow("empty lines show nothing") << "\r\n\r\n1018 INFO \"a\"\r\n\r\n\r\n" << Segments{{"a\r\n", Yellow}}
                                              << QStringList{};
    QTest::newRow("LF starting a line is dropped") << "\n1018 INFO \"a\"\r\n" << Segments{{"a\r\n", Yellow}}
                                                   << QStringList{};
    QTest::newRow("several lines in one block") << "1001 USER bob 0000 [CHAT]\r\n1001 USER amy 0000 [CHAT]\r\n"
                                                << none << QStringList{"bob", "amy"};
    QTest::newRow("a line waits for its end") << "1001 USER bob 0000 [CHAT]\r\n1001 USER amy 0000 [CHAT]"
                                              << none << QStringList{"bob"};
    QTest::newRow("CR without LF waits too") << "1018 INFO \"a\"\r" << none << QStringList{};
}

void tst_Dispatch::receivedLines()
{
    QFETCH(QString, received);
    QFETCH(Segments, log);
    QFETCH(QStringList, users);

    BotFixture f;
    Battlenet::ReceiveData(received);
    QCOMPARE(f.bot->txtChannel->Segments(), log);
    QCOMPARE(names(*f.bot), users);
}

// Feeds the transcript once whole, then split at every position, then one character at a time.
// Each run must leave the same log, user list entries and list header.
void tst_Dispatch::transcriptSplitAnywhere()
{
    BotFixture f;
    auto state = [&] {
        return std::make_tuple(f.bot->txtChannel->Segments(), UserListEntries(*f.bot), f.bot->ChannelUsers->ColumnHeader());
    };
    Battlenet::ReceiveData(Transcript);
    const auto whole = state();
    // Four entries remain: bob's leave removed him, and carol's 1009 line changed her existing
    // entry instead of adding another.
    QCOMPARE(std::get<1>(whole), (QStringList{"bot1 2 ffffff", "alice 6 00ffff", "op 1 ffffff", "carol 1 ffffff"}));
    // The whisper keeps its inner quotes because only the line's final quote is cut.
    QVERIFY(f.bot->txtChannel->Text().contains(QStringLiteral("<From: dave> psst \"bot\"\r\n")));

    // The channel line clears the list, so only the log needs emptying per run.
    for (qsizetype at = 0; at <= Transcript.size(); ++at) {
        f.bot->txtChannel->SetText(QString());
        // At position 0 and at the full size one of the two calls gets empty text, so sending the
        // whole transcript next to an empty call is covered too.
        Battlenet::ReceiveData(Transcript.left(at));
        Battlenet::ReceiveData(Transcript.mid(at));
        if (state() != whole)
            QFAIL(qPrintable(QStringLiteral("differs when split after %1 characters").arg(at)));
    }

    f.bot->txtChannel->SetText(QString());
    // One call per character splits every line end, including each CR LF pair, across calls.
    for (const QChar c : Transcript)
        Battlenet::ReceiveData(QString(c));
    QVERIFY(state() == whole);
}

void tst_Dispatch::resetDropsTheUnfinishedLine()
{
    BotFixture f;
    Battlenet::ReceiveData("1018 INFO \"first\"\r\n1018 INFO \"from the old conn");
    Battlenet::ResetReceive();
    Battlenet::ReceiveData("1018 INFO \"new\"\r\n");
    // The unfinished line from before the reset never reaches the log; the complete line before
    // the reset and the line after it both do.
    QCOMPARE(f.bot->txtChannel->Segments(), (Segments{{"first\r\nnew\r\n", Yellow}}));

    // A connection that ends and starts again inside a handler: the old
    // connection's lines still waiting are dropped, the new one's are handled.
    f.bot->txtChannel->SetText(QString());
    // Runs inside the USER handler while the outer block's INFO line still waits, so the late line
    // is only queued when the reset comes.
    connect(f.bot->ChannelUsersView->model(), &QAbstractItemModel::rowsInserted, this, [&] {
        Battlenet::ReceiveData("1018 INFO \"arrived late\"\r\n");
        Battlenet::ResetReceive();
        Battlenet::ReceiveData("1018 INFO \"next connection\"\r\n");
    });
    Battlenet::ReceiveData("1001 USER bob 0000 [CHAT]\r\n1018 INFO \"old\"\r\n");
    // Both old lines, the outer INFO and the one received inside the handler, are gone; only the
    // line after the reset was handled.
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("next connection\r\n"));
}

void tst_Dispatch::overlongLineIsDispatchedAndDropped()
{
    // Lines are kept up to 64 Ki characters while they wait for their end.
    const qsizetype limit = qsizetype(1) << 16;
    const QString failed = QStringLiteral("Login incorrect");
    // Together the two pieces make exactly 65536 characters without a line end, the most that may
    // wait.
    const QString padding(limit - failed.size(), u'.');
    BotFixture f;

    Battlenet::ReceiveData(failed);
    Battlenet::ReceiveData(padding);
    // At the limit the line still waits, and nothing shows until CR LF arrives.
    QCOMPARE(f.bot->txtChannel->Text(), QString());
    Battlenet::ReceiveData("\r\n");
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("Logon Failed!\r\n"));

    f.bot->txtChannel->SetText(QString());
    // One character past the limit, the waiting line is dispatched as it stands and a notice about
    // the cut follows it in the log.
    Battlenet::ReceiveData("1018 INFO \"a\"\r\n" + failed + padding + u'.');
    const QString cut = QStringLiteral("The server sent over 65536 characters without a line end; the line was cut.\r\n");
    QCOMPARE(f.bot->txtChannel->Text(), "a\r\nLogon Failed!\r\n" + cut);
    // What follows the cut is a line of its own.
    Battlenet::ReceiveData("Login incorrect\r\n1018 INFO \"b\"\r\n");
    QCOMPARE(f.bot->txtChannel->Text(), "a\r\nLogon Failed!\r\n" + cut + "Logon Failed!\r\nb\r\n");
}

void tst_Dispatch::blockArrivingInsideAHandlerWaitsItsTurn()
{
    BotFixture f;
    // A block that arrives while a handler lets events run is only kept: its
    // lines follow the rest of the block before it, in wire order.
    QString logWhenInnerReturned = QStringLiteral("(no inner block)");
    // Fires on each row insert. The count check makes it act only on bob's insert, before amy's
    // join has run.
    connect(f.bot->ChannelUsersView->model(), &QAbstractItemModel::rowsInserted, this, [&] {
        if (f.bot->ChannelUsers->Count() != 1)
            return;
        Battlenet::ReceiveData("ing\"\r\n1018 INFO \"inner\"\r\n1018 INFO \"ope");
        // An empty log here shows the inner call handled nothing itself, not even the join already
        // waiting in the outer block.
        logWhenInnerReturned = f.bot->txtChannel->Text();
    });
    Battlenet::ReceiveData("1001 USER bob 0000 [CHAT]\r\n1002 JOIN amy 0000 [CHAT]\r\n1005 TALK bob 0000 \"nest");
    Battlenet::ReceiveData("n\"\r\n");

    QCOMPARE(logWhenInnerReturned, QString());
    // The inner block's start completed the outer unfinished TALK as nesting, and its own tail
    // joined the next outer read as open.
    QCOMPARE(f.bot->txtChannel->Segments(), (Segments{{"amy has joined the channel.\r\n", Green},
                                                      {"<bob> ", Yellow},
                                                      {"nesting\r\n", White},
                                                      {"inner\r\nopen\r\n", Yellow}}));
    QCOMPARE(names(*f.bot), (QStringList{"bob", "amy"}));
}

void tst_Dispatch::failingHandlerEndsOnlyItsLine()
{
    BotFixture f;
    // Nobody is listed, so the leave fails after writing its line.
    Battlenet::ReceiveData("1003 LEAVE zed 0000\r\n1002 JOIN amy 0000 [CHAT]\r\n1003 LEAVE amy 0000\r\n"
                           "1003 LEAVE amy 0000\r\n1018 INFO \"still here\"\r\n");
    // Each leave writes its line before it fails, and the lines after a failing one in the same
    // block still run.
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("zed has left the channel.\r\n"
                                                       "amy has joined the channel.\r\n"
                                                       "amy has left the channel.\r\n"
                                                       "amy has left the channel.\r\n"
                                                       "still here\r\n"));
    // amy was listed once and removed once, so the second leave finds nobody and the list ends
    // empty.
    QCOMPARE(f.bot->ChannelUsers->Count(), 0);
}

void tst_Dispatch::handlerThrowingLeavesReceptionWorking()
{
    BotFixture f;
    // Only a std::exception is caught per line; anything else passes
    // reception on its way up, and must not leave it shut.
    platform::SetEndProgramHandler([] { throw 42; });
    // alice is a listed user and ! is the trigger, so her !quit line reaches the end-program
    // handler, which throws.
    modCommands::varUsers = QStringList{"alice"};
    Battlenet::strTrigger = "!";
    bool thrown = false;
    try {
        Battlenet::ReceiveData("1005 TALK alice 0000 \"!quit\"\r\n1018 INFO \"after\"\r\n");
    } catch (int) {
        thrown = true;
    }
    QVERIFY(thrown);
    Battlenet::ReceiveData("1018 INFO \"next\"\r\n");
    // The INFO behind the throwing line is not lost: it appears before the next block's line, and
    // reception still handles new data.
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("<alice> !quit\r\nafter\r\nnext\r\n"));
}

// Drives a socket of its own rather than the window's, so it does not depend
// on the window's connection handlers: received data goes straight to
// ReceiveData, as the window's data-arrival handler passes it on.
void tst_Dispatch::gatewayLogonToUserList()
{
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    BotFixture f;
    SocketControl socket;
    connect(&socket, &SocketControl::DataArrival, this, [&] { Battlenet::ReceiveData(socket.GetData()); });
    connect(&socket, &SocketControl::Connected, this, [&] {
        // The logon data and the join request both go out as soon as the socket connects, before
        // the gateway replies.
        socket.SendData(QStringLiteral("\x03\x04" "bot1\r\nsecret\r\n"));
        socket.SendData(QStringLiteral("/join Lobby\r\n"));
    });
    socket.RemoteHost = QStringLiteral("127.0.0.1");
    socket.RemotePort = 6112;
    socket.Connect();
    // Once the gateway has the join line, the whole logon has been sent and its replies can
    // follow.
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));

    QSignalSpy arrival(&socket, &SocketControl::DataArrival);
    // Cuts fall inside a field, inside a multi-byte character and between CR and LF. Each read is
    // awaited before the next is sent.
    const QList<QByteArray> reads{
        "2010 NAME bot1\r\n1007 CHANNEL \"Lobby\"\r\n1001 USER bot1 0000 [CHAT]\r\n1001 US",
        "ER alice 0010 [STAR]\r\n1001 USER carol 0002 [W2BN]\r\n1005 TALK alice 0010 \"caf\xc3",
        "\xa9 time\"\r",
        "\n1002 JOIN dave 0001 [JSTR]\r\n1009 USER carol 0000\r\n",
    };
    for (const QByteArray &read : reads) {
        gateway.send(read);
        QVERIFY(arrival.wait());
    }

    // QTRY because handling may finish after the last arrival signal; carol's 1009 line changed
    // her entry and dave's join added one.
    QTRY_COMPARE(UserListEntries(*f.bot), (QStringList{"bot1 2 ffffff", "alice 6 00ffff", "carol 1 ffffff", "dave 15 ffffff"}));
    QCOMPARE(f.bot->txtChannel->Segments(), (Segments{{"Logged on as: bot1\r\n" + KeepingNothing, Blue},
                                                      {"Joined Channel: Lobby\r\n", Green},
                                                      {"<alice> ", Yellow},
                                                      {"caf\u00e9 time\r\n", White},
                                                      {"dave has joined the channel.\r\n", Green}}));
    QCOMPARE(f.bot->Caption(), QStringLiteral(".: - VaNTaRiS`CHaT - bot1 - :."));
    QCOMPARE(f.bot->ChannelNameCaption(), QStringLiteral("Lobby"));
    QCOMPARE(Battlenet::strChannel, QStringLiteral("Lobby"));
}

// The logon is sent as one read, as three reads each awaited, or behind the slow reload, including
// reads cut inside the channel keyword and inside the home channel's lines.
void tst_Dispatch::logonHandledInWireOrder_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<bool>("duringReload");
    const QByteArray all = NameLine + FirstChannel + HomeChannel;
    const QList<QByteArray> several{NameLine, FirstChannel, HomeChannel};
    // mid(9) skips the nine characters already sent in the first read, so the three pieces join
    // back into the same bytes.
    const QList<QByteArray> cutAnywhere{NameLine + "1007 CHAN", FirstChannel.mid(9) + HomeChannel.left(30),
                                        HomeChannel.mid(30)};
    QTest::newRow("one read") << QList<QByteArray>{all} << false;
    QTest::newRow("several reads") << several << false;
    QTest::newRow("reads during the reload") << several << true;
    QTest::newRow("lines cut across reads during the reload") << cutAnywhere << true;
}

void tst_Dispatch::logonHandledInWireOrder()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(bool, duringReload);
    SlowReloadBot f;
    frmBot &w = *f.bot;
    ScriptedGateway &gateway = f.gateway;
    QVERIFY(f.dial());
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    // sendHardBehind requires the bot's own socket to report connected first.
    QTRY_COMPARE(w.Winsock->State(), int(SocketControl::sckConnected));

    // Reads taken while the name line's reload still runs find no
    // "Logged on as" in the log yet.
    int arrivals = 0;
    int arrivalsDuringReload = 0;
    connect(w.Winsock, &SocketControl::DataArrival, this, [&] {
        ++arrivals;
        if (!w.txtChannel->Text().contains("Logged on as"))
            ++arrivalsDuringReload;
    });
    if (duringReload) {
        QVERIFY(sendHardBehind(gateway, *w.Winsock, reads));
    } else {
        for (qsizetype i = 0; i < reads.size(); ++i) {
            gateway.send(reads[i]);
            QTRY_COMPARE(arrivals, i + 1);
        }
    }

    QTRY_VERIFY(w.txtChannel->Text().contains("Joined Channel: Lobby"));
    QCOMPARE(arrivals, reads.size());
    // Behind the reload, every read but the first arrives before the name line's log entry, which
    // shows each landed inside that handling; sent one by one, none do.
    QCOMPARE(arrivalsDuringReload, duringReload ? reads.size() - 1 : 0);
    // Both channel lines are logged in order, and the list holds only the home channel's users, so
    // the second channel line replaced the first channel's list.
    QCOMPARE(w.txtChannel->Segments(), (Segments{{"Connected To Battle.net\r\n", Green},
                                                 {"Logged on as: bot1\r\n" + KeepingNothing, Blue},
                                                 {"Joined Channel: Chat\r\nJoined Channel: Lobby\r\n", Green}}));
    QCOMPARE(UserListEntries(w), (QStringList{"bot1 2 00ffff", "alice 6 00ffff", "bob 10 ffffff"}));
    QCOMPARE(w.ChannelUsers->ColumnHeader(), QStringLiteral("Lobby"));
    QCOMPARE(w.ChannelName->text(), QStringLiteral("Lobby"));
    QCOMPARE(w.Caption(), QStringLiteral(".: - VaNTaRiS`CHaT - bot1 - :."));
    QCOMPARE(Battlenet::strChannel, QStringLiteral("Lobby"));
    // A listed member99 shows the reload read the file to its end even though reads arrived during
    // it.
    QVERIFY(modCommands::IsListedUser("member99"));
}

// Twenty logons each send an !add right behind the name line so it lands during the reload. Every
// name must remain in the file and in the database at the end.
void tst_Dispatch::addRightBehindTheNameLineIsKept()
{
    SlowReloadBot f;
    frmBot &w = *f.bot;
    ScriptedGateway &gateway = f.gateway;
    QVERIFY(f.dial());

    QByteArrayList added;
    for (int logon = 1; logon <= 20; ++logon) {
        // The loop relies on the bot dialling again after closeClient; the connection count tells
        // which logon this is.
        QTRY_COMPARE(gateway.connections(), logon);
        QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
        QTRY_COMPARE(w.Winsock->State(), int(SocketControl::sckConnected));
        const QByteArray name = "new" + QByteArray::number(logon);
        QVERIFY(sendHardBehind(gateway, *w.Winsock, {NameLine, "1005 TALK alice 0000 \"!add " + name + "\"\r\n"}));
        // The reply about the added name comes back through the gateway, which shows the command
        // ran.
        QVERIFY(gateway.waitForReceived("Added " + name + " to the database.\r\n"));
        // The file must end with the new name before the connection is closed.
        QTRY_VERIFY(f.readFile("Users.txt").endsWith("\r\n" + name + "\r\n"));
        added << name;
        gateway.closeClient();
    }

    // Checked again after all the logons, since any later reload could have rewritten the file
    // without earlier names.
    const QByteArray file = f.readFile("Users.txt");
    for (const QByteArray &name : added) {
        QVERIFY2(file.contains("\r\n" + name + "\r\n"), name.constData());
        QVERIFY2(modCommands::IsListedUser(QString::fromLatin1(name)), name.constData());
    }
}

QTEST_MAIN(tst_Dispatch)
#include "tst_dispatch.moc"
