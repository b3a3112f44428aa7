// The whole system: the project's gateway as its own process on
// 127.0.0.1:6112, the real bot (offscreen) logged on to it, and users who
// drive the bot from the channel as people would.
#include "BotFixture.h"
#include "LocalGateway.h"

#include "modules/Battlenet.h"
#include "modules/conversation/InfoCommands.h"
#include "modules/modCommands.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The bot's answers may wait for its own quota: 4 units in 5 s and a margin.
constexpr int PacedMs = 20000;

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listedUserDrivesTheBot();
    void answersKeepToTheServersQuota();
    void createsItsHomeAgainAfterARestart();
    void wrongPasswordFailsTheLogon();
    void showsTextInEitherEncoding();
    void greetsAndAnswersAWhisperedSeen();
    void keepsItsChannel();
    void longAnswerArrivesWholeInPieces();

private:
    // Every logon enters Lobby first.
    LocalGateway gateway_{QStringLiteral(GATEWAY_PROGRAM)};
};

void tst_EndToEnd::initTestCase()
{
    QVERIFY(gateway_.addAccount("VantarisBot", "bot-pw"));
    QVERIFY(gateway_.addAccount("demo", "demo-pw"));
    QVERIFY(gateway_.addAccount("carol", "carol-pw"));
    QVERIFY(gateway_.addAccount("Sentinel", "bot-pw"));
    QVERIFY(gateway_.addAccount("erin", "erin-pw"));
    QVERIFY(gateway_.addAccount("frank", "frank-pw"));
    QVERIFY(gateway_.addAccount("Keeper", "keeper-pw"));
    QVERIFY(gateway_.addAccount("gina", "gina-pw"));
    QVERIFY(gateway_.addAccount("Reader", "reader-pw"));
    QVERIFY(gateway_.addAccount("hugo", "hugo-pw"));
    QVERIFY(gateway_.addAccount("Greeter", "greeter-pw"));
    QVERIFY(gateway_.addAccount("ivy", "ivy-pw"));
    QVERIFY(gateway_.addAccount("jack", "jack-pw"));
    for (const char *name : {"Porter", "Warden", "troll", "pal", "mallory", "Herald", "kim"})
        QVERIFY(gateway_.addAccount(name, QString(name) + "-pw"));
    gateway_.addOptions({"--operator", "Warden"});
    QVERIFY(gateway_.start("Lobby"));
}

