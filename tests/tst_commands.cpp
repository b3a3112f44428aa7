// The command interpreter: which talk texts a listed speaker can turn into
// lines on the wire, channel moves, database changes or the end of the bot.
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/modCommands.h"
#include "modules/sending/SendQueue.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QDir>
#include <QTest>
#include <QTimer>

using Segments = QList<RichTextBox::Segment>;

namespace {

// The line sent() puts after the test's own traffic; sent() waits for exactly these bytes and then
// cuts them off the end, so they must be what SendLine writes for "/end of test".
const QByteArray endMark = "/end of test\r\n";

// What the log shows for chat lines the bot sent: its name, then the text.
Segments echoes(const QStringList &lines)
{
    // With no lines the list stays empty, which is what the rows with nothing echoed expect, such
    // as server commands and refused texts.
    Segments log;
    // Each line becomes two segments: the bot's name in cyan, then a blank, the text and a line
    // end in white; for {"hi"} that is "<bot1>" and " hi\r\n".
    for (const QString &line : lines)
        log << RichTextBox::Segment{"<bot1>", platform::Cyan} << RichTextBox::Segment{" " + line + "\r\n", platform::White};
    return log;
}

// The bot as logged on: alice and bob listed, prefix "!", in "Clan Home".
struct ListedBot
{
    // The default file lists two speakers; other tests pass their own file bytes, which are
    // written as given.
    explicit ListedBot(const QByteArray &users = "alice\r\nbob\r\n")
    {
        f.writeFile("Users.txt", users);
        // Loaded only after the file is written, so the list the commands check holds exactly the
        // bytes given.
        modCommands::LoadUsers();
        // These are set directly rather than through Config.ini, so no logon check of the prefix
        // runs; talk() sets them again for each row.
        Battlenet::strTrigger = "!";
        Battlenet::strChannel = "Clan Home";
        f.bot->strName = "bot1";
    }

    // Listens before dialling so the bot's Connect finds the gateway; any false return makes the
    // caller's QVERIFY fail rather than test a half-made connection.
    bool connect()
    {
        SocketControl &socket = *f.bot->Winsock;
        if (!gateway.listen())
            return false;
        // 6112 is the port listen() opens when it is given none.
        socket.RemoteHost = "127.0.0.1";
        socket.RemotePort = 6112;
        socket.Connect();
        // The waits run in order: the socket reports connected, the gateway takes the client, then
        // the logon's last line, a join with an empty name, has arrived.
        if (!QTest::qWaitFor([&] { return socket.State() == SocketControl::sckConnected; })
            || !gateway.waitForClient() || !gateway.waitForReceived("/join \r\n"))
            return false;
        // The logon, the join and the connected line are not the command's doing.
        gateway.clearReceived();
        // Clears the log as well, so talk() compares against the command's own echoes only.
        f.bot->txtChannel->SetText(QString());
        return true;
    }

    // Everything on the wire so far: a last line of our own marks the end,
    // so a line that was never sent cannot be mistaken for a late one.
    QByteArray sent()
    {
        // Starting with a slash, the mark is not echoed (see the "say of a server command" row),
        // so the log stays as the command left it.
        Battlenet2::SendLine("/end of test");
        if (!gateway.waitForReceived(endMark))
            return "(end mark never arrived) " + gateway.received();
        QByteArray bytes = gateway.received();
        // Leaves only the command's bytes; for "!say hello" that is "hello\r\n".
        bytes.chop(endMark.size());
        return bytes;
    }

    // Members are built before the constructor body runs, so the fixture exists when Users.txt is
    // written; the gateway, declared after it, is destroyed first.
    BotFixture f;
    ScriptedGateway gateway;
};

} // namespace

