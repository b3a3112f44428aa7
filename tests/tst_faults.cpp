// Faults of the server and of Config.ini, each met by the whole bot over
// loopback: it keeps running, says in the chat log what went wrong, keeps its
// user database, and works as before once the fault is gone.
#include "LogonSummary.h"
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include "modules/modCommands.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Segments = QList<RichTextBox::Segment>;
using namespace platform;

namespace {

const QByteArray UsersFile = "alice\r\nbob\r\n";
const QStringList Listed{"alice", "bob"};

const Segments LoggedOn{{"Connected To Battle.net\r\n", Green},
                        {"Logged on as: bot1\r\n" + KeepingNothing, Blue},
                        {"Joined Channel: Lobby\r\n", Green}};
const Segments Talked{{"<alice> ", Yellow}, {"hello\r\n", White}};

// A literal with its NUL bytes, all but the terminating one.
template <qsizetype N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// The bot with a user database and a gateway listening for it.
struct Session
{
    BotFixture f;
    ScriptedGateway gateway;
    frmBot &w = *f.bot;

    Session() { f.writeFile("Users.txt", UsersFile); }

    // Connect, and wait for the logon and join to reach the gateway.
    bool connect(int connection = 1)
    {
        w.mnuConnect_Click();
        return QTest::qWaitFor([&] { return gateway.connections() == connection; })
            && gateway.waitForReceived("/join Lobby\r\n");
    }
    // What the gateway answers to a logon; the name line loads the database.
    void answerLogon() { gateway.send("2010 NAME bot1\r\n1007 CHANNEL \"Lobby\"\r\n1001 USER alice 0010 [STAR]\r\n"); }
    // Listen, connect and answer the logon: the bot is in its channel.
    bool logOn()
    {
        if (!gateway.listen())
            return false;
        f.writeConfig();
        if (!connect())
            return false;
        answerLogon();
        return QTest::qWaitFor([&] { return logEndsWith("Joined Channel: Lobby\r\n"); });
    }
    void talk() { gateway.sendLine("1005 TALK alice 0010 \"hello\""); }
    QString log() const { return w.txtChannel->Text(); }
    bool logEndsWith(const QString &text) const { return log().endsWith(text); }
};

} // namespace

// Users.txt as it was written, the array as loaded from it, and the program
// not ended.
#define VERIFY_BOT_KEPT(s)                                                                  \
    do {                                                                                    \
        QCOMPARE((s).f.readFile("Users.txt"), UsersFile);                                   \
        QCOMPARE(modCommands::varUsers.value_or(QStringList{"<not loaded>"}), Listed);      \
        QCOMPARE((s).f.endProgramCalls, 0);                                                 \
    } while (false)

class tst_Faults : public QObject
{
    Q_OBJECT
private slots:
    void lineWithoutEndIsCutAndSaidOnce();
    void eightBitTextAndNulBytes();
    void resetInTheMiddleOfALine();
    void serverThatNeverAnswers();
    void floodOfLinesIsShownInOrder();
    void unusableConfigIni_data();
    void unusableConfigIni();
};

void tst_Faults::lineWithoutEndIsCutAndSaidOnce()
{
    Session s;
    QVERIFY(s.logOn());

    const Segments cut{{"The server sent over 65536 characters without a line end; the line was cut.\r\n", Red}};
    // However the 10 MB arrive, the one line is reported once; what follows
    // its end is a line as usual. (An end that came in the same read as the
    // whole line would spare it the cut, so the end waits for the report.)
    s.gateway.send(QByteArray(10 * 1024 * 1024, 'x'));
    QTRY_VERIFY_WITH_TIMEOUT(s.log().contains("the line was cut"), 30000);
    s.gateway.send("\r\n");
    s.talk();
    QTRY_VERIFY_WITH_TIMEOUT(s.logEndsWith("hello\r\n"), 30000);
    QCOMPARE(s.w.txtChannel->Segments(), LoggedOn + cut + Talked);

    // The next line that runs on is reported again.
    s.gateway.send(QByteArray(2 * 1024 * 1024, 'y'));
    QTRY_VERIFY_WITH_TIMEOUT(s.log().count("the line was cut") == 2, 30000);
    s.gateway.send("\r\n");
    s.talk();
    QTRY_VERIFY_WITH_TIMEOUT(s.log().count("hello") == 2, 30000);
    QCOMPARE(s.w.txtChannel->Segments(), LoggedOn + cut + Talked + cut + Talked);
    QCOMPARE(s.gateway.connections(), 1);
    VERIFY_BOT_KEPT(s);
}

