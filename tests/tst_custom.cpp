// The keeper's own commands: fixed answers, triggers and timed lines with
// their files and the words that change them, driven by server lines as
// they arrive; and the whole of it end to end through the local gateway.
#include "ConfigFile.h"
#include "KeptChannel.h"
#include "LocalGateway.h"

#include "modules/custom/Timers.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace {

// Unlike the helpers in the conversation tests, it has no CR LF, because receive() is given whole
// lines in a list.
QString WhisperLine(const QString &name, const QString &text)
{
    return QStringLiteral("1004 WHISPER %1 0000 \"%2\"").arg(name, text);
}

// The bot's lines may wait for its own quota: 4 units in 5 s and a margin.
constexpr int PacedMs = 20000;

// Levels beside alice's 100: mod has 70, op 90.
const QByteArray levels = "mod 70\r\nop 90\r\n";

} // namespace

class tst_Custom : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void ownWords_data();
    void ownWords();
    void helpListsOwnWordsAfterTheBots();
    void passedOverLinesAreTold();
    void triggers_data();
    void triggers();
    void triggerWaitsItsTime();
    void timedLinesNeedSomebodySpeaking();
    void endToEnd();
};

// What a custom answer says, to whom, and what never becomes a server command.
void tst_Custom::answers_data()
{
    // Answers.txt lines are "word level text". The word matches in any case, even with words after
    // it. Access.txt gives mod 70, and bob, who is not listed there, is answered only at level 0.
    // In "!hi a  b", %args keeps the double blank, %2 is "b", %9 is empty, %x stays and %% is "%".
    // Of the seven pieces split by %n, only the first five are used, and the empty one is not
    // sent. Text that begins with "/" because of a substitution, or with "/ ", is sent with a
    // leading blank so it stays chat; the owner's literal /me and server commands are kept.
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("wire");

    auto row = [](const char *name, const QByteArray &answers, const QString &line, const QByteArray &wire) {
        QTest::newRow(name) << answers << line << wire;
    };
    row("level 0 answers anybody", "rules 0 Be nice.", TalkLine("bob", "!rules"), "Be nice.\r\n");
    row("any case of the word", "RULES 0 Be nice.", TalkLine("bob", "!Rules please"), "Be nice.\r\n");
    row("below the level: silence", "rules 70 Be nice.", TalkLine("bob", "!rules"), "");
    row("a level is enough", "rules 70 Be nice.", TalkLine("mod", "!rules"), "Be nice.\r\n");
    row("substitutions", "hi 0 %user in %channel, %bot: %args/%2/%9/%x 100%%", TalkLine("bob", "!hi a  b"),
        "bob in Clan Home, bot1: a  b/b//%x 100%\r\n");
    row("at most five lines", "many 0 1%n2%n%n3%n4%n5%n6", TalkLine("bob", "!many"), "1\r\n2\r\n3\r\n4\r\n");
    row("whispered back", "rules 0 Be nice.%nThanks, %user.", WhisperLine("alice", "!rules"),
        "/w alice Be nice.\r\n/w alice Thanks, alice.\r\n");
    row("a substitution is chat", "echo 0 %args", TalkLine("bob", "!echo /ban alice"), " /ban alice\r\n");
    row("a substituted verb is chat", "do 0 /%1 alice", TalkLine("bob", "!do ban"), " /ban alice\r\n");
    row("the owner's /me is an emote", "wave 0 /me waves at %user", TalkLine("bob", "!wave"), "/me waves at bob\r\n");
    row("the owner's command", "free 70 /unban %1", TalkLine("mod", "!free troll"), "/unban troll\r\n");
    row("a slash and a blank is talk", "x 0 / %args", TalkLine("bob", "!x ban alice"), " / ban alice\r\n");
    row("the owner's command alone", "op 70 /rejoin", TalkLine("mod", "!op"), "/rejoin\r\n");
    row("the owner's command, blanks", "free 70 /unban %args", TalkLine("mod", "!free /ban x"), "/unban /ban x\r\n");
}

