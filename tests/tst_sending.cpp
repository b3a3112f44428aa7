// Lines the operator types, whois clicks and the anti-idle line, as they
// reach a gateway on loopback and the chat log.
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using Segments = QList<RichTextBox::Segment>;

namespace {

const QByteArray AntiIdleLine = "/me +*+ VaNTaRiS`CHaT v1.00 +*+ By: QoRRiN +*+\r\n";

// A bot whose anti-idle count is driven by hand, logged on to the gateway
// with the logon bytes and the log line of the connection cleared away.
struct SendingFixture : BotFixture
{
    SendingFixture() : w(*bot) { w.AntiIdle->stop(); }

    bool logOn()
    {
        if (!gateway.listen())
            return false;
        // Pacing has tests of its own; here every line must leave as it is sent.
        writeConfigWithOptions("PaceUnits=0\r\n");
        w.mnuConnect->trigger();
        if (!gateway.waitForReceived("/join Lobby\r\n"))
            return false;
        gateway.clearReceived();
        w.txtChannel->SetText(QString());
        return w.Winsock->State() == SocketControl::sckConnected;
    }

    // Everything sent before a marker command that is never echoed; so a
    // check that something was not sent need not wait for nothing.
    QByteArray sentSoFar()
    {
        Battlenet2::SendLine("/marker");
        if (!gateway.waitForReceived("/marker\r\n"))
            return "(marker never arrived)";
        QByteArray sent = gateway.received();
        sent.chop(int(qstrlen("/marker\r\n")));
        gateway.clearReceived();
        return sent;
    }

    frmBot &w;
    ScriptedGateway gateway;
};

} // namespace

class tst_Sending : public QObject
{
    Q_OBJECT
private slots:
    void typedLine_data();
    void typedLine();
    void enterInTheInputBoxSends();
    void longPastedLineGoesOutInPieces();
    void eventsWhileSending_data();
    void eventsWhileSending();
    void notConnectedKeepsTheText_data();
    void notConnectedKeepsTheText();
    void whoisOfTheClickedUser();
    void clickWithNobodySelected_data();
    void clickWithNobodySelected();
    void antiIdleOnEvery120thTick();
    void antiIdleCountsWhileNotConnected();
};

void tst_Sending::typedLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("echoName"); // empty: not echoed
    QTest::addColumn<QString>("echoText");

    QTest::newRow("chat before the name is known") << "" << "hello there" << QByteArray("hello there\r\n")
                                                   << "<>" << " hello there\r\n";
    QTest::newRow("chat after logon") << "bot1" << "hello" << QByteArray("hello\r\n") << "<bot1>" << " hello\r\n";
    QTest::newRow("empty line") << "bot1" << "" << QByteArray("\r\n") << "<bot1>" << " \r\n";
    QTest::newRow("server command") << "bot1" << "/join Elsewhere" << QByteArray("/join Elsewhere\r\n") << "" << "";
    QTest::newRow("blank before the slash") << "bot1" << " /join x" << QByteArray(" /join x\r\n") << "<bot1>"
                                            << "  /join x\r\n";
    QTest::newRow("8-bit text") << "bot1" << QStringLiteral("caf\u00e9") << QByteArray("caf\xc3\xa9\r\n") << "<bot1>"
                                << QStringLiteral(" caf\u00e9\r\n");
}

void tst_Sending::typedLine()
{
    QFETCH(QString, name);
    QFETCH(QString, line);
    QFETCH(QByteArray, wire);
    QFETCH(QString, echoName);
    QFETCH(QString, echoText);
    SendingFixture f;
    QVERIFY(f.logOn());
    f.w.strName = name;

    f.w.txtSend->setText(line);
    f.w.cmdSend->click();
    QCOMPARE(f.w.txtSend->text(), QString());
    QCOMPARE(f.sentSoFar(), wire);
    const Segments echo = echoName.isEmpty()
        ? Segments{}
        : Segments{{echoName, platform::Cyan}, {echoText, platform::White}};
    QCOMPARE(f.w.txtChannel->Segments(), echo);
}

void tst_Sending::enterInTheInputBoxSends()
{
    SendingFixture f;
    QVERIFY(f.logOn());
    f.w.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.w));
    f.w.txtSend->setFocus();
    QTest::keyClicks(f.w.txtSend, "hi all");
    QTest::keyClick(f.w.txtSend, Qt::Key_Return);
    QCOMPARE(f.sentSoFar(), QByteArray("hi all\r\n"));
    QCOMPARE(f.w.txtSend->text(), QString());
}

// Cut where the server would refuse it, every piece within its quota.
void tst_Sending::longPastedLineGoesOutInPieces()
{
    SendingFixture f;
    QVERIFY(f.logOn());
    const QString line(100000, u'w');
    f.w.txtSend->setText(line);
    QCOMPARE(f.w.txtSend->text(), line);
    f.w.cmdSend->click();
    const QByteArray piece = QByteArray(160, 'w') + "\r\n";
    QCOMPARE(f.sentSoFar(), piece.repeated(625));
}

// Sending lets waiting events run; what they do to the box must not send the
// line twice or throw away what the operator typed meanwhile.
void tst_Sending::eventsWhileSending_data()
{
    QTest::addColumn<bool>("secondEnter");
    QTest::addColumn<QString>("typedMeanwhile");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("boxAfter");

    QTest::newRow("second Enter queued behind") << true << "" << QByteArray("hello\r\n\r\n") << "";
    QTest::newRow("text typed meanwhile") << false << "next line" << QByteArray("hello\r\n") << "next line";
}

