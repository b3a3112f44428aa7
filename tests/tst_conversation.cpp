// The bot as the channel's host: greetings, the information commands, the
// seen store and its file, commands by whisper, and the idle line. The clock
// stands still wherever a text depends on it, and moves when the test says.
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/conversation/Clock.h"
#include "modules/conversation/Conversation.h"
#include "modules/conversation/Greetings.h"
#include "modules/conversation/InfoCommands.h"
#include "modules/conversation/SeenFile.h"
#include "modules/conversation/SeenStore.h"
#include "modules/conversation/Uptime.h"
#include "modules/modCommands.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// Sunday noon, an hour ahead of UTC.
const QDateTime T0(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::OffsetFromUTC, 3600);
// The idle line expected whenever no own message applies, including when IdleMessage is set but
// empty; the idleLine rows compare the wire against it.
const QByteArray DefaultIdle = "/me +*+ VaNTaRiS`CHaT v1.00 +*+ By: QoRRiN +*+\r\n";
// Help's two lines: each stops before the word that would take it past what
// one talk line holds, so neither reaches the channel in pieces.
const QByteArray AllWords = "Commands: say, ban, kick, quit, rejoin, recon, add, remove, join, access, whoami, banadd, bandel, safeadd, "
                            "safedel, unban, phraseadd, phrasedel, lockdown, help\r\nver, uptime, time, seen, banlist, safelist, "
                            "phrases, levels, bans, stats, top";
// Whispered, "/w bob " shares each line.
const QByteArray WhisperedWords = "/w bob Commands: say, ban, kick, quit, rejoin, recon, add, remove, join, access, whoami, "
                                  "banadd, bandel, safeadd, safedel, unban, phraseadd, phrasedel, lockdown\r\n"
                                  "/w bob help, ver, uptime, time, seen, banlist, safelist, phrases, levels, bans, stats, top";

// Each helper builds one server line in the numeric form the gateway sends, ending in CR LF so
// several can be joined into a single send: 1002 for a join, 1001 for a user listed on entering a
// channel, 1003 for a leave, 1005 for talk and 1004 for a whisper.
QByteArray join(const QByteArray &name) { return "1002 JOIN " + name + " 0000 [CHAT]\r\n"; }
QByteArray listed(const QByteArray &name) { return "1001 USER " + name + " 0000 [CHAT]\r\n"; }
QByteArray leave(const QByteArray &name) { return "1003 LEAVE " + name + " 0000\r\n"; }
QByteArray talk(const QByteArray &name, const QByteArray &text) { return "1005 TALK " + name + " 0000 \"" + text + "\"\r\n"; }
QByteArray whisper(const QByteArray &name, const QByteArray &text) { return "1004 WHISPER " + name + " 0000 \"" + text + "\"\r\n"; }

// True only when no read or write bit is set for group or others; execute bits are not looked at.
// For example, ReadOwner | WriteOwner | ReadOther masks down to ReadOther, which is not empty, so
// the result is false.
bool ownerOnly(const QString &path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    return (QFile::permissions(path) & others) == QFile::Permissions();
}

// Moves the test clock on from wherever it stands, not from T0, so calls add up: advance(59) then
// advance(1) leaves it a minute past where it was.
void advance(qint64 seconds)
{
    Clock::Set(Clock::Now().addSecs(seconds));
}

// The bot logged on as bot1 in Lobby, prefix "!", alice and bob listed, its
// anti-idle timer ticked by hand, its clock standing at T0 since the start.
struct HostBot : BotFixture
{
    // The order matters: the timer is stopped so only tick() drives idle lines and timed saves,
    // and the clock is set before MarkProgramStart so the program's start is T0, which every
    // uptime and span answer counts from.
    HostBot()
    {
        bot->AntiIdle->stop();
        Clock::Set(T0);
        Clock::MarkProgramStart();
        // Kept so that logOn reports failure at once rather than waiting on a gateway that is not
        // there.
        listening = gateway.listen();
    }

