// Terminal mode: the chat log on standard output, lines read from standard
// input, and the real program run with no display against the project's
// gateway, ended by a signal.
#include "ConfigFile.h"
#include "LocalGateway.h"

#include "modules/chatlog/TerminalOutput.h"
#include "platform/Colors.h"
#include "platform/Console.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Checks the terminal mode from three sides. TerminalSink writes chat segments into a buffer under
// a fixed clock. InputLines reads bytes fed through a pipe while its LineRead, LineCut and Ended
// signals are collected. The built program runs as a child process with its display variables
// removed, against a LocalGateway started once in initTestCase, and is driven through its standard
// input, a ChatUser and signals, then judged by its standard output and logs folder. Stamp matches
// a "[HH:MM:SS] " prefix at the start of any line, so screen and log can be compared without their
// stamps.
const QRegularExpression Stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "), QRegularExpression::MultilineOption);

// What a program prints, read as it comes.
struct Output
{
    // Referenced, not owned: the QProcess must outlive this Output.
    QProcess &process;
    // Everything read so far; readAllStandardOutput drains the channel, so the bytes are kept here
    // to be searched again.
    QByteArray text;
    // Appends whatever arrived since the last call and returns the whole, so repeated polls inside
    // QTRY_ macros see the growing output.
    const QByteArray &all()
    {
        text += process.readAllStandardOutput();
        return text;
    }
    bool contains(const QByteArray &part) { return all().contains(part); }
};

// Bytes written to the pipe but not yet taken by InputLines, used to wait until each piece has
// been read.
int unreadBytes(int fd)
{
    // Starts at -1 so a failed query is never read as an empty pipe.
    int count = -1;
    ::ioctl(fd, FIONREAD, &count);
    return count;
}

// The program as an operator without a display starts it.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these three removed, neither Qt nor the program finds a display server to use.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    return env;
}

// A copy of the program in a folder of its own, where its settings, user
// database and log files live, started as an operator without a display would.
bool startBot(const QTemporaryDir &home, QProcess &bot, const QStringList &arguments)
{
    const QString program = home.filePath("VantarisChat");
    QFile users(home.filePath("Users.txt"));
    // A failed copy, a failed Config.ini with the bot's account or an unopenable user file returns
    // false before anything is started.
    if (!QFile::copy(QStringLiteral(BOT_PROGRAM), program) || !WriteConfig(home.path(), {"VantarisBot", "bot-pw"})
        || !users.open(QIODevice::WriteOnly))
        return false;
    // Lists demo in Users.txt, the account that sends !say in runsWithoutDisplay.
    users.write("demo\r\n");
    bot.setProcessEnvironment(withoutDisplay());
    // Only standard error goes to the test's own; standard output stays piped so Output can read
    // it.
    bot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bot.start(program, arguments);
    // Only the launch is awaited; logging on and joining are awaited by the callers through the
    // output.
    return bot.waitForStarted();
}
} // namespace

class tst_Terminal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void standardOutput_data();
    void standardOutput();
    void inputLinesArriveWhole();
    void inputLinesDecodedAndBounded_data();
    void inputLinesDecodedAndBounded();
    void inputLinesNeverReenterTheirHandler();
    void helpListsEveryOption();
    void runsWithoutDisplay_data();
    void runsWithoutDisplay();
    void lineWhileNotConnectedIsDropped();
    void emptySettingsToldOnce();
    void closedStandardOutputIsSurvived();

private:
    // Shared by every process test; each started bot connects to it, and it is started once in
    // initTestCase.
    LocalGateway gateway_{QStringLiteral(GATEWAY_PROGRAM)};
};

void tst_Terminal::initTestCase()
{
    // These credentials match the ones startBot writes into Config.ini; demo's match the ChatUser
    // logon below.
    QVERIFY(gateway_.addAccount("VantarisBot", "bot-pw"));
    QVERIFY(gateway_.addAccount("demo", "demo-pw"));
    // The bot's output is later awaited for "Joined Channel: Lobby".
    QVERIFY(gateway_.start("Lobby"));
}