void tst_Sending::eventsWhileSending()
{
    QFETCH(bool, secondEnter);
    QFETCH(QString, typedMeanwhile);
    QFETCH(QByteArray, wire);
    QFETCH(QString, boxAfter);
    SendingFixture f;
    QVERIFY(f.logOn());

    f.w.txtSend->setText("hello");
    if (secondEnter)
        QMetaObject::invokeMethod(&f.w, [&f] { f.w.cmdSend->click(); }, Qt::QueuedConnection);
    if (!typedMeanwhile.isEmpty())
        QMetaObject::invokeMethod(&f.w, [&f, typedMeanwhile] { f.w.txtSend->setText(typedMeanwhile); },
                                  Qt::QueuedConnection);
    f.w.cmdSend->click();
    QCOMPARE(f.sentSoFar(), wire);
    QCOMPARE(f.w.txtSend->text(), boxAfter);
}

void tst_Sending::notConnectedKeepsTheText_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("never connected") << "never";
    QTest::newRow("attempt under way") << "connecting";
    QTest::newRow("after Disconnect") << "disconnected";
}

void tst_Sending::notConnectedKeepsTheText()
{
    QFETCH(QString, situation);
    SendingFixture f;
    f.writeConfig();
    if (situation == "connecting") {
        f.w.mnuConnect->trigger(); // nobody listens; the attempt has not failed yet
        QVERIFY(f.w.Winsock->State() != 0);
    } else if (situation == "disconnected") {
        QVERIFY(f.logOn());
        f.w.mnuDisc->trigger();
        f.w.txtChannel->SetText(QString());
    }
    QVERIFY(f.w.Winsock->State() != SocketControl::sckConnected);

    f.w.txtSend->setText("still here");
    f.w.cmdSend->click();
    Battlenet2::SendLine("dropped");
    QCOMPARE(f.w.txtSend->text(), QStringLiteral("still here"));
    QCOMPARE(f.w.txtChannel->Text(), QString());

    // Nothing was kept back to go out later either: connected at last, the
    // bot sends only its logon before a marker.
    if (situation != "disconnected")
        QVERIFY(f.gateway.listen());
    if (situation != "connecting")
        f.w.mnuConnect->trigger(); // else the reconnect timer finds the gateway
    QVERIFY(f.gateway.waitForReceived("/join Lobby\r\n"));
    QCOMPARE(f.sentSoFar(), QByteArray("\x03\x04" "bot1\r\nsecret\r\n/join Lobby\r\n"));
}

void tst_Sending::whoisOfTheClickedUser()
{
    SendingFixture f;
    QVERIFY(f.logOn());
    f.w.ChannelUsers->Add(1, "alice", 1);
    f.w.ChannelUsers->Add(2, "bob", 1);
    QTreeWidgetItem *bob = f.w.ChannelUsersView->topLevelItem(1);
    f.w.ChannelUsersView->setCurrentItem(bob);
    emit f.w.ChannelUsersView->itemClicked(bob, 0);
    QCOMPARE(f.sentSoFar(), QByteArray("/whois bob\r\n"));
    QCOMPARE(f.w.txtChannel->Text(), QString());
}

void tst_Sending::clickWithNobodySelected_data()
{
    QTest::addColumn<bool>("withEntries");
    QTest::newRow("empty list") << false;
    QTest::newRow("entries, none selected") << true;
}

void tst_Sending::clickWithNobodySelected()
{
    QFETCH(bool, withEntries);
    SendingFixture f;
    QVERIFY(f.logOn());
    if (withEntries) {
        f.w.ChannelUsers->Add(1, "alice", 1);
        QTreeWidgetItem *alice = f.w.ChannelUsersView->topLevelItem(0);
        f.w.ChannelUsersView->setCurrentItem(alice);
        alice->setSelected(false);
    }
    f.w.ChannelUsers_Click();
    QCOMPARE(f.sentSoFar(), QByteArray());
    QCOMPARE(f.w.txtChannel->Text(), QString());
}

void tst_Sending::antiIdleOnEvery120thTick()
{
    SendingFixture f;
    QVERIFY(f.logOn());
    for (int round = 1; round <= 2; ++round) {
        for (int tick = 1; tick < 120; ++tick)
            f.w.AntiIdle_Timer();
        QCOMPARE(Battlenet::intIdle, 119);
        QCOMPARE(f.sentSoFar(), QByteArray());
        f.w.AntiIdle_Timer();
        QCOMPARE(Battlenet::intIdle, 0);
        QCOMPARE(f.sentSoFar(), AntiIdleLine);
    }
    QCOMPARE(f.w.txtChannel->Text(), QString()); // an emote is never echoed
}

void tst_Sending::antiIdleCountsWhileNotConnected()
{
    SendingFixture f;
    for (int tick = 1; tick <= 120; ++tick)
        f.w.AntiIdle_Timer();
    QCOMPARE(Battlenet::intIdle, 0); // the line fell due, was dropped, and the count starts over
    for (int tick = 1; tick <= 30; ++tick)
        f.w.AntiIdle_Timer();

    QVERIFY(f.logOn()); // nothing kept back goes out with the logon
    for (int tick = 31; tick < 120; ++tick)
        f.w.AntiIdle_Timer();
    QCOMPARE(f.sentSoFar(), QByteArray());
    f.w.AntiIdle_Timer();
    QCOMPARE(f.sentSoFar(), AntiIdleLine);
    QCOMPARE(f.w.txtChannel->Text(), QString());
}

QTEST_MAIN(tst_Sending)
#include "tst_sending.moc"