    // options: lines after "[Options]", where more sections may begin.
    bool logOn(const QByteArray &options = {})
    {
        if (!listening)
            return false;
        // The fixture's config is written first and [Options] is appended after it, so the options
        // text lands inside that section unless it opens a new one such as [Greet].
        writeConfig();
        // Every answer must leave at once; pacing has tests of its own.
        writeFile("Config.ini", readFile("Config.ini") + "[Options]\r\nPaceUnits=0\r\n" + options);
        writeFile("Users.txt", "alice\r\nbob\r\n");
        // The bot only sends "/join Lobby" once it is logged on, so seeing it is the sign that the
        // connection is up.
        bot->mnuConnect->trigger();
        if (!gateway.waitForReceived("/join Lobby\r\n"))
            return false;
        // These lines tell the bot its name and channel, which greetings and answers use; clearing
        // afterwards keeps the /join and anything sent on entering out of the first sent().
        const bool in = serve("2010 NAME bot1\r\n1007 CHANNEL \"Lobby\"\r\n");
        gateway.clearReceived();
        return in;
    }

    // Sends server lines and waits until the bot has handled all of them.
    bool serve(const QByteArray &lines)
    {
        // The counter makes each mark unique, so a mark left in the channel text by an earlier
        // call cannot end this wait. The INFO line goes after the given lines and the bot handles
        // lines in order, so once the mark shows in txtChannel every earlier line has been
        // handled; qWaitFor returns false if it does not show within its timeout.
        const QByteArray mark = "handled " + QByteArray::number(++served);
        gateway.send(lines + "1018 INFO \"" + mark + "\"\r\n");
        return QTest::qWaitFor([&] { return bot->txtChannel->Text().contains(QString::fromUtf8(mark)); });
    }

    // Everything sent since the last call: a marker line closes it, so that
    // nothing sent is never mistaken for something still on its way.
    QByteArray sent()
    {
        // The marker goes through the same send path as the bot's answers, so it reaches the
        // gateway after anything sent before it. If it never arrives, the returned text fails any
        // comparison while still showing what did arrive.
        Battlenet2::SendLine("/marker");
        if (!gateway.waitForReceived("/marker\r\n"))
            return "(marker never arrived) " + gateway.received();
        QByteArray bytes = gateway.received();
        // The marker is the last thing received, so only its own bytes are cut from the end.
        bytes.chop(int(qstrlen("/marker\r\n")));
        gateway.clearReceived();
        return bytes;
    }

    // Calls the timer handler directly without moving the clock; the idle tests count these calls,
    // not clock time, to reach the line's due point.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            bot->AntiIdle_Timer();
    }

    ScriptedGateway gateway;
    bool listening = false;
    // Counts serve() calls so that each mark differs from every earlier one.
    int served = 0;
};

} // namespace

class tst_Conversation : public QObject
{
    Q_OBJECT
private slots:
    void greetings_data();
    void greetings();
    void greetingPlaceholders_data();
    void greetingPlaceholders();
    void greetingOncePerMinuteForEachName();
    void noGreetingForUserBannedOnEntry();
    void informationCommands_data();
    void informationCommands();
    void spans_data();
    void spans();
    void timeOfDay_data();
    void timeOfDay();
    void longHelpComesInShortLines();
    void seen_data();
    void seen();
    void seenKeptAcrossARestart_data();
    void seenKeptAcrossARestart();
    void seenFromADamagedFile_data();
    void seenFromADamagedFile();
    void seenFromAFileNotRead_data();
    void seenFromAFileNotRead();
    void seenKeepsTheNewestNames();
    void seenWrittenAtMostOnceAMinute();
    void whisperedCommands_data();
    void whisperedCommands();
    void idleLine_data();
    void idleLine();
};

