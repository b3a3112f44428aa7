// Scripts: every event and every call of the bot object, the store across a
// restart, and the sandbox: the watchdog, errors with file and line, and no
// server command through the chat path.
#include "KeptChannel.h"

#include "modules/scripts/Scripts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

using ScriptFiles = QMap<QString, QByteArray>;

// The channel of KeptChannel with scripts in scripts/ and, when given,
// [Scripts] lines; enter() loads them at the logon.
struct ScriptedChannel : KeptChannel
{
    // Access.txt gives mod level 70, which the level, command level and help rows rely on; the
    // last two lines are passed on to KeptChannel with every scripted channel.
    explicit ScriptedChannel(const ScriptFiles &scripts, const QByteArray &sections = {})
        : KeptChannel({{"Access.txt", "mod 70\r\n"}}, sections, "PaceUnits=0\r\nWhisperCommands=1\r\n")
    {
        // The scripts folder is made even when no scripts are given; each map key becomes a file
        // name inside it.
        QDir(f.dir.path()).mkdir("scripts");
        for (auto it = scripts.cbegin(); it != scripts.cend(); ++it)
            f.writeFile("scripts/" + it.key(), it.value());
    }
};

QString WhisperLine(const QString &name, const QString &text)
{
    return QStringLiteral("1004 WHISPER %1 0000 \"%2\"").arg(name, text);
}

// A script that says what each call of the event gave it.
QByteArray Echo(const QString &event)
{
    // For example, Echo("talk") answers bob's "hi" with "talk: bob|hi". arguments is not a real
    // array, so join is borrowed from Array.prototype.
    return QStringLiteral("bot.on('%1', function () { bot.say('%1: ' + Array.prototype.join.call(arguments, '|')); });\n")
        .arg(event)
        .toUtf8();
}

// The handler loops forever only on the text "spin", so other lines still reach the rest of the
// script.
const QByteArray spin = "bot.on('talk', function (name, text) { if (text === 'spin') for (;;) {} });\n";

} // namespace

class tst_Scripts : public QObject
{
    Q_OBJECT
private slots:
    void events_data();
    void events();
    void calls_data();
    void calls();
    void log();
    void timers();
    void kickAndBanObeyTheKeeper_data();
    void kickAndBanObeyTheKeeper();
    void storeOutlivesARestart();
    void storeRefusesWhatItCannotKeep();
    void endlessLoopIsStoppedAndTheBotAnswers();
    void threeStopsSwitchAScriptOff();
    void errorsToldWithFileAndLine_data();
    void errorsToldWithFileAndLine();
    void changedFilesLoadAtTheNextLogon();
    void examples();
};

// Each event reaches its handlers after the bot's own handling, with its arguments.
void tst_Scripts::events_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");

    auto row = [](const char *event, const QStringList &lines, const QByteArray &wire) {
        QTest::newRow(event) << event << lines << wire;
    };
    row("logon", {}, "logon: bot1\r\n");
    // The channel the bot enters at the logon ("Clan Home") fires the event first, before the
    // line's own "Back Room".
    row("channel", {"1007 CHANNEL \"Back Room\""}, "channel: Clan Home\r\nchannel: Back Room\r\n");
    row("user", {"1001 USER bob 0010 [CHAT]"}, "user: bob|0010|[CHAT]\r\n");
    row("join", {JoinLine("bob")}, "join: bob|0000|[CHAT]\r\n");
    // The bob join is needed before the leave; leave hands the handler only the name.
    row("leave", {JoinLine("bob"), "1003 LEAVE bob 0000"}, "leave: bob\r\n");
    row("talk", {TalkLine("bob", "hello there")}, "talk: bob|hello there\r\n");
    row("emote", {"1023 EMOTE bob 0000 \"waves\""}, "emote: bob|waves\r\n");
    row("whisper", {WhisperLine("bob", "psst")}, "whisper: bob|psst\r\n");
    row("info", {"1018 INFO \"Welcome.\""}, "info: Welcome.\r\n");
    row("error", {"1019 ERROR \"No such user.\""}, "error: No such user.\r\n");
}

