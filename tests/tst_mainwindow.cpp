// The main window as the operator first sees it, Clear Text, and closing it.
#include "BotFixture.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

class tst_MainWindow : public QObject
{
    Q_OBJECT
private slots:
    void rightAfterStart();
    void layoutInPixels();
    void menusAndAccessKeys();
    void clearText();
    void closingEndsTheProgramWithoutAWord();
};

void tst_MainWindow::rightAfterStart()
{
    BotFixture f;
    frmBot &w = *f.bot;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QVERIFY(!w.mnuRecon->isEnabled());
    QVERIFY(w.mnuConnect->isEnabled());
    QVERIFY(w.mnuDisc->isEnabled());
    QCOMPARE(w.txtChannel->Text(), QString());
    QCOMPARE(w.ChannelUsers->Count(), 0);
    QCOMPARE(w.ChannelName->text(), QString());
    QCOMPARE(w.txtSend->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w.txtSend);
    QVERIFY(w.AntiIdle->isActive());
    QCOMPARE(w.AntiIdle->interval(), 1000);
    QVERIFY(!w.tmrRecon->isActive());
    QCOMPARE(w.tmrRecon->interval(), 150);
    QCOMPARE(w.Winsock->State(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT v1.00 - :.  .: - By QoRRiN - :."));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));

    // Tab order: input line, Send, user list, chat log.
    const QList<QWidget *> order{w.cmdSend, w.ChannelUsersView, w.txtChannelBox};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void tst_MainWindow::layoutInPixels()
{
    BotFixture f;
    frmBot &w = *f.bot;
    QCOMPARE(w.centralWidget()->size(), QSize(755, 503));
    QCOMPARE(w.Image1->geometry(), QRect(0, -24, 601, 154));
    QCOMPARE(w.Image1->pixmap().size(), QSize(601, 154));
    QCOMPARE(w.ChannelName->geometry(), QRect(568, 96, 177, 20));
    QCOMPARE(w.txtChannelBox->geometry(), QRect(8, 96, 553, 361));
    QCOMPARE(w.ChannelUsersView->geometry(), QRect(568, 120, 177, 337));
    QCOMPARE(w.txtSend->geometry(), QRect(8, 464, 673, 21));
    QCOMPARE(w.cmdSend->geometry(), QRect(688, 464, 57, 21));
    QCOMPARE(w.cmdSend->text(), QStringLiteral("Send"));
    QCOMPARE(w.ChatIcons.images.size(), 18);
}

void tst_MainWindow::menusAndAccessKeys()
{
    BotFixture f;
    frmBot &w = *f.bot;
    QStringList menus;
    for (QAction *menu : w.menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{"&File", "&Connections", "&Setup", "&Window"}));
    QCOMPARE(w.mnuExit->text(), QStringLiteral("E&xit"));
    QCOMPARE(w.mnuConnect->text(), QStringLiteral("&Connect"));
    QCOMPARE(w.mnuDisc->text(), QStringLiteral("&Disconnect"));
    QCOMPARE(w.mnuRecon->text(), QStringLiteral("&Reconnect"));
    QCOMPARE(w.mnuConfig->text(), QStringLiteral("&Bot Setup"));
    QCOMPARE(w.mnuDatabase->text(), QStringLiteral("&Database"));
    QCOMPARE(w.mnuClear->text(), QStringLiteral("&Clear Text"));
}

void tst_MainWindow::clearText()
{
    BotFixture f;
    frmBot &w = *f.bot;
    w.mnuClear->trigger();
    QCOMPARE(w.txtChannel->Text(), QString());

    Battlenet2::WriteChat("one\r\n", platform::Green);
    w.ChannelUsers->Add(1, "alice", 2);
    w.SetChannelNameCaption("Lobby");
    w.mnuClear->trigger();
    QCOMPARE(w.txtChannel->Text(), QString());
    QCOMPARE(w.ChannelUsers->Count(), 1);
    QCOMPARE(w.ChannelName->text(), QStringLiteral("Lobby"));

    Battlenet2::WriteChat("two\r\n", platform::Red);
    QCOMPARE(w.txtChannel->Segments(), (QList<RichTextBox::Segment>{{"two\r\n", platform::Red}}));
}

void tst_MainWindow::closingEndsTheProgramWithoutAWord()
{
    BotFixture f;
    f.bot->show();
    Battlenet2::WriteChat("before\r\n", platform::Green);
    f.bot->close();
    QCOMPARE(f.endProgramCalls, 1);
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("before\r\n"));
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