void tst_Custom::answers()
{
    QFETCH(QByteArray, answers);
    QFETCH(QString, line);
    QFETCH(QByteArray, wire);

    // PaceUnits=0 lets every answer go out at once, and WhisperCommands=1 enables the whispered
    // row.
    KeptChannel k({{"Answers.txt", answers}, {"Access.txt", levels}}, {}, "PaceUnits=0\r\nWhisperCommands=1\r\n");
    QVERIFY(k.enter(false));
    k.receive({line});
    QCOMPARE(k.sent(), wire);
}

// The words that change the files: answers, refusals and what the file holds.
void tst_Custom::ownWords_data()
{
    // A word is stored in lower case without the prefix, in place, with comment lines kept. The
    // level may equal the speaker's level but not exceed it, and it may not replace a higher
    // answer. Words of the bot, including reload, are refused. A server command, checked on every
    // %n line, needs level 100; an escaped %%n is not a line break. bob, below the level answeradd
    // needs, gets silence. Triggers are typed as "PATTERN => ANSWER" and stored as pattern, tab,
    // answer, replacing a pattern that matches in any case. reload works for op (90) but not mod
    // (70).
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("after");

    auto row = [](const char *name, const QString &file, const QByteArray &before, const QString &line,
                  const QByteArray &wire, const QByteArray &after) {
        QTest::newRow(name) << file << before << line << wire << after;
    };
    const QString answers = "Answers.txt";
    const QString triggers = "Triggers.txt";
    row("answeradd", answers, QByteArray(), TalkLine("mod", "!answeradd rules 1 Be nice. No spam."),
        "Added !rules.\r\n", "rules 1 Be nice. No spam.\r\n");
    row("answeradd with the prefix, replacing", answers, "# ours\r\nrules 1 old\r\n",
        TalkLine("mod", "!answeradd !Rules 70 new"), "Added !rules.\r\n", "# ours\r\nrules 70 new\r\n");
    row("answeradd above the speaker", answers, "", TalkLine("mod", "!answeradd rules 71 x"),
        "!rules may not be above your level.\r\n", "");
    row("answeradd over a higher answer", answers, "rules 90 x\r\n", TalkLine("mod", "!answeradd rules 1 y"),
        "!rules may not be above your level.\r\n", "rules 90 x\r\n");
    row("answeradd of a bot word", answers, "", TalkLine("mod", "!answeradd kick 1 x"),
        "!kick is a command of the bot.\r\n", "");
    row("answeradd of an own word", answers, "", TalkLine("mod", "!answeradd reload 1 x"),
        "!reload is a command of the bot.\r\n", "");
    row("answeradd of a server command below 100", answers, "", TalkLine("op", "!answeradd x 1 /ban %1"),
        "Only level 100 may add an answer that is a server command.\r\n", "");
    row("answeradd of a server command on a later line below 100", answers, "",
        TalkLine("op", "!answeradd x 1 hi%n/ban master"),
        "Only level 100 may add an answer that is a server command.\r\n", "");
    row("answeradd of an escaped %n below 100 is talk", answers, "", TalkLine("op", "!answeradd x 1 100%%n/ban"),
        "Added !x.\r\n", "x 1 100%%n/ban\r\n");
    row("answeradd of a server command at 100", answers, "", TalkLine("alice", "!answeradd x 1 /unban %1"),
        "Added !x.\r\n", "x 1 /unban %1\r\n");
    row("answeradd below its level", answers, "", TalkLine("bob", "!answeradd x 0 y"), "", "");
    row("answeradd, no text", answers, "", TalkLine("mod", "!answeradd x 1"), "Usage: !answeradd WORD LEVEL TEXT\r\n", "");
    row("answerdel, no word", answers, "", TalkLine("mod", "!answerdel"), "Usage: !answerdel WORD\r\n", "");
    row("answerdel", answers, "a 0 x\r\nrules 1 y\r\n", TalkLine("mod", "!answerdel RULES"), "Removed !rules.\r\n",
        "a 0 x\r\n");
    row("answerdel of no answer", answers, "a 0 x\r\n", TalkLine("mod", "!answerdel rules"),
        "!rules is not an answer.\r\n", "a 0 x\r\n");
    row("answerdel of a bot word", answers, "", TalkLine("mod", "!answerdel kick"),
        "!kick is a command of the bot.\r\n", "");
    row("answerdel above the speaker", answers, "rules 90 y\r\n", TalkLine("mod", "!answerdel rules"),
        "!rules may not be above your level.\r\n", "rules 90 y\r\n");
    row("trigadd", triggers, QByteArray(), TalkLine("mod", "!trigadd *where*download* => See %user"),
        "Added trigger: *where*download*\r\n", "*where*download*\tSee %user\r\n");
    row("trigadd replaces the same pattern", triggers, "*HI*\told\r\n", TalkLine("mod", "!trigadd *hi* => new"),
        "Added trigger: *hi*\r\n", "*hi*\tnew\r\n");
    row("trigadd of a server command below 100", triggers, "", TalkLine("op", "!trigadd *x* => /ban %user"),
        "Only level 100 may add a trigger that is a server command.\r\n", "");
    row("trigadd of a server command on a later line below 100", triggers, "",
        TalkLine("op", "!trigadd *x* => hi%n/kick %user"),
        "Only level 100 may add a trigger that is a server command.\r\n", "");
    row("trigadd without an arrow", triggers, "", TalkLine("mod", "!trigadd *x* says hi"),
        "Usage: !trigadd PATTERN => ANSWER\r\n", "");
    row("trigdel", triggers, "*a*\tx\r\n*b*\ty\r\n", TalkLine("mod", "!trigdel *A*"), "Removed trigger: *A*\r\n",
        "*b*\ty\r\n");
    row("trigdel of no trigger", triggers, "*a*\tx\r\n", TalkLine("mod", "!trigdel *b*"), "No such trigger: *b*\r\n",
        "*a*\tx\r\n");
    row("timers with none", triggers, "", TalkLine("mod", "!timers"), "No timed lines.\r\n", "");
    row("reload", triggers, "*a*\tx\r\n", TalkLine("op", "!reload"),
        "Reloaded: 0 answers, 1 triggers, 0 timed lines, 0 scripts.\r\n", "*a*\tx\r\n");
    row("reload below its level", triggers, "", TalkLine("mod", "!reload"), "", "");
    row("scripts with none", triggers, "", TalkLine("op", "!scripts"), "No scripts.\r\n", "");
}