void tst_Scripts::events()
{
    QFETCH(QString, event);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);

    ScriptedChannel k({{"echo.js", Echo(event)}});
    QVERIFY(k.enter(false));
    k.receive(lines);
    QCOMPARE(k.sent(), wire);
}

// The bot object's calls, each run by a talk line or a command.
void tst_Scripts::calls_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");

    auto onTalk = [](const QByteArray &body) { return "bot.on('talk', function (name, text) { " + body + " });\n"; };
    const QByteArray roll = "bot.command('roll', 0, function (who, args, reply) { reply(who + ' rolls ' + args); });\n";
    // Script chat is sent as chat: text starting with '/' gets a leading space, so "/ban alice"
    // goes out as " /ban alice" and is not run as a command.
    QTest::newRow("say is chat") << onTalk("bot.say(text);") << QStringList{TalkLine("bob", "/ban alice")}
                                 << QByteArray(" /ban alice\r\n");
    QTest::newRow("emote") << onTalk("bot.emote(text);") << QStringList{TalkLine("bob", "dances")}
                           << QByteArray("/me dances\r\n");
    // The whispered text is guarded the same way, which leaves two spaces after the name.
    QTest::newRow("whisper") << onTalk("bot.whisper(name, text);") << QStringList{TalkLine("bob", "/kick x")}
                             << QByteArray("/w bob  /kick x\r\n");
    // A target with a space in it is refused, and nothing is sent.
    QTest::newRow("whisper to two words") << onTalk("bot.whisper('bob /kick', 'x');")
                                          << QStringList{TalkLine("bob", "hi")} << QByteArray();
    // None of these globals exist for a script; only the bot object is given.
    QTest::newRow("nothing beyond the bot object")
        << onTalk("bot.say([typeof Qt, typeof XMLHttpRequest, typeof require, typeof console, typeof print].join(' '));")
        << QStringList{TalkLine("bob", "hi")} << QByteArray("undefined undefined undefined undefined undefined\r\n");
    QTest::newRow("name and channel") << onTalk("bot.say(bot.name + ' in ' + bot.channel);")
                                      << QStringList{TalkLine("bob", "hi")} << QByteArray("bot1 in Clan Home\r\n");
    // The list follows every line: bob's flags change from 0010 to 0012 while his product stays
    // [CHAT], carol leaves, and dave joins, leaving "bob/0012/[CHAT] dave/0000/[CHAT]".
    QTest::newRow("users") << onTalk("bot.say(bot.users().map(function (u) { return u.name + '/' + u.flags + '/' + u.product; }).join(' '));")
                           << QStringList{"1001 USER bob 0010 [CHAT]", JoinLine("carol"), "1009 USER bob 0012",
                                          "1003 LEAVE carol 0000", JoinLine("dave"), TalkLine("bob", "hi")}
                           << QByteArray("bob/0012/[CHAT] dave/0000/[CHAT]\r\n");
    // bob, the speaker, has no entry and gets level 0, while mod's comes from Access.txt.
    QTest::newRow("level") << onTalk("bot.say(bot.level('alice') + ' ' + bot.level('mod') + ' ' + bot.level(name));")
                           << QStringList{TalkLine("bob", "hi")} << QByteArray("100 70 0\r\n");
    // The lookup ignores case, so 'BOB' finds bob; when is a Date, and an unknown name gives null.
    QTest::newRow("seen") << onTalk("var s = bot.seen('BOB'); bot.say(s.name + ' ' + s.channel + ' ' + (s.when instanceof Date) + ' ' + bot.seen('nobody'));")
                          << QStringList{TalkLine("bob", "hi")} << QByteArray("bob Clan Home true null\r\n");
    // The command word is matched without case, so "!Roll" runs roll.
    QTest::newRow("a command in the channel") << roll << QStringList{TalkLine("bob", "!Roll 2d6")}
                                              << QByteArray("bob rolls 2d6\r\n");
    // A command sent by whisper is answered by whisper to its sender.
    QTest::newRow("a command by whisper") << roll << QStringList{WhisperLine("mod", "!roll 1d20")}
                                          << QByteArray("/w mod mod rolls 1d20\r\n");
    // With no arguments, args is an empty string, which leaves the trailing space in "bob rolls ".
    QTest::newRow("a reply is chat") << roll << QStringList{TalkLine("bob", "!roll")} << QByteArray("bob rolls \r\n");
    QTest::newRow("a command above the speaker")
        << QByteArray("bot.command('secret', 70, function (who, args, reply) { reply('yes'); });\n")
        << QStringList{TalkLine("bob", "!secret"), TalkLine("mod", "!secret")} << QByteArray("yes\r\n");
    QTest::newRow("no hiding a bot word")
        << QByteArray("bot.command('ver', 0, function (who, args, reply) { reply('mine'); });\n")
        << QStringList{TalkLine("mod", "!ver")} << QByteArray("VaNTaRiS`CHaT v1.00\r\n");
}