// Each private slot runs as one test; a slot ending in _data fills the rows that the slot of the
// same name reads with QFETCH.
class tst_Commands : public QObject
{
    Q_OBJECT
private slots:
    void talk_data();
    void talk();
    void databaseFileFollowsCommands_data();
    void databaseFileFollowsCommands();
    void addsDuringEachOthersPausesBothLand();
    void failedSaveIsAnsweredAndUndone();
    void reconReadsTheSettingsAfresh();
    void pauseWaitsWhileEventsRun();
};

void tst_Commands::talk_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QStringList>("echoed");
    QTest::addColumn<int>("ends");

    // Defaults: nothing echoed, no end of program, prefix "!" and channel "Clan Home", so most
    // rows give only speaker, text and wire.
    auto row = [](const char *name, const QString &speaker, const QString &text, const QByteArray &wire,
                  const QStringList &echoed = {}, int ends = 0, const QString &trigger = "!",
                  const QString &channel = "Clan Home") {
        QTest::newRow(name) << trigger << channel << speaker << text << wire << echoed << ends;
    };

    row("say", "alice", "!say hello", "hello\r\n", {"hello"});
    // Command words match in any case while the rest of the text keeps its case; the next row
    // shows speaker names match in any case too.
    row("say, upper-case word, case of the text kept", "alice", "!SAY Hello There", "Hello There\r\n", {"Hello There"});
    row("say, speaker's name in another case", "ALICE", "!say hi", "hi\r\n", {"hi"});
    // A blank alone counts as no text; the usage answer is sent and echoed like any chat line.
    row("say with blank only", "alice", "!say ", "Usage: !say TEXT\r\n", {"Usage: !say TEXT"});
    row("say without blank", "alice", "!say", "Usage: !say TEXT\r\n", {"Usage: !say TEXT"});
    // Only the one blank after the word is taken off: "!say  two  blanks " leaves " two  blanks ".
    row("say, further blanks kept", "alice", "!say  two  blanks ", " two  blanks \r\n", {" two  blanks "});
    row("say of a server command is not echoed", "alice", "!say /ban carol", "/ban carol\r\n");
    row("ban", "alice", "!ban carol spamming", "/ban carol spamming\r\n");
    row("ban, upper case", "bob", "!BAN Carol", "/ban Carol\r\n");
    row("ban without blank", "alice", "!ban", "Usage: !ban NAME [reason]\r\n", {"Usage: !ban NAME [reason]"});
    row("kick", "alice", "!kick carol", "/kick carol\r\n");
    row("kick with blank only", "alice", "!kick ", "Usage: !kick NAME [reason]\r\n", {"Usage: !kick NAME [reason]"});
    row("kick without blank", "alice", "!kick", "Usage: !kick NAME [reason]\r\n", {"Usage: !kick NAME [reason]"});
    row("join", "alice", "!join Op Room", "/join Op Room\r\n");
    row("join, upper case", "alice", "!JOIN op room", "/join op room\r\n");
    row("join without blank", "alice", "!join", "Usage: !join CHANNEL\r\n", {"Usage: !join CHANNEL"});
    // Rejoin sends two joins, the void and then the current channel; two rows on, the channel is
    // "The Void" and the second join carries no name.
    row("rejoin", "alice", "!rejoin", "/join the void\r\n/join Clan Home\r\n");
    row("rejoin, upper case", "alice", "!REJOIN", "/join the void\r\n/join Clan Home\r\n");
    row("rejoin from the void", "alice", "!rejoin", "/join the void\r\n/join \r\n", {}, 0, "!", "The Void");
    // Rejoin and quit act only on the bare word: further text, even one blank, gives nothing.
    row("rejoin with more text", "alice", "!rejoin now", "");
    // ends 1 means one call to end the program was counted, and nothing goes on the wire.
    row("quit", "alice", "!quit", "", {}, 1);
    row("quit, upper case", "alice", "!QUIT", "", {}, 1);
    row("quit now", "alice", "!quit now", "");
    row("quit with blank", "alice", "!quit ", "");
    row("add", "alice", "!add carol", "Added carol to the database.\r\n", {"Added carol to the database."});
    // Add with a blank alone adds an empty name; without the blank it does nothing.
    row("add with blank only", "alice", "!add ", "Added  to the database.\r\n", {"Added  to the database."});
    row("add without blank", "alice", "!add", "");
    // Remove matches in any case but answers with the name as typed.
    row("remove", "alice", "!REMOVE BOB", "User BOB has been deleted.\r\n", {"User BOB has been deleted."});
    row("remove of a name not listed", "alice", "!remove carol", "Error: That user was not found in the database.\r\n",
        {"Error: That user was not found in the database."});
    row("remove without blank", "alice", "!remove", "");
    row("unknown word", "alice", "!hello there", "");
    row("no prefix", "alice", "say hello", "");
    row("prefix not at the start", "alice", " !say hello", "");

    // Every command word from a speaker not in Users.txt is ignored.
    for (const char *text : {"!say hello", "!ban carol", "!kick carol", "!quit", "!rejoin", "!recon", "!add carol",
                             "!remove bob", "!join Op Room"})
        row(qPrintable(QString("unlisted: ") + text), "mallory", text, "");

    // A letter prefix matches in either case.
    row("upper-case prefix, say", "alice", "Xsay hello", "hello\r\n", {"hello"}, 0, "X");
    row("upper-case prefix, lower-cased", "alice", "xsay hello", "hello\r\n", {"hello"}, 0, "X");
    row("upper-case prefix, quit", "alice", "XQUIT", "", {}, 1, "X");
    // With a two-character prefix say gives nothing while quit and rejoin still act, so each word
    // has its own row.
    row("two-character prefix, say", "alice", "!!say hello", "", {}, 0, "!!");
    row("two-character prefix, quit", "alice", "!!quit", "", {}, 1, "!!");
    row("two-character prefix, rejoin", "alice", "!!Rejoin", "/join the void\r\n/join Clan Home\r\n", {}, 0, "!!");
    // With an empty prefix nothing acts, not even quit.
    row("no prefix set, say", "alice", "say hello", "", {}, 0, "");
    row("no prefix set, quit", "alice", "quit", "", {}, 0, "");
}