void tst_Custom::ownWords()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QString, line);
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, after);

    KeptChannel k({{file, before}, {"Access.txt", levels}});
    QVERIFY(k.enter(false));
    k.receive({line});
    QCOMPARE(k.sent(), wire);
    // The file is compared even on refusals, to show it was left unchanged.
    QCOMPARE(k.f.readFile(file), after);
}

void tst_Custom::helpListsOwnWordsAfterTheBots()
{
    KeptChannel k({{"Answers.txt", "rules 1 x\r\nsecret 95 y\r\nsite 0 z\r\n"}, {"Access.txt", levels}});
    QVERIFY(k.enter(false));
    k.receive({TalkLine("mod", "!help")});
    // Line breaks, with or without a trailing comma, are turned into ", " so the words can be
    // searched as one list. The own words appear after the bot's seen, the rules and site answers
    // follow, and secret (level 95) and reload are missing because they are above mod's level.
    const QByteArray wire = k.sent().replace(",\r\n", ", ").replace("\r\n", ", ");
    const qsizetype own = wire.indexOf("answeradd, answerdel, trigadd, trigdel, timers, rules, site, ");
    QVERIFY2(own > wire.indexOf("seen, "), wire);
    QVERIFY(!wire.contains("secret"));
    QVERIFY(!wire.contains("reload"));
}

