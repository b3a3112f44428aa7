// Trust, end to end: the project's gateway as its own process, the bot its
// channel operator, and people of every level trying what their level does
// not allow, and words that must stay talk.
#include "BotFixture.h"
#include "LocalGateway.h"

#include "platform/BotWindow.h"
#include "platform/ListViewControl.h"

#include <QTest>

namespace {

// Answers wait for the bot's quota: 4 units in 5 s and a margin.
constexpr int PacedMs = 20000;

QByteArray Talk(const QByteArray &text)
{
    return "1005 TALK Keeper 0008 \"" + text + "\"";
}

} // namespace

class tst_Trust : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void nobodyActsAboveHisLevel();
    void wordsStayTalk();

private:
    // The bot logged on as Keeper in home, with Users.txt "boss".
    bool logOn(BotFixture &f, const QString &home, const QByteArray &sections = {});

    LocalGateway gateway_{QStringLiteral(GATEWAY_PROGRAM)};
};

void tst_Trust::initTestCase()
{
    for (const char *name : {"Keeper", "boss", "mod", "pal", "friend", "ninety"})
        QVERIFY(gateway_.addAccount(name, QString(name) + "-pw"));
    gateway_.addOptions({"--operator", "Keeper"});
    QVERIFY(gateway_.start("Lobby"));
}

void tst_Trust::cleanupTestCase()
{
    gateway_.stop();
}

bool tst_Trust::logOn(BotFixture &f, const QString &home, const QByteArray &sections)
{
    f.writeConfig("Keeper", "Keeper-pw", "127.0.0.1", home, "!");
    f.writeFile("Config.ini", f.readFile("Config.ini") + sections);
    f.writeFile("Users.txt", "boss\r\n");
    f.writeFile("Access.txt", "mod 60\r\npal 50\r\nfriend 20\r\nninety 90\r\ntwice 10\r\ntwice 95\r\n");
    f.bot->mnuConnect_Click();
    return QTest::qWaitFor([&] { return f.bot->ChannelNameCaption() == home; }, 10000);
}

// Each row of the rule: say of a server command, kick and ban of a level at
// or above one's own, add and remove below 100, access over several lines.
void tst_Trust::nobodyActsAboveHisLevel()
{
    BotFixture f;
    QVERIFY(logOn(f, "Trust Hall"));
    ChatUser boss, mod, pal, friend_, ninety;
    for (auto [user, name] : {std::pair{&boss, "boss"}, {&mod, "mod"}, {&pal, "pal"}, {&friend_, "friend"},
                              {&ninety, "ninety"}}) {
        QVERIFY(user->logOn(name, QByteArray(name) + "-pw"));
        user->say("/join Trust Hall");
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.bot->ChannelUsers->Count(), 6, 10000);

    friend_.say("!say /ban boss");
    QVERIFY(boss.waitFor(Talk("You cannot send server commands."), PacedMs));
    friend_.say("!say /me waves");
    QVERIFY(boss.waitFor("1023 EMOTE Keeper 0008 \"waves\"", PacedMs));
    pal.say("!kick mod");
    QVERIFY(boss.waitFor(Talk("You cannot kick mod."), PacedMs));
    mod.say("!ban boss");
    QVERIFY(boss.waitFor(Talk("You cannot ban boss."), PacedMs));
    mod.say("!ban BOSS#2");
    QVERIFY(boss.waitFor(Talk("You cannot ban BOSS#2."), PacedMs));

    ninety.say("!add ninety");
    ninety.say("!remove boss");
    ninety.say("!access twice 5");
    QVERIFY(boss.waitFor(Talk("You cannot change the access of twice."), PacedMs));
    QVERIFY(!boss.received().contains("database") && !boss.received().contains("deleted"));
    QCOMPARE(f.readFile("Users.txt"), QByteArray("boss\r\n"));

    boss.say("!access twice 30");
    QVERIFY(boss.waitFor(Talk("twice has access level 30."), PacedMs));
    QCOMPARE(f.readFile("Access.txt"),
             QByteArray("mod 60\r\npal 50\r\nfriend 20\r\nninety 90\r\ntwice 30\r\n"));
    pal.say("!kick friend");
    QVERIFY(boss.waitFor("friend was kicked out of the channel by Keeper.", PacedMs));
    QVERIFY(!boss.received().contains("boss was") && !boss.received().contains("mod was"));
}

// Answers, a whispered answer and a greeting built from a channel's name go
// out as talk, however they begin, and nobody is kicked by them.
void tst_Trust::wordsStayTalk()
{
    BotFixture f;
    QVERIFY(logOn(f, "Word Hall",
                  "[Options]\r\nWhisperCommands=1\r\n[Greet]\r\nMessage=%channel welcomes %user\r\n"));
    ChatUser boss, mod, pal;
    for (auto [user, name] : {std::pair{&boss, "boss"}, {&mod, "mod"}}) {
        QVERIFY(user->logOn(name, QByteArray(name) + "-pw"));
        user->say("/join Word Hall");
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.bot->ChannelUsers->Count(), 3, 10000);

    boss.say("!bandel /kick mod");
    QVERIFY(mod.waitFor(Talk(" /kick mod is not on the ban list."), PacedMs));
    boss.say("!safedel /ban mod");
    QVERIFY(mod.waitFor(Talk(" /ban mod is not on the safe list."), PacedMs));
    boss.say("!access /kick");
    QVERIFY(mod.waitFor(Talk(" /kick has no access."), PacedMs));
    boss.say("/w Keeper !access /kick");
    QVERIFY(boss.waitFor("1004 WHISPER Keeper 0008 \"/kick has no access.\"", PacedMs));

    // A channel named as a command: the greeting names it, as talk.
    boss.say("/join /kick boss");
    QVERIFY(boss.waitFor("1007 CHANNEL \"/kick boss\""));
    boss.say("/w Keeper !join /kick boss");
    QVERIFY(boss.waitFor("1002 JOIN Keeper", PacedMs));
    QVERIFY(pal.logOn("pal", "pal-pw"));
    pal.say("/join /kick boss");
    QVERIFY(pal.waitFor(Talk(" /kick boss welcomes pal"), PacedMs));
    QVERIFY(!boss.received().contains("was kicked") && !mod.received().contains("was kicked"));
}

QTEST_MAIN(tst_Trust)
#include "tst_trust.moc"