void tst_Scripts::calls()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);

    ScriptedChannel k({{"test.js", script}});
    QVERIFY(k.enter(false));
    k.receive(lines);
    QCOMPARE(k.sent(), wire);
}

// bot.log, and the words of the bot, which a script may not take; its own
// words are listed by !help to those who may use them.
void tst_Scripts::log()
{
    ScriptedChannel k({{"a.js", "bot.log('a line of ours'); bot.command('kick', 0, function () {});\n"
                                "bot.command('roll', 0, function () {}); bot.command('secret', 90, function () {});\n"}});
    QVERIFY(k.enter(false));
    QVERIFY(k.log().contains("a line of ours"));
    // Taking kick is refused and logged with the file name, while roll is accepted.
    QVERIFY(k.log().contains("a.js: 'kick' is a command of the bot."));
    k.receive({TalkLine("mod", "!help")});
    // Help may come on several lines, so line ends are turned into ", " to get one list.
    const QByteArray help = k.sent().replace(",\r\n", ", ").replace("\r\n", ", ");
    // The script's roll follows the bot's own words; secret needs 90, above mod's 70, and is not
    // listed.
    QVERIFY2(help.indexOf("answeradd, answerdel, trigadd, trigdel, timers, roll, ") > help.indexOf("seen, "), help);
    QVERIFY(!help.contains("secret"));
}

// after and every, and both cancelled.
void tst_Scripts::timers()
{
    // gone is cancelled before it can fire; every cancels itself on its second call; the 2.5 timer
    // is the last line and marks the end.
    ScriptedChannel k({{"t.js", "var gone = bot.after(0, function () { bot.say('never'); });\n"
                                "bot.after(0, function () { bot.say('after'); });\n"
                                "bot.cancel(gone);\n"
                                "var n = 0;\n"
                                "var id = bot.every(0.01, function () { bot.say('every ' + ++n); if (n === 2) bot.cancel(id); });\n"
                                "bot.after(2.5, function () { bot.say('done'); });\n"}});
    QVERIFY(k.enter(false));
    // The timers fire after enter() returns, so the test waits for "done" before reading the whole
    // wire.
    QVERIFY(k.gateway.waitForReceived("done\r\n", 5000));
    QCOMPARE(k.sent(), QByteArray("after\r\nevery 1\r\nevery 2\r\ndone\r\n"));
}