// Each file tells the lines it passes over, with their line numbers, once at load.
void tst_Custom::passedOverLinesAreTold()
{
    KeptChannel k({{"Answers.txt", "# ours\r\n\r\nkick 0 x\r\nrules\r\nsite 0 ok\r\n"},
                   {"Triggers.txt", "*a*\tx\r\nno tab here\r\n"},
                   {"Timers.txt", "soon Read the topic.\r\n"}});
    QVERIFY(k.enter(false));
    const QString log = k.log();
    QVERIFY2(log.contains("Answers.txt line 3: 'kick' is a command of the bot."), qPrintable(log));
    QVERIFY(log.contains("Answers.txt line 4: \"rules\": not \"word level text\""));
    QVERIFY(log.contains("Triggers.txt line 2: \"no tab here\": not \"pattern<TAB>answer\""));
    QVERIFY(log.contains("Timers.txt line 1: \"soon Read the topic.\": not \"seconds text\""));
    k.receive({TalkLine("bob", "!site")});
    QCOMPARE(k.sent(), QByteArray("ok\r\n"));
}

// Which lines a trigger answers: whole line, any case, never commands, the
// bot itself or a speaker being banned on that very line.
void tst_Custom::triggers_data()
{
    // Patterns use * and must match the whole text, in any case; %text is the line itself.
    // "download where" has the words in the wrong order. A prefixed command, the bot's own line
    // and a line that Phrases.txt bans are never answered, and the ban goes out instead. When two
    // triggers match, both answer in file order. An answer beginning with "/" through %text gets a
    // leading blank.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("talk, any case") << QStringList{TalkLine("bob", "Where can I DOWNLOAD the map?")}
                                    << QByteArray("bob: see the topic (Where can I DOWNLOAD the map?)\r\n");
    QTest::newRow("emote") << QStringList{"1023 EMOTE bob 0010 \"wonders where to download\""}
                           << QByteArray("bob: see the topic (wonders where to download)\r\n");
    QTest::newRow("whole line only") << QStringList{TalkLine("bob", "download where")} << QByteArray();
    QTest::newRow("not a command") << QStringList{TalkLine("bob", "!where download")} << QByteArray();
    QTest::newRow("not the bot") << QStringList{TalkLine("bot1", "where to download")} << QByteArray();
    QTest::newRow("not whom it bans") << QStringList{TalkLine("bob", "where to download gold")}
                                      << QByteArray("/ban bob Banned phrase\r\n");
    QTest::newRow("two triggers") << QStringList{TalkLine("bob", "hello, where to download")}
                                  << QByteArray("bob: see the topic (hello, where to download)\r\nHi bob!\r\n");
    QTest::newRow("the text begins the answer") << QStringList{TalkLine("bob", "/ban alice, repeat")}
                                                << QByteArray(" /ban alice, repeat\r\n");
}

void tst_Custom::triggers()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);

    KeptChannel k({{"Triggers.txt", "*where*download*\t%user: see the topic (%text)\r\nhello*\tHi %user!\r\n"
                                    "*, repeat\t%text\r\n"},
                   {"Phrases.txt", "gold\r\n"}});
    QVERIFY(k.enter(true));
    k.receive(lines);
    QCOMPARE(k.sent(), wire);
}

void tst_Custom::triggerWaitsItsTime()
{
    qint64 now = 1000000;
    KeptChannel k({{"Triggers.txt", "hi\tHello!\r\n"}}, "", "PaceUnits=0\r\nTriggerSeconds=60\r\n");
    // The tick count handler replaces the bot's time source with `now`, so the test decides when
    // time passes.
    platform::SetTickCountHandler([&] { return now; });
    QVERIFY(k.enter(false));
    k.receive({TalkLine("bob", "hi")});
    now += 59000;
    k.receive({TalkLine("carol", "HI")});
    now += 1000;
    k.receive({TalkLine("dave", "hi")});
    // bob is answered; carol, 59 s later, is not; dave, at 60 s, is. The wait belongs to the
    // trigger, not to the speaker.
    QCOMPARE(k.sent(), QByteArray("Hello!\r\nHello!\r\n"));
}