// "%%" in the message comes out as a single "%". A listed user is one already in the channel when
// the bot entered and gets no greeting. The bot's own name is matched in any case. Two joins in
// one send are each greeted, in order.
void tst_Conversation::greetings_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("wire");

    // The greeting text is configured under [Greet] and expands %user, %channel and %bot.
    const QByteArray hello = "[Greet]\r\nMessage=Hi %user, welcome to %channel! I am %bot, 100%% yours.\r\n";
    QTest::newRow("said in the channel") << hello << join("carol") << QByteArray("Hi carol, welcome to Lobby! I am bot1, 100% yours.\r\n");
    QTest::newRow("whispered") << QByteArray("[Greet]\r\nMessage=Hello %user\r\nWhisper=1\r\n") << join("carol")
                               << QByteArray("/w carol Hello carol\r\n");
    QTest::newRow("no [Greet]: nobody greeted") << QByteArray() << join("carol") << QByteArray();
    QTest::newRow("empty message: nobody greeted") << QByteArray("[Greet]\r\nMessage=\r\nWhisper=1\r\n") << join("carol") << QByteArray();
    QTest::newRow("not the users listed on entry") << hello << listed("carol") + listed("dave") << QByteArray();
    QTest::newRow("not the bot itself, in any case") << hello << join("BOT1") << QByteArray();
    QTest::newRow("each joining name once") << QByteArray("[Greet]\r\nMessage=Hi %user\r\n") << join("carol") + join("dave")
                                             << QByteArray("Hi carol\r\nHi dave\r\n");
}

void tst_Conversation::greetings()
{
    QFETCH(QByteArray, options);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, wire);
    HostBot f;
    QVERIFY(f.logOn(options));
    // The expected greeting is compared against everything sent after the join line has been
    // handled.
    QVERIFY(f.serve(server));
    QCOMPARE(f.sent(), wire);
}

// Expansion is done in a single pass: a user named "%bot" stays as written, and "%%user" gives a
// literal "%user". A percent sign not followed by a known name is kept as is, and the text is cut
// at the first CR or LF.
void tst_Conversation::greetingPlaceholders_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("greeting");

    QTest::newRow("every placeholder") << "%bot greets %user in %channel" << "carol" << "bot1 greets carol in Lobby";
    QTest::newRow("%% before a placeholder's name") << "%%user is %user" << "carol" << "%user is carol";
    QTest::newRow("a name is not read again") << "Hi %user" << "%bot" << "Hi %bot";
    QTest::newRow("other percent signs kept") << "50% %x %" << "carol" << "50% %x %";
    QTest::newRow("a CR ends it") << "Hi %user\rsecond line" << "carol" << "Hi carol";
    QTest::newRow("an LF ends it") << "Hi\n%user" << "carol" << "Hi";
}

void tst_Conversation::greetingPlaceholders()
{
    QFETCH(QString, message);
    QFETCH(QString, user);
    QFETCH(QString, greeting);
    // Called directly with a fixed channel and bot name, so no bot or gateway is involved.
    QCOMPARE(Greetings::Expand(message, user, "Lobby", "bot1"), greeting);
}

// A user who rejoins in a loop gets one greeting a minute; others are
// greeted all the while.
void tst_Conversation::greetingOncePerMinuteForEachName()
{
    // The trace: carol joins at T0 and is greeted. At T0+59 s "Carol" joins, but the minute is
    // counted per name regardless of case, so she is not greeted; dave, a different name, is. At
    // T0+60 s carol is greeted again. The first sent() covers both serves.
    HostBot f;
    QVERIFY(f.logOn("[Greet]\r\nMessage=Hi %user\r\n"));
    QVERIFY(f.serve(join("carol") + leave("carol")));
    advance(59);
    QVERIFY(f.serve(join("Carol") + leave("Carol") + join("dave")));
    QCOMPARE(f.sent(), QByteArray("Hi carol\r\nHi dave\r\n"));
    advance(1);
    QVERIFY(f.serve(join("carol")));
    QCOMPARE(f.sent(), QByteArray("Hi carol\r\n"));
}

void tst_Conversation::noGreetingForUserBannedOnEntry()
{
    HostBot f;
    QVERIFY(f.logOn("[Greet]\r\nMessage=Hi %user\r\n"));
    // With the second argument true no greeting goes out. The call with false right after, at the
    // same clock time, still greets carol, so the first call did not start her minute.
    Conversation::OnJoin("carol", true);
    QCOMPARE(f.sent(), QByteArray());
    // Being sent away did not count as a greeting.
    Conversation::OnJoin("carol", false);
    QCOMPARE(f.sent(), QByteArray("Hi carol\r\n"));
}