void tst_EndToEnd::cleanupTestCase()
{
    gateway_.stop();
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
    QVERIFY(demo.waitFor("1005 TALK VantarisBot 0002 \"hello\"", PacedMs));

    demo.say("!add bob");
    QVERIFY(demo.waitFor("\"Added bob to the database.\"", PacedMs));
    QTRY_COMPARE(f.readFile("Users.txt"), QByteArray("demo\r\nbob\r\n"));
    demo.say("!remove bob");
    QVERIFY(demo.waitFor("\"User bob has been deleted.\"", PacedMs));
    QCOMPARE(f.readFile("Users.txt"), QByteArray("demo\r\n"));

    carol.say("!say I am not listed");
    demo.say("!kick carol");
    QVERIFY(demo.waitFor("carol was kicked out of the channel by VantarisBot", PacedMs));
    QVERIFY(!demo.received().contains("1005 TALK VantarisBot 0002 \"I am not listed\""));

    demo.say("!join Back Room");
    QVERIFY(demo.waitFor("1003 LEAVE VantarisBot", PacedMs));
    QTRY_VERIFY(f.bot->txtChannel->Text().contains("Joined Channel: Back Room"));
    QCOMPARE(f.bot->windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT - VantarisBot - :."));

    demo.say("/join back room");
    QVERIFY(demo.waitFor("1007 CHANNEL \"Back Room\""));
    demo.say("!quit");
    QTRY_COMPARE(f.endProgramCalls, 1);
}

// Two listed users give commands in a burst right after the anti-idle emote,
// which alone spends the whole quota: every answer still arrives, the gateway
// refuses nothing and keeps the bot; and a "say" right before a quit is heard.
void tst_EndToEnd::answersKeepToTheServersQuota()
{
    BotFixture f;
    f.writeConfig("Sentinel", "bot-pw", "127.0.0.1", "Pace Room", "!");
    f.writeFile("Users.txt", "erin\r\nfrank\r\n");
    f.bot->mnuConnect_Click();
    QTRY_COMPARE(f.bot->strName, QStringLiteral("Sentinel"));
    ChatUser erin, frank;
    QVERIFY(erin.logOn("erin", "erin-pw"));
    QVERIFY(frank.logOn("frank", "frank-pw"));
    erin.say("/join Pace Room");
    frank.say("/join Pace Room");
    QTRY_COMPARE(f.bot->ChannelUsers->Count(), 3);

    Battlenet::intIdle = 119;
    f.bot->AntiIdle_Timer();
    for (const QByteArray n : {"1", "2", "3"}) {
        erin.say("!say e" + n);
        frank.say("!say f" + n);
    }
    for (const QByteArray answer : {"e1", "f1", "e2", "f2", "e3", "f3"})
        QVERIFY(frank.waitFor("1005 TALK Sentinel 0002 \"" + answer + "\"", PacedMs));
    const QString log = f.bot->txtChannel->Text();
    QVERIFY2(!log.contains("quota"), qPrintable(log));
    QCOMPARE(log.count("Connected To Battle.net"), 1);
    QCOMPARE(f.bot->Winsock->State(), int(SocketControl::sckConnected));

    erin.say("!say bye");
    erin.say("!quit");
    QVERIFY(frank.waitFor("1005 TALK Sentinel 0002 \"bye\"", PacedMs));
    QTRY_COMPARE(f.endProgramCalls, 1);
}

// The bot's home does not exist: after its logon it passes through Lobby and
// creates the home, where the server names it operator before listing it. It
// must be listed once, and again so once the restarted gateway has dropped
// everyone and it has come back. A person joining after it shows the bot has
// read everything the server sent before.
void tst_EndToEnd::createsItsHomeAgainAfterARestart()
{
    BotFixture f;
    f.writeConfig("Keeper", "keeper-pw", "127.0.0.1", "Clan Keep", "!");
    ChatUser gina;
    QVERIFY(gina.logOn("gina", "gina-pw"));
    f.bot->mnuConnect_Click();
    QVERIFY(gina.waitFor("1003 LEAVE Keeper"));
    QTRY_COMPARE(f.bot->ChannelNameCaption(), QStringLiteral("Clan Keep"));
    gina.say("/join Clan Keep");
    const QStringList listed{"Keeper 1 ffffff", "gina 2 ffffff"};
    QTRY_COMPARE(UserListEntries(*f.bot), listed);
    QCOMPARE(f.bot->ChannelUsers->ColumnHeader(), QStringLiteral("Clan Keep"));

    QVERIFY(gateway_.stop());
    QVERIFY(gateway_.start("Lobby"));
    QTRY_COMPARE_WITH_TIMEOUT(f.bot->txtChannel->Text().count("Joined Channel: Clan Keep"), 2, 20000);
    const QString log = f.bot->txtChannel->Text();
    const qsizetype name = log.lastIndexOf("Logged on as: Keeper");
    const qsizetype lobby = log.lastIndexOf("Joined Channel: Lobby");
    QVERIFY2(name < lobby && lobby < log.lastIndexOf("Joined Channel: Clan Keep"), qPrintable(log));
    ChatUser ginaAgain;
    QVERIFY(ginaAgain.logOn("gina", "gina-pw"));
    ginaAgain.say("/join Clan Keep");
    QTRY_COMPARE(UserListEntries(*f.bot), listed);
    QCOMPARE(f.bot->ChannelNameCaption(), QStringLiteral("Clan Keep"));
    QCOMPARE(f.bot->ChannelUsers->ColumnHeader(), QStringLiteral("Clan Keep"));
}

void tst_EndToEnd::wrongPasswordFailsTheLogon()
{
    BotFixture f;
    f.writeConfig("Keeper", "not-the-pw", "127.0.0.1", "Clan Keep", "!");
    f.bot->mnuConnect_Click();
    QTRY_VERIFY(f.bot->txtChannel->Text().contains("Logon Failed!"));
    QVERIFY(f.bot->strName.isEmpty());
}

// An older client sends Windows-1252, a newer one UTF-8; the gateway passes
// on the bytes as sent, and the bot reads each line the right way.
void tst_EndToEnd::showsTextInEitherEncoding()
{
    BotFixture f;
    f.writeConfig("Reader", "reader-pw", "127.0.0.1", "Lobby", "!");
    f.bot->mnuConnect_Click();
    QTRY_VERIFY_WITH_TIMEOUT(f.bot->txtChannel->Text().contains("Joined Channel: Lobby"), 5000);
    ChatUser hugo;
    QVERIFY(hugo.logOn("hugo", "hugo-pw"));
    QTRY_COMPARE(f.bot->ChannelUsers->Count(), 2);

    hugo.say("caf\xe9 cr\xe8me");
    hugo.say("\xc3\xbc" "ber \xe2\x9c\x93");
    const QString shown = QStringLiteral("<hugo> caf\u00e9 cr\u00e8me\r\n<hugo> \u00fcber \u2713\r\n");
    QTRY_VERIFY2(f.bot->txtChannel->Text().endsWith(shown), qPrintable(f.bot->txtChannel->Text()));
    QVERIFY(!f.bot->txtChannel->Text().contains(QChar::ReplacementCharacter));
}

// A host bot: whoever comes in is greeted, and a keeper who asks by whisper
// where somebody went is answered by whisper, while the channel hears
// nothing of it.
void tst_EndToEnd::greetsAndAnswersAWhisperedSeen()
{
    BotFixture f;
    f.writeConfig("Greeter", "greeter-pw", "127.0.0.1", "Welcome Hall", "!");
    f.writeFile("Config.ini", f.readFile("Config.ini")
                                  + "[Greet]\r\nMessage=Welcome to %channel, %user!\r\n[Options]\r\nWhisperCommands=1\r\n");
    f.writeFile("Users.txt", "jack\r\n");
    f.bot->mnuConnect_Click();
    QTRY_COMPARE(f.bot->ChannelNameCaption(), QStringLiteral("Welcome Hall"));

    ChatUser ivy, jack;
    QVERIFY(ivy.logOn("ivy", "ivy-pw"));
    QVERIFY(jack.logOn("jack", "jack-pw"));
    ivy.say("/join Welcome Hall");
    QVERIFY(ivy.waitFor("\"Welcome to Welcome Hall, ivy!\"", PacedMs));
    ivy.say("/join Lobby");
    QTRY_VERIFY(f.bot->txtChannel->Text().contains("ivy has left the channel."));

    jack.say("/join Welcome Hall");
    QVERIFY(jack.waitFor("\"Welcome to Welcome Hall, jack!\"", PacedMs));
    jack.say("/w Greeter !seen ivy");
    const QByteArray answer = " \"ivy was last seen 0 minutes ago in Welcome Hall.\"";
    QVERIFY2(jack.waitFor(answer, PacedMs), jack.received().constData());
    const QByteArray received = jack.received();
    const qsizetype lineStart = received.lastIndexOf('\n', received.indexOf(answer)) + 1;
    QVERIFY2(received.mid(lineStart).startsWith("1004 WHISPER Greeter "), received.constData());
    QCOMPARE(received.count("ivy was last seen"), 1);
}

// The bot keeps a channel the way the server lets it. As the first one in
// (a temporary operator) its ban is refused, so it kicks instead; a user
// with a level may say a banned phrase, one without may not. With an
// operator account it bans.
void tst_EndToEnd::keepsItsChannel()
{
    const QByteArray kicked = "troll was kicked out of the channel by Porter (Banned).";
    {
        BotFixture f;
        f.writeConfig("Porter", "Porter-pw", "127.0.0.1", "Gate House", "!");
        f.writeFile("Banlist.txt", "troll*\r\n");
        f.writeFile("Access.txt", "pal 10\r\n");
        f.writeFile("Phrases.txt", "buy gold\r\n");
        f.bot->mnuConnect_Click();
        QTRY_COMPARE(f.bot->ChannelNameCaption(), QStringLiteral("Gate House"));
        QTRY_COMPARE(f.bot->ChannelUsers->Count(), 1);

        ChatUser troll, pal, mallory;
        QVERIFY(troll.logOn("troll", "troll-pw"));
        troll.say("/join Gate House");
        QVERIFY(troll.waitFor(kicked, PacedMs));
        QVERIFY(f.bot->txtChannel->Text().contains("You must be at least a Channel Operator to use this command."));

        QVERIFY(pal.logOn("pal", "pal-pw"));
        QVERIFY(mallory.logOn("mallory", "mallory-pw"));
        pal.say("/join Gate House");
        mallory.say("/join Gate House");
        QTRY_COMPARE(f.bot->ChannelUsers->Count(), 3);
        pal.say("anyone want to buy gold?");
        mallory.say("BUY GOLD here");
        QVERIFY(pal.waitFor("mallory was kicked out of the channel by Porter (Banned phrase).", PacedMs));
        QCOMPARE(f.bot->ChannelUsers->Count(), 2);
        QCOMPARE(UserListEntries(*f.bot).filter(QRegularExpression("^pal ")).size(), 1);
        QVERIFY(!pal.received().contains("pal was"));
    }
    BotFixture f;
    f.writeConfig("Warden", "Warden-pw", "127.0.0.1", "Watch Tower", "!");
    f.writeFile("Banlist.txt", "troll* no trolls here\r\n");
    f.bot->mnuConnect_Click();
    QTRY_COMPARE(f.bot->ChannelNameCaption(), QStringLiteral("Watch Tower"));
    ChatUser troll;
    QVERIFY(troll.logOn("troll", "troll-pw"));
    troll.say("/join Watch Tower");
    QVERIFY(troll.waitFor("troll was banned by Warden (no trolls here).", PacedMs));
    troll.say("/join Watch Tower");
    QVERIFY(troll.waitFor("That channel is restricted."));
}

// The help of a user at level 100 is longer than a line the server takes:
// it reaches the channel in pieces, each within the quota, and nothing is
// refused.
void tst_EndToEnd::longAnswerArrivesWholeInPieces()
{
    BotFixture f;
    f.writeConfig("Herald", "Herald-pw", "127.0.0.1", "Long Hall", "!");
    f.writeFile("Users.txt", "kim\r\n");
    f.bot->mnuConnect_Click();
    QTRY_COMPARE(f.bot->ChannelNameCaption(), QStringLiteral("Long Hall"));
    ChatUser kim;
    QVERIFY(kim.logOn("kim", "kim-pw"));
    kim.say("/join Long Hall");
    QTRY_COMPARE(f.bot->ChannelUsers->Count(), 2);

    const QString help = InfoCommands::HelpLines(modCommands::WordsFor("kim")).join(' ');
    QVERIFY(help.toUtf8().size() > 160);
    kim.say("!help");
    QVERIFY2(kim.waitFor(help.toUtf8().right(20) + "\"", PacedMs), kim.received().constData());
    QStringList pieces;
    static const QRegularExpression talk("^1005 TALK Herald \\d+ \"(.*)\"\r$", QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : talk.globalMatch(QString::fromUtf8(kim.received())))
        pieces << m.captured(1);
    QVERIFY2(pieces.size() >= 2, qPrintable(pieces.join('|')));
    QCOMPARE(pieces.join(' '), help);
    QVERIFY2(!f.bot->txtChannel->Text().contains("refused"), qPrintable(f.bot->txtChannel->Text()));
    QVERIFY(!kim.received().contains("quota"));
}

QTEST_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