// A timed line comes every so often, only after somebody else spoke, and
// !timers tells how long each still waits.
void tst_Custom::timedLinesNeedSomebodySpeaking()
{
    // The 10 s line is run as every 30 s, so 30 is the lowest period. In the trace, the tick at 29
    // s sends nothing, bob speaks, the short line goes at 30 s and the long one at 45 s, and
    // nothing goes at 90 s because nobody spoke since. !timers shows each text unexpanded.
    qint64 now = 1000000;
    KeptChannel k({{"Timers.txt", "45 Read the topic, %channel.\r\n10 /me stretches\r\n"}, {"Access.txt", levels}});
    platform::SetTickCountHandler([&] { return now; });
    QVERIFY(k.enter(false));
    now += 29000;
    Timers::OnTick();
    k.receive({TalkLine("bob", "anyone?")});
    now += 1000;
    Timers::OnTick(); // the short one: 30 s, and bob spoke
    now += 15000;
    Timers::OnTick(); // the long one: 45 s
    now += 45000;
    Timers::OnTick(); // nobody spoke since: nothing
    k.receive({TalkLine("mod", "!timers")});
    QCOMPARE(k.sent(), QByteArray("/me stretches\r\nRead the topic, Clan Home.\r\n"
                                  "Every 45 s, next in 45 s: Read the topic, %channel.\r\n"
                                  "Every 30 s, next in 30 s: /me stretches\r\n"));
}

// The real bot on the project's gateway: an answer, a trigger, a timed line
// and a script's command answered by whisper, as people see them.
void tst_Custom::endToEnd()
{
    // GATEWAY_PROGRAM is the path to the gateway program. Helper is the bot's account and demo the
    // person talking to it.
    LocalGateway gateway(QStringLiteral(GATEWAY_PROGRAM));
    QVERIFY(gateway.addAccount("Helper", "helper-pw"));
    QVERIFY(gateway.addAccount("demo", "demo-pw"));
    // The bot's clock jumps ahead for the timed line, so its pace is not the
    // gateway's to judge here.
    QVERIFY(gateway.start("Lobby", {"--no-flood-rule"}));

    BotFixture f;
    // The fields are the account, password, host, channel and prefix. demo is in Users.txt, so the
    // whispered !roll is heard.
    WriteConfig(f.dir.path(), {"Helper", "helper-pw", "127.0.0.1", "Lobby", "!"}, "WhisperCommands=1\r\n");
    f.writeFile("Users.txt", "demo\r\n");
    f.writeFile("Answers.txt", "rules 0 Be nice, %user.\r\n");
    f.writeFile("Triggers.txt", "*where*download*\tFrom the site, %user.\r\n");
    f.writeFile("Timers.txt", "30 Read the topic.\r\n");
    QDir(f.dir.path()).mkdir("scripts");
    // The script registers roll at level 1 with a reply callback, which the bot sends back by
    // whisper because the command came that way.
    f.writeFile("scripts/dice.js", "bot.command('roll', 1, function (who, args, reply) { reply('4 for ' + who); });\n");
    qint64 offset = 0;
    QElapsedTimer clock;
    clock.start();
    // The bot's clock is real elapsed time plus offset, so adding to offset moves the bot ahead
    // without waiting.
    platform::SetTickCountHandler([&] { return clock.elapsed() + offset; });
    f.bot->mnuConnect_Click();
    QTRY_VERIFY_WITH_TIMEOUT(f.bot->txtChannel->Text().contains("Joined Channel: Lobby"), 5000);

    ChatUser demo;
    QVERIFY(demo.logOn("demo", "demo-pw"));
    demo.say("!rules");
    QVERIFY(demo.waitFor("1005 TALK Helper 0002 \"Be nice, demo.\"", PacedMs));
    demo.say("where do I download the map?");
    QVERIFY(demo.waitFor("1005 TALK Helper 0002 \"From the site, demo.\"", PacedMs));
    demo.say("/w Helper !roll");
    // This is the gateway's echo of the whisper demo sent, seen before the bot's answer.
    QVERIFY(demo.waitFor("1010 WHISPER Helper 0002 \"!roll\""));
    QVERIFY(demo.waitFor("1004 WHISPER Helper 0002 \"4 for demo\"", PacedMs));
    // 31 s passes the 30 s timed line, and demo has spoken since entering, so the line is due.
    offset += 31000;
    QVERIFY(demo.waitFor("1005 TALK Helper 0002 \"Read the topic.\"", PacedMs));
}

QTEST_MAIN(tst_Custom)
#include "tst_custom.moc"