// The clock stands at T0+1 d 2 h 3 min 4 s. Uptime counts from T0 and drops the seconds; connected
// counts from logon at T0+1 h, giving 1 day, 1 hour, 3 minutes. Time is that moment in T0's +01:00
// offset, 14:03:04 on the next day. "!time please" gets no answer because time must be the whole
// text. "!seen " gets the usage line. carol is not in Users.txt, so she is not answered.
void tst_Conversation::informationCommands_data()
{
    QTest::addColumn<QByteArray>("speaker");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("ver") << QByteArray("alice") << QByteArray("!ver") << QByteArray("VaNTaRiS`CHaT v1.00\r\n");
    QTest::newRow("ver, upper case") << QByteArray("bob") << QByteArray("!VER") << QByteArray("VaNTaRiS`CHaT v1.00\r\n");
    QTest::newRow("uptime") << QByteArray("alice") << QByteArray("!uptime")
                            << QByteArray("Up 1 day, 2 hours, 3 minutes; connected 1 day, 1 hour, 3 minutes.\r\n");
    QTest::newRow("time") << QByteArray("alice") << QByteArray("!time") << QByteArray("14:03:04 on 2026-03-02 (UTC+01:00)\r\n");
    QTest::newRow("help lists the words in the table's order") << QByteArray("alice") << QByteArray("!help") << AllWords + "\r\n";
    QTest::newRow("a whole-text word with more after it") << QByteArray("alice") << QByteArray("!time please") << QByteArray();
    QTest::newRow("seen without a name") << QByteArray("alice") << QByteArray("!seen ") << QByteArray("Usage: !seen NAME\r\n");
    QTest::newRow("unlisted speaker, no answer") << QByteArray("carol") << QByteArray("!help") << QByteArray();
    QTest::newRow("unlisted speaker, no uptime") << QByteArray("carol") << QByteArray("!uptime") << QByteArray();
}

// Started at T0, logged on an hour later, asked a day, two hours, three
// minutes and four seconds after the start.
void tst_Conversation::informationCommands()
{
    QFETCH(QByteArray, speaker);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, wire);
    HostBot f;
    advance(3600);
    QVERIFY(f.logOn());
    // Set from T0 rather than advanced, so the hour before logon counts toward uptime but not
    // toward connected.
    Clock::Set(T0.addSecs(86400 + 2 * 3600 + 3 * 60 + 4));
    QVERIFY(f.serve(talk(speaker, text)));
    QCOMPARE(f.sent(), wire);
}

void tst_Conversation::spans_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");

    // Whole minutes are kept and the remaining seconds dropped. The singular is used for 1. Once
    // hours appear, minutes always follow, and once days appear, hours and minutes both follow.
    // Days are the largest unit: 365 × 86400 + 59 seconds gives 365 days with the 59 seconds
    // dropped.
    QTest::newRow("nothing yet") << qint64(0) << "0 minutes";
    QTest::newRow("under a minute") << qint64(59) << "0 minutes";
    QTest::newRow("one minute") << qint64(60) << "1 minute";
    QTest::newRow("under an hour") << qint64(3599) << "59 minutes";
    QTest::newRow("an hour: minutes follow") << qint64(3600) << "1 hour, 0 minutes";
    QTest::newRow("a day: hours and minutes follow") << qint64(86400) << "1 day, 0 hours, 0 minutes";
    QTest::newRow("days, hours, a minute") << qint64(2 * 86400 + 3 * 3600 + 61) << "2 days, 3 hours, 1 minute";
    QTest::newRow("a year") << qint64(365 * 86400 + 59) << "365 days, 0 hours, 0 minutes";
}

void tst_Conversation::spans()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(Uptime::Span(seconds), text);
}

// The time is shown in the moment's own offset, not the machine's. -(9 × 3600 + 1800) = -34200 s
// is shown as UTC-09:30, and 5 × 3600 + 2700 = 20700 s as UTC+05:45.
void tst_Conversation::timeOfDay_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");

    QTest::newRow("ahead of UTC") << T0 << "12:00:00 on 2026-03-01 (UTC+01:00)";
    QTest::newRow("UTC itself") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC) << "23:59:59 on 2026-12-31 (UTC+00:00)";
    QTest::newRow("behind, by a half hour") << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, -(9 * 3600 + 1800))
                                            << "03:04:05 on 2026-01-02 (UTC-09:30)";
    QTest::newRow("ahead, by 45 minutes") << QDateTime(QDate(2026, 7, 8), QTime(9, 0, 0), Qt::OffsetFromUTC, 5 * 3600 + 2700)
                                          << "09:00:00 on 2026-07-08 (UTC+05:45)";
}