void tst_Faults::eightBitTextAndNulBytes()
{
    Session s;
    QVERIFY(s.logOn());

    // A line that is not UTF-8 reads as Windows-1252, whatever bytes it
    // holds. NUL bytes are kept as characters: they end no line early, and a
    // code they break up is no code.
    s.gateway.send(bytes("1018 INFO \"caf\xe9 \xff\xfe\0end\"\r\n"));
    s.gateway.send(bytes("\0\0\xfe\xff\x80\0\r\n"));
    s.gateway.send(bytes("10\0" "05 TALK alice 0010 \"hidden\"\r\n"));
    s.gateway.send(bytes("1005 TALK bob 0000 \"\x80\0!\"\r\n"));
    s.talk();
    QTRY_VERIFY(s.logEndsWith("hello\r\n"));

    const QChar nul(u'\0');
    const Segments shown{{QStringLiteral("caf\u00e9 \u00ff\u00fe") + nul + "end\r\n<bob> ", Yellow},
                         {QStringLiteral("\u20ac") + nul + "!\r\n", White}};
    QCOMPARE(s.w.txtChannel->Segments(), LoggedOn + shown + Talked);
    QCOMPARE(s.gateway.connections(), 1);
    VERIFY_BOT_KEPT(s);
}

void tst_Faults::resetInTheMiddleOfALine()
{
    Session s;
    QVERIFY(s.logOn());

    QSignalSpy arrival(s.w.Winsock, &SocketControl::DataArrival);
    QSignalSpy errors(s.w.Winsock, &SocketControl::Error);
    QSignalSpy closes(s.w.Winsock, &SocketControl::Closed);
    s.gateway.send("1018 INFO \"half");
    QVERIFY(arrival.wait());
    s.gateway.resetClient();

    // The reconnect timer comes back by itself; the half line is gone with
    // the connection it came on.
    QTRY_COMPARE(s.gateway.connections(), 2);
    QVERIFY(s.gateway.waitForReceived("/join Lobby\r\n"));
    s.gateway.send("tail\"\r\n");
    s.answerLogon();
    s.talk();
    QTRY_VERIFY(s.logEndsWith("hello\r\n"));

    // The socket layer may take a reset for a close; either way one red line.
    QCOMPARE(errors.count() + closes.count(), 1);
    const QString reason = errors.isEmpty() ? QStringLiteral("Server closed connection")
                                            : errors.first().at(1).toString();
    const Segments said{{reason + "\r\n", Red}};
    QCOMPARE(s.w.txtChannel->Segments(), LoggedOn + said + LoggedOn + Talked);
    QVERIFY(!s.log().contains("half"));
    VERIFY_BOT_KEPT(s);
}

void tst_Faults::serverThatNeverAnswers()
{
    Session s;
    QVERIFY(s.gateway.listen());
    s.f.writeConfig();
    QVERIFY(s.connect());
    QTRY_COMPARE(s.log(), QStringLiteral("Connected To Battle.net\r\n"));

    // Silence for 30 seconds after the logon is said once, and changes
    // nothing else.
    s.w.Winsock->BackdateAttempt(25000);
    QVERIFY(!QTest::qWaitFor([&] { return s.log().size() > 25; }, 450));
    s.w.Winsock->BackdateAttempt(5000);
    const Segments silent{{"Connected To Battle.net\r\n", Green},
                          {"No answer from the server since the logon.\r\n", Red}};
    QTRY_COMPARE(s.w.txtChannel->Segments(), silent);
    QVERIFY(!QTest::qWaitFor([&] { return s.w.txtChannel->Segments() != silent; }, 450));
    QCOMPARE(s.w.Winsock->State(), int(SocketControl::sckConnected));
    QVERIFY(s.gateway.hasClient());
    QCOMPARE(s.gateway.connections(), 1);
    QVERIFY(s.w.tmrRecon->isActive());

    // A late answer is taken as usual.
    s.answerLogon();
    s.talk();
    QTRY_VERIFY(s.logEndsWith("hello\r\n"));
    const Segments afterLateAnswer = silent + LoggedOn.mid(1) + Talked;
    QCOMPARE(s.w.txtChannel->Segments(), afterLateAnswer);

    // A new connection that answers is left alone.
    s.gateway.clearReceived();
    s.w.mnuRecon_Click();
    QVERIFY(QTest::qWaitFor([&] { return s.gateway.connections() == 2; }));
    QVERIFY(s.gateway.waitForReceived("/join Lobby\r\n"));
    s.answerLogon();
    QTRY_VERIFY(s.logEndsWith("Joined Channel: Lobby\r\n"));
    s.w.Winsock->BackdateAttempt(60000);
    QVERIFY(!QTest::qWaitFor([&] { return !s.logEndsWith("Joined Channel: Lobby\r\n"); }, 450));
    QCOMPARE(s.w.txtChannel->Segments(), afterLateAnswer + LoggedOn);
    VERIFY_BOT_KEPT(s);
}