// The keeper's rules: only as operator, never a protected user or the bot,
// only somebody in the channel; a refused ban becomes a kick.
void tst_Scripts::kickAndBanObeyTheKeeper_data()
{
    QTest::addColumn<bool>("asOperator");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");

    // troll and alice are both present, so each refusal below has a cause other than absence,
    // except ghost.
    const QStringList present{JoinLine("troll"), JoinLine("alice")};
    // The name is matched without case and sent as the channel lists it: 'TROLL' becomes "/kick
    // troll". The call's return value follows as "true".
    QTest::newRow("kick") << true << "bot.kick('TROLL', 'go away')" << present << QByteArray("/kick troll go away\r\ntrue\r\n");
    QTest::newRow("ban") << true << "bot.ban('troll', 'spam')" << present << QByteArray("/ban troll spam\r\ntrue\r\n");
    QTest::newRow("not as operator") << false << "bot.ban('troll', 'spam')" << present << QByteArray("false\r\n");
    QTest::newRow("a protected user") << true << "bot.kick('alice', 'x')" << present << QByteArray("false\r\n");
    QTest::newRow("the bot itself") << true << "bot.kick('bot1', 'x')" << present << QByteArray("false\r\n");
    QTest::newRow("nobody here") << true << "bot.kick('ghost', 'x')" << present << QByteArray("false\r\n");
    // A name holding more words is refused, so nothing can be slipped into the command.
    QTest::newRow("words in a name") << true << "bot.kick('troll /ban alice', 'x')" << present << QByteArray("false\r\n");
    // The first "go" sends the ban; the ERROR line after it makes the bot send "/kick troll x"
    // instead.
    QTest::newRow("after a refused ban") << true << "bot.ban('troll', 'x')"
                                         << QStringList{JoinLine("troll"), JoinLine("imp"), TalkLine("x", "go"),
                                                        "1019 ERROR \"You must be at least a Channel Operator to use this command.\""}
                                         << QByteArray("/ban troll x\r\ntrue\r\n/kick troll x\r\n");
}

void tst_Scripts::kickAndBanObeyTheKeeper()
{
    QFETCH(bool, asOperator);
    QFETCH(QString, call);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);

    // The call is put into String(...) so its true or false return is said on the wire.
    ScriptedChannel k({{"k.js", "bot.on('talk', function (name, text) { if (text === 'go') bot.say(String(" + call.toUtf8() + ")); });\n"}});
    QVERIFY(k.enter(asOperator));
    k.receive(lines + QStringList{TalkLine("x", "go")});
    // The second "go" added below sends more lines, for example a second ban in the refused-ban
    // row, so only the first part of the wire is compared.
    QCOMPARE(k.sent().left(wire.size()), wire);
}

void tst_Scripts::storeOutlivesARestart()
{
    const QByteArray count = "bot.command('count', 0, function (who, args, reply) {\n"
                             "  var n = (bot.store.get('n') || 0) + 1;\n"
                             "  bot.store.set('n', n); bot.store.set('list', [who, {deep: true}]);\n"
                             "  bot.store.remove('gone');\n"
                             "  reply('n=' + n + ' ' + JSON.stringify(bot.store.get('list')) + ' ' + bot.store.get('gone'));\n"
                             "});\n";
    ScriptedChannel k({{"count.js", count}});
    // The store starts at n=5 with gone=1; the first !count gives 6 and, after remove, gone reads
    // as null.
    k.f.writeFile("scripts/count.store.json", "{\"n\": 5, \"gone\": 1}");
    QVERIFY(k.enter(false));
    k.receive({TalkLine("bob", "!count"), TalkLine("bob", "!count")});
    QCOMPARE(k.sent(), QByteArray("n=6 [\"bob\",{\"deep\":true}] null\r\nn=7 [\"bob\",{\"deep\":true}] null\r\n"));
    // The file is written some time after the call, so it is polled until it shows 7.
    QTRY_VERIFY(k.f.readFile("scripts/count.store.json").contains("\"n\": 7"));
    // 0x0077 covers every group and other bit of QFileDevice's flags, so only the owner may use
    // the file.
    QCOMPARE(QFile::permissions(k.f.path("scripts/count.store.json")) & 0x0077, QFileDevice::Permissions());

    k.gateway.clearReceived();
    Scripts::Reset(); // as the program ending and starting again
    // After the Reset the NAME line acts as the next logon; n is read back from the file and goes
    // from 7 to 8.
    k.receive({"2010 NAME bot1", TalkLine("bob", "!count")});
    QCOMPARE(k.sent(), QByteArray("n=8 [\"bob\",{\"deep\":true}] null\r\n"));
}