void tst_Commands::talk()
{
    QFETCH(QString, trigger);
    QFETCH(QString, channel);
    QFETCH(QString, speaker);
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);
    QFETCH(QStringList, echoed);
    QFETCH(int, ends);

    ListedBot b;
    QVERIFY(b.connect());
    Battlenet::strTrigger = trigger;
    Battlenet::strChannel = channel;

    modCommands::RunCommand(speaker, text);

    // sent() runs first, so the end mark has arrived before the log is read.
    QCOMPARE(b.sent(), wire);
    QCOMPARE(b.f.bot->txtChannel->Segments(), echoes(echoed));
    // Zero for every row but the quit rows, so a quit that should be refused is caught here even
    // though it sends nothing.
    QCOMPARE(b.f.endProgramCalls, ends);
}

void tst_Commands::databaseFileFollowsCommands_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("reloadEach");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("reloaded");

    QTest::newRow("add appends") << QByteArray("alice\r\n") << QStringList{"!add carol"} << false
                                 << QByteArray("alice\r\ncarol\r\n") << QStringList{"alice", "carol"};
    QTest::newRow("add keeps case and duplicates") << QByteArray("alice\r\n") << QStringList{"!add ALICE"} << false
                                                   << QByteArray("alice\r\nALICE\r\n")
                                                   << QStringList{"alice", "ALICE"};
    QTest::newRow("add of nothing adds an empty line") << QByteArray("alice\r\n") << QStringList{"!add "} << false
                                                       << QByteArray("alice\r\n\r\n") << QStringList{"alice", ""};
    // "!remove Bob" takes "bob" but leaves "BOB": the match ignores case and stops at the first.
    QTest::newRow("remove takes the first of two only")
        << QByteArray("alice\r\nbob\r\ncarol\r\nBOB\r\n") << QStringList{"!remove Bob"} << false
        << QByteArray("alice\r\ncarol\r\nBOB\r\n") << QStringList{"alice", "carol", "BOB"};
    // The file's comma-and-quotes form comes back byte for byte, so it was not rewritten, while
    // the reloaded list still holds both names.
    QTest::newRow("remove of a name not listed writes nothing")
        << QByteArray("alice,\"bob\"") << QStringList{"!remove carol"} << false << QByteArray("alice,\"bob\"")
        << QStringList{"alice", "bob"};
    // Once alice removes herself she is no longer listed, so her "!add alice" is refused and the
    // file ends empty.
    QTest::newRow("removed speaker commands no more") << QByteArray("alice\r\n")
                                                      << QStringList{"!remove alice", "!add alice"} << false
                                                      << QByteArray() << QStringList{};
    // The file's one non-ASCII byte is read as Windows-1252, so the upper-case name in the command
    // matches it; the rewrite stores the added name as UTF-8.
    QTest::newRow("Windows-1252 name matched as typed, file saved as UTF-8")
        << QByteArray("J\xf6rg\r\nalice\r\n") << QStringList{"!remove J\u00d6RG", "!add Zo\u00eb"} << false
        << QByteArray("alice\r\nZo\xc3\xab\r\n") << QStringList{"alice", "Zo\u00eb"};
    // A reload after each command must not duplicate lines or bring back the removed name.
    QTest::newRow("logons in between add no lines")
        << QByteArray("alice\r\nbeta\r\n") << QStringList{"!add carol", "!remove beta", "!add dave", "!add eve"} << true
        << QByteArray("alice\r\ncarol\r\ndave\r\neve\r\n") << QStringList{"alice", "carol", "dave", "eve"};
}