void tst_Conversation::timeOfDay()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    QCOMPARE(InfoCommands::TimeText(moment), text);
}

// Sixty zero-padded words force more than one line. Joining the lines with ", " and removing the
// leading "Commands: " gives back the list exactly. This shows that only the first line carries
// "Commands: ", that no line ends in a comma, and that no word is lost, repeated or split between
// lines.
void tst_Conversation::longHelpComesInShortLines()
{
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));
    const QStringList lines = InfoCommands::HelpLines(words);
    QVERIFY(lines.size() > 1);
    QVERIFY(lines.first().startsWith("Commands: word00, word01"));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= InfoCommands::MaxHelpLine, qPrintable(line));
    QString all = lines.join(", ");
    all.remove(0, qstrlen("Commands: "));
    QCOMPARE(all.split(", "), words);
}

// Events happen at T0 or an hour later, and the question is asked at T0+1 h plus 1 d 1 h 3 min 59
// s, so anything last seen at T0+1 h is "1 day, 1 hour, 3 minutes" ago. The lookup ignores case
// and any words after the name, while the answer uses the case recorded. A user listed in Lobby
// counts as seen when the bot moves to another channel; whispers are not recorded.
void tst_Conversation::seen_data()
{
    QTest::addColumn<QByteArray>("atStart");
    QTest::addColumn<QByteArray>("anHourLater");
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray ago = " was last seen 1 day, 1 hour, 3 minutes ago in Lobby.\r\n";
    QTest::newRow("here now, own case") << listed("Carol") << QByteArray() << QByteArray("carol") << QByteArray("Carol is here now.\r\n");
    QTest::newRow("left") << join("dave") << leave("dave") << QByteArray("dave") << "dave" + ago;
    QTest::newRow("left, asked in another case") << join("Dave") << leave("Dave") << QByteArray("DAVE please") << "Dave" + ago;
    QTest::newRow("talked") << QByteArray() << talk("erin", "hi") << QByteArray("erin") << "erin" + ago;
    QTest::newRow("emoted") << QByteArray() << QByteArray("1023 EMOTE frank 0000 \"waves\"\r\n") << QByteArray("frank") << "frank" + ago;
    QTest::newRow("listed in a channel the bot left") << listed("gina") << QByteArray("1007 CHANNEL \"Back Room\"\r\n")
                                                      << QByteArray("gina") << "gina" + ago;
    QTest::newRow("whispers are not seen") << QByteArray() << whisper("hugo", "psst") << QByteArray("hugo")
                                           << QByteArray("I have not seen hugo.\r\n");
    QTest::newRow("never") << QByteArray() << QByteArray() << QByteArray("nobody") << QByteArray("I have not seen nobody.\r\n");
}

void tst_Conversation::seen()
{
    QFETCH(QByteArray, atStart);
    QFETCH(QByteArray, anHourLater);
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, answer);
    HostBot f;
    QVERIFY(f.logOn());
    // An empty row still sends the INFO mark, so serve() works with no lines.
    QVERIFY(f.serve(atStart));
    advance(3600);
    QVERIFY(f.serve(anHourLater));
    advance(86400 + 3600 + 3 * 60 + 59);
    QVERIFY(f.serve(talk("alice", "!seen " + question)));
    QCOMPARE(f.sent(), answer);
}

void tst_Conversation::seenKeptAcrossARestart_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("File > Exit") << 0;
    QTest::newRow("the quit command") << 1;
    QTest::newRow("the window closed") << 2;
}