void tst_Faults::floodOfLinesIsShownInOrder()
{
    Session s;
    QVERIFY(s.logOn());
    const QString before = s.log();

    // 100,000 lines in one write, half of them talk lines that go through the
    // command interpreter.
    constexpr int Lines = 100000;
    QByteArray flood;
    QString shown = before;
    for (int i = 0; i < Lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 2) {
            flood += "1005 TALK bob 0000 \"said " + n + "\"\r\n";
            shown += "<bob> said " + n + "\r\n";
        } else {
            flood += "1018 INFO \"info " + n + "\"\r\n";
            shown += "info " + n + "\r\n";
        }
    }
    s.gateway.send(flood);
    s.talk();
    shown += "<alice> hello\r\n";
    QTRY_VERIFY_WITH_TIMEOUT(s.logEndsWith("hello\r\n"), 120000);
    // The log keeps the newest lines only, once the frame that wrote them
    // has ended (a slow build can see the end of the text before that).
    const QStringList lines = shown.split("\r\n");
    const int kept = s.w.txtChannel->MaxLines();
    QTRY_COMPARE(s.log(), lines.mid(lines.size() - 1 - kept).join("\r\n"));
    QCOMPARE(s.gateway.connections(), 1);
    VERIFY_BOT_KEPT(s);
}

void tst_Faults::unusableConfigIni_data()
{
    QTest::addColumn<QString>("kind"); // missing, directory or file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said"); // %1: the file's full path

    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 37) % 256);
    QByteArray huge = QByteArray("; a comment\r\n").repeated(800 * 1024);
    huge += "[Login]\r\nServer=127.0.0.1\r\n"; // past what is read

    QTest::newRow("missing") << "missing" << QByteArray()
                             << "Could not read the settings (Config.ini): No such file or directory\r\n";
    QTest::newRow("a directory") << "directory" << QByteArray()
                                 << "Could not read the settings (Config.ini): not a plain file\r\n";
    const QString fillIn = "Fill in Server, User and Pass in %1 (Setup > Bot Setup)\r\n";
    QTest::newRow("empty") << "file" << QByteArray() << fillIn;
    QTest::newRow("binary") << "file" << binary << fillIn;
    QTest::newRow("10 MB long") << "file" << huge << fillIn;
}

void tst_Faults::unusableConfigIni()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    Session s;
    QVERIFY(s.logOn());
    s.w.mnuDisc_Click();
    const QString before = s.log();

    QVERIFY(QFile::remove(s.f.path("Config.ini")));
    if (kind == "directory")
        QVERIFY(QDir(s.f.dir.path()).mkdir("Config.ini"));
    else if (kind == "file")
        s.f.writeFile("Config.ini", content);

    // Every setting reads empty: said once, and no attempt made.
    QSignalSpy errors(s.w.Winsock, &SocketControl::Error);
    s.w.mnuConnect_Click();
    QVERIFY(!QTest::qWaitFor([&] { return errors.count() > 0; }, 600));
    s.w.mnuDisc_Click();
    said = said.arg(s.f.path("Config.ini"));
    QCOMPARE(s.log(), before + said + "Disconnected!\r\n");
    QCOMPARE(s.gateway.connections(), 1);
    VERIFY_BOT_KEPT(s);

    // Put right, the next Connect logs on.
    if (kind == "directory")
        QVERIFY(QDir(s.f.dir.path()).rmdir("Config.ini"));
    s.f.writeConfig();
    s.gateway.clearReceived();
    QVERIFY(s.connect(2));
    s.answerLogon();
    s.talk();
    QTRY_VERIFY(s.logEndsWith("hello\r\n"));
    QCOMPARE(s.log().mid(before.size()),
             said + "Disconnected!\r\nConnected To Battle.net\r\nLogged on as: bot1\r\n" + KeepingNothing
                 + "Joined Channel: Lobby\r\n<alice> hello\r\n");
    VERIFY_BOT_KEPT(s);
}

QTEST_MAIN(tst_Faults)
#include "tst_faults.moc"