void tst_Terminal::standardOutput_data()
{
    QTest::addColumn<bool>("colours");
    QTest::addColumn<QByteArray>("expected");
    // Without colours each line gets the stamp and ends in a single LF, the two Write calls of the
    // first line are joined, and the escape byte of the last text shows as U+FFFD, so no control
    // byte reaches the terminal.
    QTest::newRow("plain when not a terminal")
        << false << QByteArray("[09:30:00] <ann> hi\n[09:30:00] Logon Failed!\n[09:30:00] Logged on as: x\xEF\xBF\xBD\n");
    // With colours each segment is preceded by its ANSI code (Yellow 93, White 97, Red 91, Blue
    // 94) and each line ends with a reset before the LF; the stamp itself stays uncoloured.
    QTest::newRow("ANSI colours on a terminal")
        << true << QByteArray("[09:30:00] \x1b[93m<ann> \x1b[97mhi\x1b[0m\n[09:30:00] \x1b[91mLogon Failed!\x1b[0m\n"
                              "[09:30:00] \x1b[94mLogged on as: x\xEF\xBF\xBD\x1b[0m\n");
}

void tst_Terminal::standardOutput()
{
    QFETCH(bool, colours);
    QFETCH(QByteArray, expected);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The clock is fixed at 09:30, so every stamp reads [09:30:00].
    TerminalOutput::TerminalSink sink(&out, colours, [] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
    sink.Write("<ann> ", platform::Yellow);
    sink.Write("hi\r\n", platform::White);
    sink.Write("Logon Failed!\r\n", platform::Red);
    sink.Write("Logged on as: x\x1b\r\n", platform::Blue);
    QCOMPARE(out.data(), expected);
}

void tst_Terminal::inputLinesArriveWhole()
{
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    // InputLines gets the read end; the test keeps the write end to feed it.
    platform::InputLines input(ends[0]);
    QSignalSpy lines(&input, &platform::InputLines::LineRead);
    QSignalSpy ended(&input, &platform::InputLines::Ended);

    // Cut at 12 and 18, the first piece ends inside "two" and the second after the first byte of
    // the UTF-8 ü, so both a line and a character are split across reads; the last line never
    // ends.
    const QByteArray typed = "!say one\r\ntw" "o\n\nGr\xC3" "\xBC\xC3\x9F" "e";
    for (const QByteArray &piece : {typed.first(12), typed.sliced(12, 6), typed.sliced(18)}) {
        QCOMPARE(::write(ends[1], piece.constData(), piece.size()), piece.size());
        // Lets the event loop take each piece before the next is written, so they arrive as
        // separate reads.
        QTest::qWait(0);
    }
    ::close(ends[1]);
    // Closing the write end gives end of file, which must be reported exactly once with Ended.
    QTRY_COMPARE(ended.count(), 1);
    ::close(ends[0]);

    QStringList got;
    for (const QList<QVariant> &line : lines)
        got << line.at(0).toString();
    // CRLF and LF both end a line, an empty line is kept, and the unterminated last line is still
    // delivered at end of file.
    QCOMPARE(got, QStringList({"!say one", "two", "", QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e")}));
}

void tst_Terminal::inputLinesDecodedAndBounded_data()
{
    const qsizetype max = platform::InputLines::MaxLineCharacters;
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("cuts");
    // Each line is decoded on its own: valid UTF-8 as UTF-8, and otherwise as Windows-1252, where
    // byte E9 is é.
    QTest::newRow("Windows-1252 beside UTF-8") << QByteArray("caf\xE9\nGr\xC3\xBC\xC3\x9F\n")
                                               << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("Gr\u00fc\u00df")} << 0;
    // Exactly the bound followed by LF passes whole, with no LineCut.
    QTest::newRow("a line just at the bound") << QByteArray(max, 'x') + "\nnext\n"
                                              << QStringList{QString(max, u'x'), "next"} << 0;
    // Three times the bound yields its first max characters and one LineCut; the remaining
    // characters up to the LF are discarded, and "next" is read as usual.
    QTest::newRow("an overlong line is cut, its rest dropped")
        << QByteArray(3 * max, 'x') + "\nnext\n" << QStringList{QString(max, u'x'), "next"} << 1;
    // At end of file an overlong line with no LF is still cut once and delivered.
    QTest::newRow("an overlong last line without an end")
        << "first\n" + QByteArray(5 * max, 'y') << QStringList{"first", QString(max, u'y')} << 1;
}

// Typed lines follow the rule of every other text; input that never ends a
// line cannot grow memory.
void tst_Terminal::inputLinesDecodedAndBounded()
{
    QFETCH(QByteArray, typed);
    QFETCH(QStringList, lines);
    QFETCH(int, cuts);
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    platform::InputLines input(ends[0]);
    QSignalSpy read(&input, &platform::InputLines::LineRead);
    QSignalSpy cut(&input, &platform::InputLines::LineCut);
    QSignalSpy ended(&input, &platform::InputLines::Ended);
    // Written in 4096-byte pieces, so an overlong line spans many reads.
    for (qsizetype at = 0; at < typed.size(); at += 4096) {
        const QByteArray piece = typed.mid(at, 4096);
        QCOMPARE(::write(ends[1], piece.constData(), piece.size()), piece.size());
        // Taken before the next piece, so the pipe never fills up.
        QTRY_COMPARE(unreadBytes(ends[0]), 0);
    }
    ::close(ends[1]);
    QTRY_COMPARE(ended.count(), 1);
    ::close(ends[0]);
    QStringList got;
    for (const QList<QVariant> &line : read)
        got << line.at(0).toString();
    QCOMPARE(got, lines);
    QCOMPARE(cut.count(), cuts);
}

// A handler that lets events run (sending does) must not be handed the next
// line from inside itself: every 64 KiB line would nest one level deeper.
void tst_Terminal::inputLinesNeverReenterTheirHandler()
{
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    platform::InputLines input(ends[0]);
    QStringList got;
    int depth = 0, deepest = 0;
    // The handler counts its own nesting, and flushing and processing events inside it is what
    // would let a reentrant reader deliver the next line from within.
    connect(&input, &platform::InputLines::LineRead, this, [&](const QString &line) {
        deepest = qMax(deepest, ++depth);
        got << line;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        --depth;
    });
    QSignalSpy ended(&input, &platform::InputLines::Ended);
    // More than one read's worth waits at once, as when a file is piped in.
    QByteArray typed;
    QStringList lines;
    for (int i = 0; i < 500; ++i) {
        // Each number is padded with dots to 100 bytes, so the 500 lines make 50,500 bytes in one
        // write.
        const QByteArray line = QByteArray::number(i).rightJustified(100, '.');
        lines << QString::fromLatin1(line);
        typed += line + '\n';
    }
    QCOMPARE(::write(ends[1], typed.constData(), typed.size()), typed.size());
    // Then three times the bound with no LF, expected back as one cut line of max characters.
    const QByteArray endless(3 * platform::InputLines::MaxLineCharacters, 'z');
    lines << QString(platform::InputLines::MaxLineCharacters, u'z');
    for (qsizetype at = 0; at < endless.size(); at += 4096) {
        const QByteArray piece = endless.mid(at, 4096);
        // Each piece waits until fewer than 32768 bytes are pending, so the reader keeps pace and
        // the pipe does not fill.
        QTRY_VERIFY(unreadBytes(ends[0]) < 32768);
        QCOMPARE(::write(ends[1], piece.constData(), piece.size()), piece.size());
    }
    ::close(ends[1]);
    QTRY_COMPARE(ended.count(), 1);
    ::close(ends[0]);
    // A depth of 1 means no line was delivered while the handler for an earlier one was still
    // running.
    QCOMPARE(deepest, 1);
    QCOMPARE(got, lines);
}

void tst_Terminal::helpListsEveryOption()
{
    QProcess bot;
    bot.setProcessEnvironment(withoutDisplay());
    bot.start(QStringLiteral(BOT_PROGRAM), {"--help"});
    QVERIFY(bot.waitForFinished(10000));
    QCOMPARE(bot.exitCode(), 0);
    const QByteArray help = bot.readAllStandardOutput();
    // Only presence is checked, and --profile must be shown with its NAME argument.
    for (const char *option : {"--connect", "--terminal", "--profile NAME", "--help"})
        QVERIFY2(help.contains(option), option);
}

void tst_Terminal::runsWithoutDisplay_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("withInput");
    QTest::newRow("SIGTERM, lines typed on standard input") << int(SIGTERM) << true;
    // Both rows must end in a clean exit: SIGTERM with standard input kept open for typed lines,
    // SIGINT with it closed from the start.
    QTest::newRow("SIGINT, no standard input, as a service") << int(SIGINT) << false;
}

void tst_Terminal::runsWithoutDisplay()
{
    QFETCH(int, signal);
    QFETCH(bool, withInput);

    QTemporaryDir home;
    QProcess bot;
    QVERIFY(startBot(home, bot, {"--terminal", "--connect"}));
    // The bot sees end of file on standard input at once and must keep running.
    if (!withInput)
        bot.closeWriteChannel();
    Output out{bot, {}};
    // The join line shows the bot has logged on to the gateway and entered the channel.
    QTRY_VERIFY_WITH_TIMEOUT(out.contains("Joined Channel: Lobby\n"), 10000);

    ChatUser demo;
    QVERIFY(demo.logOn("demo", "demo-pw"));
    demo.say("!say hello");
    // The bot repeats demo's words, seen as the gateway's talk event on demo's connection.
    QVERIFY(demo.waitFor("1005 TALK VantarisBot 0002 \"hello\""));
    if (withInput) {
        // A typed line goes to the channel and is also shown in the bot's own output as its talk.
        bot.write("typed at the terminal\n");
        QVERIFY(demo.waitFor("1005 TALK VantarisBot 0002 \"typed at the terminal\""));
        QTRY_VERIFY(out.contains("] <VantarisBot> typed at the terminal\n"));
    }

    ::kill(bot.processId(), signal);
    QVERIFY(demo.waitFor("1003 LEAVE VantarisBot"));
    QTRY_COMPARE_WITH_TIMEOUT(bot.state(), QProcess::NotRunning, 10000);
    QCOMPARE(bot.exitStatus(), QProcess::NormalExit);
    QCOMPARE(bot.exitCode(), 0);
    QVERIFY(out.all().endsWith("] Disconnected!\n"));
    QVERIFY(!out.text.contains("\x1b")); // not a terminal: no colours

    // The log file holds what was shown, stamped the same way, and never the password.
    const QStringList logs = QDir(home.filePath("logs")).entryList(QDir::Files);
    QVERIFY(!logs.isEmpty());
    QByteArray logged;
    for (const QString &name : logs) {
        QFile file(home.filePath("logs/" + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        logged += file.readAll();
    }
    const QString shown = QString::fromUtf8(out.text);
    // Every line on standard output carries exactly one stamp at its start.
    QCOMPARE(shown.count(Stamp), shown.count(u'\n'));
    // With stamps removed, log and screen hold the same lines, so only their times may differ.
    QCOMPARE(QString::fromUtf8(logged).remove(Stamp), QString(shown).remove(Stamp));
    QVERIFY(logged.contains("<demo> !say hello"));
    QVERIFY(!logged.contains("bot-pw") && !out.text.contains("bot-pw"));
}

void tst_Terminal::lineWhileNotConnectedIsDropped()
{
    QTemporaryDir home;
    QProcess bot;
    // Without --connect the bot never logs on, so every typed line takes the not-connected path.
    QVERIFY(startBot(home, bot, {"--terminal"}));
    Output out{bot, {}};
    bot.write("hello?\n");
    QTRY_VERIFY_WITH_TIMEOUT(out.contains("] Not connected; the line was not sent.\n"), 10000);
    bot.write("still there?\n");
    QTRY_COMPARE(out.all().count("Not connected"), 2); // every dropped line is told
    // terminate sends SIGTERM; exit code 0 shows it is handled as a normal shutdown.
    bot.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(bot.state(), QProcess::NotRunning, 10000);
    QCOMPARE(bot.exitCode(), 0);
}

// As a service with a Config.ini never filled in, the journal gets one line,
// not an attempt every few seconds for ever.
void tst_Terminal::emptySettingsToldOnce()
{
    QTemporaryDir home;
    const QString program = home.filePath("VantarisChat");
    QVERIFY(QFile::copy(QStringLiteral(BOT_PROGRAM), program));
    QFile config(home.filePath("Config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // Every key is present but blank, so the file exists yet gives no Server, User or Pass.
    config.write("[Login]\r\nUser=\r\nPass=\r\nServer=\r\nHome=\r\nTrigger=\r\n");
    config.close();
    QProcess bot;
    bot.setProcessEnvironment(withoutDisplay());
    bot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bot.start(program, {"--terminal", "--connect"});
    QVERIFY(bot.waitForStarted());
    Output out{bot, {}};
    // The message names the full path of Config.ini in home, which the copied program reads.
    const QByteArray told = "] Fill in Server, User and Pass in " + QDir(home.path()).filePath("Config.ini").toUtf8()
                            + " (Setup > Bot Setup)\n";
    QTRY_VERIFY_WITH_TIMEOUT(out.contains(told), 10000);
    QVERIFY(!QTest::qWaitFor([&] { return out.all().count('\n') > 1; }, 1500)); // ten ticks of the watchdog
    bot.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(bot.state(), QProcess::NotRunning, 10000);
    QCOMPARE(bot.exitCode(), 0);
    QCOMPARE(out.all().count(told), 1);
    // No connection attempt may be made with the empty server.
    QVERIFY2(!out.text.contains("Host not found"), out.text.constData());
}

// A service whose journal went away, or a shell pipe closed early: the bot
// goes on, and its lines still reach the log file.
void tst_Terminal::closedStandardOutputIsSurvived()
{
    QTemporaryDir home;
    QProcess bot;
    // Standard output is a pipe nobody reads any more: a write to it raises SIGPIPE.
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    ::close(ends[0]);
    // Runs in the child before exec, so its standard output becomes this write end instead of
    // QProcess's pipe, while standard input stays connected to the test.
    bot.setChildProcessModifier([fd = ends[1]] { ::dup2(fd, STDOUT_FILENO); });
    const bool started = startBot(home, bot, {"--terminal"});
    ::close(ends[1]);
    QVERIFY(started);
    // Rereads every log file on each call, since the bot keeps appending while the test polls.
    auto logged = [&] {
        QByteArray all;
        for (const QString &name : QDir(home.filePath("logs")).entryList(QDir::Files)) {
            QFile file(home.filePath("logs/" + name));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    };
    bot.write("first\n");
    QTRY_COMPARE_WITH_TIMEOUT(logged().count("Not connected"), 1, 10000);
    bot.write("second\n");
    QTRY_COMPARE_WITH_TIMEOUT(logged().count("Not connected"), 2, 10000);
    // Still running after two writes to the dead pipe shows SIGPIPE did not end it.
    QCOMPARE(bot.state(), QProcess::Running);
    bot.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(bot.state(), QProcess::NotRunning, 10000);
    QCOMPARE(bot.exitStatus(), QProcess::NormalExit);
    QCOMPARE(bot.exitCode(), 0);
}

QTEST_MAIN(tst_Terminal)
#include "tst_terminal.moc"