// Run while disconnected: the answers are dropped, the changes are saved.
void tst_Commands::databaseFileFollowsCommands()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, texts);
    QFETCH(bool, reloadEach);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, reloaded);

    // No connect, so answers have no wire; the empty log checked below shows they are not echoed
    // either.
    ListedBot b(before);
    for (const QString &text : texts) {
        modCommands::RunCommand("alice", text);
        if (reloadEach)
            modCommands::LoadUsers();
    }
    QCOMPARE(b.f.readFile("Users.txt"), after);
    QCOMPARE(b.f.bot->txtChannel->Text(), QString());

    // Reloading reads the saved file back, so the list must match what the commands wrote, not
    // only what was held in memory.
    modCommands::LoadUsers();
    QCOMPARE(*modCommands::varUsers, reloaded);
}

void tst_Commands::addsDuringEachOthersPausesBothLand()
{
    ListedBot b("alice\r\n");
    QVERIFY(b.connect());
    bool secondDone = false;
    // Fires 50 ms in, while the first add is still under way, so the second add runs inside the
    // first.
    QTimer::singleShot(50, [&] {
        modCommands::RunCommand("alice", "!add carol");
        secondDone = true;
    });
    modCommands::RunCommand("alice", "!add bob");

    // True as soon as the first call returns: the nested add finished inside it.
    QVERIFY(secondDone);
    // The nested add answers and saves first; both names land in the file, neither overwriting the
    // other.
    QCOMPARE(b.sent(), QByteArray("Added carol to the database.\r\nAdded bob to the database.\r\n"));
    QCOMPARE(b.f.readFile("Users.txt"), QByteArray("alice\r\ncarol\r\nbob\r\n"));
    QCOMPARE(*modCommands::varUsers, (QStringList{"alice", "carol", "bob"}));
}