// Whichever way the program ends, what it saw is in Seen.txt, for nobody
// but its owner, and the next run answers from it.
void tst_Conversation::seenKeptAcrossARestart()
{
    // Each way of ending must run the end of program exactly once, and by then Seen.txt holds a
    // time, a tab, dave, a tab and Lobby.
    QFETCH(int, way);
    HostBot f;
    QVERIFY(f.logOn());
    QVERIFY(f.serve(join("dave") + leave("dave")));
    if (way == 0)
        f.bot->mnuExit_Click();
    else if (way == 1)
        QVERIFY(f.serve(talk("alice", "!quit")));
    else
        f.bot->close();
    QCOMPARE(f.endProgramCalls, 1);
    QVERIFY(f.readFile("Seen.txt").contains("\tdave\tLobby\n"));
    QVERIFY(ownerOnly(f.path("Seen.txt")));

    // The next run: a new window, every module as at start.
    f.bot.reset();
    ResetModuleState();
    f.bot = std::make_unique<frmBot>();
    f.bot->AntiIdle->stop();
    Clock::Set(T0.addSecs(2 * 3600));
    QVERIFY(f.logOn());
    QVERIFY(f.serve(talk("alice", "!seen dave")));
    QCOMPARE(f.sent(), QByteArray("dave was last seen 2 hours, 0 minutes ago in Lobby.\r\n"));
}

void tst_Conversation::seenFromADamagedFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("answer");

    // The file keeps times as milliseconds since the epoch; this is T0 minus an hour, which makes
    // dave's answer "1 hour, 0 minutes".
    const QByteArray anHourAgo = QByteArray::number(T0.addSecs(-3600).toMSecsSinceEpoch());
    const QByteArray seenDave = "dave was last seen 1 hour, 0 minutes ago in Lobby.\r\n";
    // The rows test rejected lines: one with a NUL and stray bytes, one with empty fields, one
    // with a negative time and one with a time that is not a number. None of them count, so dave
    // is not seen. A last line without its newline is dropped while the CR LF line before it is
    // kept.
    QTest::newRow("garbage") << QByteArray("\0", 1) + "\xff\xfe\t\t\n\tdave\t\n-5\tdave\tLobby\nxyz\tdave\tLobby\n"
                             << QByteArray("I have not seen dave.\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray("I have not seen dave.\r\n");
    QTest::newRow("a torn last line, the lines before kept") << anHourAgo + "\tdave\tLobby\r\n" + anHourAgo + "\tcar"
                                                             << seenDave;
    QTest::newRow("good lines among bad ones") << "junk\n" + anHourAgo + "\tdave\tLobby\n\x01\x02\n" << seenDave;
}