void tst_Scripts::storeRefusesWhatItCannotKeep()
{
    ScriptedChannel k({{"big.js", "bot.on('talk', function (name, text) {\n"
                                  "  try { bot.store.set('big', new Array(1100000).join('x')); } catch (e) { bot.say(e.message); }\n"
                                  "  try { bot.store.set('f', function () {}); } catch (e) { bot.say(e.message); }\n"
                                  "  bot.say(String(bot.store.get('big')));\n"
                                  "});\n"}});
    QVERIFY(k.enter(false));
    k.receive({TalkLine("bob", "hi")});
    QCOMPARE(k.sent(), QByteArray("bot.store.set: the store would grow past 1 MiB\r\n"
                                  "bot.store.set: the value has no JSON form\r\nnull\r\n"));
}

// A handler that never ends is stopped within the limit; the line after it
// is handled as ever.
void tst_Scripts::endlessLoopIsStoppedAndTheBotAnswers()
{
    ScriptedChannel k({{"spin.js", spin}}, "[Scripts]\r\nTimeLimit=50\r\n");
    QVERIFY(k.enter(false));
    // The bot still answers alice's !ver after the stopped handler.
    k.receive({TalkLine("alice", "spin"), TalkLine("alice", "!ver")});
    QCOMPARE(k.sent(), QByteArray("VaNTaRiS`CHaT v1.00\r\n"));
    QVERIFY(k.log().contains("spin.js: the talk handler ran past 50 ms and was stopped."));
}

void tst_Scripts::threeStopsSwitchAScriptOff()
{
    ScriptedChannel k({{"spin.js", spin + "bot.on('talk', function (n, t) { if (t === 'ping') bot.say('pong'); });\n"},
                       {"zeta.js", "bot.command('z', 0, function (w, a, reply) { reply('z'); });\n"}},
                      "[Scripts]\r\nTimeLimit=20\r\n");
    QVERIFY(k.enter(false));
    // spin.js is stopped on the first, third and fourth "spin"; only the first "ping" gets "pong",
    // since after the third stop the whole script, its ping handler included, is off and the last
    // "spin" runs nothing.
    k.receive({TalkLine("bob", "spin"), TalkLine("bob", "ping"), TalkLine("bob", "spin"), TalkLine("bob", "spin"),
               TalkLine("bob", "ping"), TalkLine("bob", "spin"), TalkLine("alice", "!scripts"), TalkLine("bob", "!z")});
    QCOMPARE(k.sent(), QByteArray("pong\r\nspin.js: off (stopped 3 times)\r\nzeta.js: running\r\nz\r\n"));
    QCOMPARE(k.log().count("ran past 20 ms and was stopped."), 3);
    QVERIFY(k.log().contains("spin.js is off after being stopped 3 times; !reload starts it again."));

    k.gateway.clearReceived();
    // !reload switches spin.js back on, and its ping handler answers again.
    k.receive({TalkLine("alice", "!reload"), TalkLine("bob", "ping")});
    QCOMPARE(k.sent(), QByteArray("Reloaded: 0 answers, 0 triggers, 0 timed lines, 2 scripts.\r\npong\r\n"));
}