// A change of Users.txt that cannot be saved is answered as failed, and the
// bot holds what the file holds.
void tst_Commands::failedSaveIsAnsweredAndUndone()
{
    ListedBot b("alice\r\n");
    b.f.writeConfigWithOptions("PaceUnits=0\r\n"); // both answers at once
    QVERIFY(b.connect());
    SendQueue::ReadOptions();
    // A folder takes the file's place, so every save to that path fails.
    QVERIFY(QFile::remove(b.f.path("Users.txt")));
    QVERIFY(QDir(b.f.dir.path()).mkdir("Users.txt"));

    modCommands::RunCommand("alice", "!add bob");
    modCommands::RunCommand("alice", "!remove alice");

    // Each command gets its own failure answer naming the name it could not change.
    QCOMPARE(b.sent(), QByteArray("Could not save Users.txt; bob was not added.\r\n"
                                  "Could not save Users.txt; alice was not removed.\r\n"));
    const Segments log = b.f.bot->txtChannel->Segments();
    // The first log line is the red save error; the reason after the colon comes from the system
    // and is not compared.
    QCOMPARE(log[0].color, quint32(platform::Red));
    QVERIFY2(log[0].text.startsWith("Could not save the user database (Users.txt): "), qPrintable(log[0].text));
    // Both changes are undone: bob is not held, and alice, who tried to remove herself, still is.
    QCOMPARE(*modCommands::varUsers, (QStringList{"alice"}));
}

void tst_Commands::pauseWaitsWhileEventsRun()
{
    BotFixture f;
    // Stays -1 unless the timer fires, so the check below shows it fired during the pause.
    qint64 firedAt = -1;
    const qint64 start = platform::TickCount();
    QTimer::singleShot(20, [&] { firedAt = platform::TickCount(); });
    // Events run during the pause: the 20 ms timer fires inside it, and Pause(2) still lasts at
    // least 200 ms.
    Battlenet2::Pause(2);
    const qint64 elapsed = platform::TickCount() - start;
    QVERIFY(firedAt >= start);
    QVERIFY2(elapsed >= 200, qPrintable(QString::number(elapsed)));

    // A longer wait that starts inside holds the outer one up; each still
    // lasts at least its own time.
    qint64 innerElapsed = -1;
    // Fires as soon as the outer Pause lets events run, so the 300 ms inner pause starts inside
    // the 100 ms outer one.
    QTimer::singleShot(0, [&] {
        const qint64 innerStart = platform::TickCount();
        Battlenet2::Pause(3);
        innerElapsed = platform::TickCount() - innerStart;
    });
    const qint64 outerStart = platform::TickCount();
    Battlenet2::Pause(1);
    QVERIFY(innerElapsed >= 300);
    // The outer pause cannot return before the inner one it holds, so it lasts 300 ms rather than
    // 100.
    QVERIFY(platform::TickCount() - outerStart >= 300);
}

void tst_Commands::reconReadsTheSettingsAfresh()
{
    ListedBot b;
    QVERIFY(b.gateway.listen());
    b.f.writeConfig("bot1", "secret", "127.0.0.1", "Lobby", "!");
    b.f.bot->mnuConnect_Click();
    QVERIFY(b.gateway.waitForReceived("/join Lobby\r\n"));

    // New settings written while connected: the recon command must read these, not reuse bot1's.
    b.f.writeConfig("bot2", "other", "127.0.0.1", "Home Two", "!");
    modCommands::RunCommand("alice", "!recon");
    // A second connection shows the recon closed and dialled again.
    QTRY_COMPARE(b.gateway.connections(), 2);
    QVERIFY(b.gateway.waitForReceived("/join Home Two\r\n"));
    // Only the second logon is expected: the new name, password and channel.
    QCOMPARE(b.gateway.received(), QByteArray("\x03\x04" "bot2\r\nother\r\n/join Home Two\r\n"));
    b.f.bot->mnuDisc_Click();
}

// QTEST_MAIN supplies main and runs every slot; the moc include is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_MAIN(tst_Commands)
#include "tst_commands.moc"