// A damaged file answers what it can and is written whole and clean again,
// for its owner only however it was readable before.
void tst_Conversation::seenFromADamagedFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, answer);
    HostBot f;
    f.writeFile("Seen.txt", file);
    // Others are given read access first, so the owner-only check after exit shows that saving
    // takes that access away.
    QVERIFY(QFile::setPermissions(f.path("Seen.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QVERIFY(f.logOn());
    QVERIFY(f.serve(talk("alice", "!seen dave")));
    QCOMPARE(f.sent(), answer);

    f.bot->mnuExit_Click();
    QVERIFY(ownerOnly(f.path("Seen.txt")));
    // The written file ends with "\n", so the last piece of the split is empty. Every other line
    // must be digits, a tab, a name that is not empty, a tab and a channel that may be empty.
    const QList<QByteArray> lines = f.readFile("Seen.txt").split('\n');
    QCOMPARE(lines.last(), QByteArray());
    const QRegularExpression line(QStringLiteral("^\\d+\t[^\t]+\t[^\t]*$"));
    for (const QByteArray &text : lines.mid(0, lines.size() - 1))
        QVERIFY2(line.match(QString::fromUtf8(text)).hasMatch(), text.constData());
}

void tst_Conversation::seenFromAFileNotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a pipe") << "pipe" << "not a plain file";
    QTest::newRow("a folder") << "folder" << "not a plain file";
    // The large row writes one byte more than SeenFile::MaxFileBytes.
    QTest::newRow("too large") << "large" << "larger than 8388608 bytes";
}

// A Seen.txt the bot cannot take is told once in red and never written
// over; the bot runs on with nobody seen.
void tst_Conversation::seenFromAFileNotRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    HostBot f;
    const QString path = f.path("Seen.txt");
    if (kind == "pipe")
        QCOMPARE(QProcess::execute("mkfifo", {path}), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    else
        f.writeFile("Seen.txt", QByteArray(SeenFile::MaxFileBytes + 1, 'x'));
    QVERIFY(f.logOn());
    // A join, a question and a leave give the store changes to save and several chances to repeat
    // the message; the message still appears exactly once.
    QVERIFY(f.serve(join("dave") + talk("alice", "!seen carol") + leave("dave")));
    QCOMPARE(f.sent(), QByteArray("I have not seen carol.\r\n"));
    const QString told = "Could not read Seen.txt: " + reason + "; it is kept as it is, not saved over";
    QCOMPARE(f.bot->txtChannel->Text().count(told), 1);
    f.bot->mnuExit_Click();
    const QFileInfo after(path);
    // After exit, the pipe and the folder have not been replaced by a plain file, and the large
    // file keeps its size, so nothing was written over them.
    QCOMPARE(after.isFile(), kind == "large");
    if (kind == "large")
        QCOMPARE(after.size(), SeenFile::MaxFileBytes + 1);
}

// Past 10,000 names the one seen longest ago goes, in memory and in the file.
void tst_Conversation::seenKeepsTheNewestNames()
{
    // Names are recorded a second apart, so user0 is the oldest and user9999 the newest. Recording
    // USER0 again makes it the newest and stores the new case. Adding newcomer then pushes out
    // user1, and the count stays at MaxNames.
    HostBot f;
    for (int i = 0; i < SeenStore::MaxNames; ++i) {
        SeenStore::Record(QStringLiteral("user%1").arg(i), "Lobby");
        advance(1);
    }
    SeenStore::Record("USER0", "Lobby"); // seen again: now the newest
    SeenStore::Record("newcomer", "Lobby");
    QCOMPARE(SeenStore::Count(), SeenStore::MaxNames);
    QVERIFY(!SeenStore::Find("user1"));
    QCOMPARE(SeenStore::Find("user0")->name, QStringLiteral("USER0"));
    QVERIFY(SeenStore::Find("user2"));

    SeenStore::Save();
    // After saving and resetting, the same set is there, so the file kept the times as well as the
    // names. The next new name, latecomer, drops user2, now the oldest left.
    SeenStore::Reset();
    QCOMPARE(SeenStore::Count(), SeenStore::MaxNames);
    QVERIFY(!SeenStore::Find("user1"));
    QVERIFY(SeenStore::Find("newcomer"));
    SeenStore::Record("latecomer", "Lobby");
    QVERIFY(!SeenStore::Find("user2"));
}

// Changes reach the file a minute after it was read, then at most once a
// minute, and what is left when the program ends.
void tst_Conversation::seenWrittenAtMostOnceAMinute()
{
    // The trace, in seconds after logon: dave joins at 0. A tick at 59 writes nothing, and one at
    // 60 writes the file. erin joins at 119, and her tick waits until 120, a minute after the last
    // write. frank joins at 121; his tick writes nothing, and only the exit writes him.
    HostBot f;
    QVERIFY(f.logOn());
    QVERIFY(f.serve(join("dave")));
    advance(59);
    f.tick();
    QVERIFY(!QFile::exists(f.path("Seen.txt")));
    advance(1);
    f.tick();
    QVERIFY(f.readFile("Seen.txt").contains("\tdave\t"));
    advance(59);
    QVERIFY(f.serve(join("erin")));
    f.tick();
    QVERIFY(!f.readFile("Seen.txt").contains("\terin\t"));
    advance(1);
    f.tick();
    QVERIFY(f.readFile("Seen.txt").contains("\terin\t"));
    advance(1);
    QVERIFY(f.serve(join("frank")));
    f.tick();
    QVERIFY(!f.readFile("Seen.txt").contains("\tfrank\t"));
    f.bot->mnuExit_Click();
    QVERIFY(f.readFile("Seen.txt").contains("\tfrank\t"));
}

// With WhisperCommands=1, answers to a whispered command go back as "/w NAME", while say, kick and
// ban still act in the channel. A talk command handled right after is answered in the channel, so
// the whisper does not carry over. Only listed users are heard, the prefix is required, and the
// option is off by default and with 0. Help's first line breaks earlier here because "/w bob "
// takes room.
void tst_Conversation::whisperedCommands_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("wire");

    const QByteArray on = "WhisperCommands=1\r\n";
    QTest::newRow("seen") << on << listed("carol") + whisper("alice", "!seen carol") << QByteArray("/w alice carol is here now.\r\n");
    QTest::newRow("help") << on << whisper("bob", "!help") << WhisperedWords + "\r\n";
    QTest::newRow("add") << on << whisper("alice", "!add dave") << QByteArray("/w alice Added dave to the database.\r\n");
    QTest::newRow("remove, not listed") << on << whisper("alice", "!remove dave")
                                        << QByteArray("/w alice Error: That user was not found in the database.\r\n");
    QTest::newRow("say stays public") << on << whisper("alice", "!say hi all") << QByteArray("hi all\r\n");
    QTest::newRow("kick acts in the channel") << on << whisper("alice", "!kick carol") << QByteArray("/kick carol\r\n");
    QTest::newRow("ban acts in the channel") << on << whisper("alice", "!ban carol") << QByteArray("/ban carol\r\n");
    QTest::newRow("a talk command after it answers in the channel")
        << on << whisper("alice", "!ver") + talk("bob", "!ver") << QByteArray("/w alice VaNTaRiS`CHaT v1.00\r\nVaNTaRiS`CHaT v1.00\r\n");
    QTest::newRow("a stranger's whisper is no command") << on << whisper("carol", "!ver") << QByteArray();
    QTest::newRow("a whisper without the prefix") << on << whisper("alice", "ver") << QByteArray();
    QTest::newRow("off by default") << QByteArray() << whisper("alice", "!ver") << QByteArray();
    QTest::newRow("off with 0") << QByteArray("WhisperCommands=0\r\n") << whisper("alice", "!say hi") << QByteArray();
}