void tst_Scripts::errorsToldWithFileAndLine_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("told");

    QTest::newRow("syntax error at load") << QByteArray("var a = 1;\nvar b = ;\n") << "bad.js:2: ";
    QTest::newRow("exception at load") << QByteArray("\n\nnull.x;\n") << "bad.js:3: ";
    QTest::newRow("exception in a handler")
        << QByteArray("bot.on('talk', function () {\n  throw new Error('boom');\n});\n") << "bad.js:2: boom";
    QTest::newRow("an unknown event") << QByteArray("bot.on('tlak', function () {});\n")
                                      << "bad.js:1: bot.on: no such event: tlak";
    QTest::newRow("no file access") << QByteArray("bot.on('talk', function () { Qt.openUrlExternally('file:///'); });\n")
                                    << "bad.js:1: ";
    // TimeLimit also bounds the first run of a file, at load.
    QTest::newRow("ran too long at load") << QByteArray("for (;;) {}\n") << "bad.js ran past 20 ms at load and is off.";
}

// The bot goes on: the other script still answers.
void tst_Scripts::errorsToldWithFileAndLine()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, told);

    // good.js echoes talk lines, so its answer shows the bot goes on whatever bad.js does.
    ScriptedChannel k({{"bad.js", script}, {"good.js", Echo("talk")}}, "[Scripts]\r\nTimeLimit=20\r\n");
    QVERIFY(k.enter(false));
    k.receive({TalkLine("bob", "hi")});
    QCOMPARE(k.sent(), QByteArray("talk: bob|hi\r\n"));
    QVERIFY2(k.log().contains(told), qPrintable(k.log()));
}

void tst_Scripts::changedFilesLoadAtTheNextLogon()
{
    ScriptedChannel k({{"a.js", "bot.command('a', 0, function (w, a, reply) { reply('one'); });\n"}});
    QVERIFY(k.enter(false));
    k.f.writeFile("scripts/a.js", "bot.command('a', 0, function (w, a, reply) { reply('two!'); });\n");
    // The file changed after the load, so the first !a still answers "one"; the NAME line acts as
    // a logon that loads "two!".
    k.receive({TalkLine("bob", "!a"), "2010 NAME bot1", TalkLine("bob", "!a")});
    QCOMPARE(k.sent(), QByteArray("one\r\ntwo!\r\n"));
}

// The shipped examples, as a keeper would first try them.
void tst_Scripts::examples()
{
    ScriptFiles scripts;
    for (const char *name : {"dice.js", "quotes.js", "welcome-back.js"}) {
        QFile file(QStringLiteral(EXAMPLES_DIR "/") + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        scripts.insert(name, file.readAll());
    }
    ScriptedChannel k(scripts);
    // A stored time of 0 makes the days count large, which the pattern allows with \d+.
    k.f.writeFile("scripts/welcome-back.store.json", "{\"bob\": {\"when\": 0, \"channel\": \"Old Room\"}}");
    QVERIFY(k.enter(false));
    k.receive({TalkLine("bob", "!roll 3d6"), TalkLine("bob", "!roll 2x"), TalkLine("bob", "!quote"),
               TalkLine("mod", "!addquote Lag is a state of mind."), TalkLine("bob", "!quote 1"), JoinLine("bob")});
    const QString wire = QString::fromUtf8(k.sent());
    const QRegularExpression expected(
        "^bob rolls 3d6: (\\d) \\+ (\\d) \\+ (\\d) = \\d+\r\n"
        "Roll like this: !roll 2d6\r\n"
        "The quote book is empty. Add one with !addquote.\r\n"
        "Added quote 1.\r\n"
        "Quote 1 of 1: Lag is a state of mind.\r\n"
        "Welcome back, bob! Last seen \\d+ days ago in Old Room.\r\n$");
    QVERIFY2(expected.match(wire).hasMatch(), qPrintable(wire));
    // No "file.js:" line in the log means no example reported an error.
    QVERIFY(!k.log().contains(".js:"));
}

QTEST_MAIN(tst_Scripts)
#include "tst_scripts.moc"