void tst_Conversation::whisperedCommands()
{
    QFETCH(QByteArray, options);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, wire);
    HostBot f;
    QVERIFY(f.logOn(options));
    QVERIFY(f.serve(server));
    // Everything answered to the whispers, and to the talk line in the mixed row, is compared at
    // once.
    QCOMPARE(f.sent(), wire);
}

// due is the number of tick() calls before the line is sent, and 0 means never. Logon is at T0+3 h
// and the line comes 7 minutes later, so %uptime gives 3 h 7 min up and 7 min connected. An
// IdleSeconds below 30 is raised to 30, a value that is not a number gives 120, and an empty
// message falls back to the default line.
void tst_Conversation::idleLine_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<int>("due");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("the emote every 120 s") << QByteArray() << 120 << DefaultIdle;
    QTest::newRow("own message and period") << QByteArray("IdleMessage=/me is still here\r\nIdleSeconds=45\r\n") << 45
                                            << QByteArray("/me is still here\r\n");
    QTest::newRow("uptime in it") << QByteArray("IdleMessage=Still here. %uptime\r\n") << 120
                                  << QByteArray("Still here. Up 3 hours, 7 minutes; connected 7 minutes.\r\n");
    QTest::newRow("below 30 counts as 30") << QByteArray("IdleSeconds=5\r\n") << 30 << DefaultIdle;
    QTest::newRow("not a number: 120") << QByteArray("IdleSeconds=soon\r\n") << 120 << DefaultIdle;
    QTest::newRow("empty message: the emote") << QByteArray("IdleMessage=\r\nIdleSeconds=60\r\n") << 60 << DefaultIdle;
    QTest::newRow("0: never") << QByteArray("IdleSeconds=0\r\n") << 0 << QByteArray();
}

// Logged on three hours after the start; the line falls due seven minutes on.
void tst_Conversation::idleLine()
{
    QFETCH(QByteArray, options);
    QFETCH(int, due);
    QFETCH(QByteArray, wire);
    HostBot f;
    advance(3 * 3600);
    QVERIFY(f.logOn(options));
    advance(7 * 60);
    if (due == 0) {
        // A thousand ticks with nothing sent stands for "never".
        f.tick(1000);
        QCOMPARE(f.sent(), QByteArray());
        return;
    }
    f.tick(due - 1);
    QCOMPARE(f.sent(), QByteArray());
    f.tick();
    QCOMPARE(f.sent(), wire);
    // The second round needs the full count again, so the count starts over after each line.
    f.tick(due - 1);
    QCOMPARE(f.sent(), QByteArray());
    f.tick();
    QCOMPARE(f.sent(), wire);
}

QTEST_MAIN(tst_Conversation)
#include "tst_conversation.moc"
