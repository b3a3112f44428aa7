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
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

class tst_MainWindow : public QObject
{
    Q_OBJECT
private slots:
    void rightAfterStart();
    void layoutInPixels_data();
    void layoutInPixels();
    void neverSmallerThanDrawn();
    void maximized();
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

    // Before any connection, Reconnect is disabled while Connect and Disconnect are enabled.
    QVERIFY(!w.mnuRecon->isEnabled());
    QVERIFY(w.mnuConnect->isEnabled());
    QVERIFY(w.mnuDisc->isEnabled());
    QCOMPARE(w.txtChannel->Text(), QString());
    QCOMPARE(w.ChannelUsers->Count(), 0);
    QCOMPARE(w.ChannelName->text(), QString());
    QCOMPARE(w.txtSend->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w.txtSend);
    // The anti-idle timer already runs once a second; the 150 ms reconnect timer waits until it is
    // started.
    QVERIFY(w.AntiIdle->isActive());
    QCOMPARE(w.AntiIdle->interval(), 1000);
    QVERIFY(!w.tmrRecon->isActive());
    QCOMPARE(w.tmrRecon->interval(), 150);
    QCOMPARE(w.Winsock->State(), 0);
    QCOMPARE(w.windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT v1.00 - :.  .: - By QoRRiN - :."));
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    // Tab order: input line, Send, user list, chat log.
    const QList<QWidget *> order{w.cmdSend, w.ChannelUsersView, w.txtChannelBox};
    // Starting from the input line, each Tab must move focus to the next widget in the list.
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void tst_MainWindow::layoutInPixels_data()
{
    QTest::addColumn<QSize>("growth");
    // The last row grows 755x503 by 1165x497, so the central area becomes 1920x1000.
    QTest::newRow("default size") << QSize(0, 0);
    QTest::newRow("wider and taller") << QSize(300, 200);
    QTest::newRow("full HD screen") << QSize(1165, 497);
}

// At the default size every control has its drawn rectangle; grown, the log
// takes the room, the list and label keep to the right edge, and the input
// row to the bottom.
void tst_MainWindow::layoutInPixels()
{
    QFETCH(QSize, growth);
    const int dx = growth.width(), dy = growth.height();
    BotFixture f;
    frmBot &w = *f.bot;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(w.size() + growth);
    // The central area is the drawn 755x503 plus the growth; every expected rectangle below adds
    // dx or dy only on the side that follows that edge.
    QCOMPARE(w.centralWidget()->size(), QSize(755 + dx, 503 + dy));
    // The banner starts 24 pixels above the area, so its top strip is cut off, and it is shown at
    // the picture's own size.
    QCOMPARE(w.Image1->geometry(), QRect(0, -24, 601, 154));
    QCOMPARE(w.Image1->pixmap().size(), QSize(601, 154));
    QCOMPARE(w.ChannelName->geometry(), QRect(568 + dx, 96, 177, 20));
    // Only the log grows in both directions: with a growth of 300x200 it becomes 853x561, while
    // the list and the label only move right by 300.
    QCOMPARE(w.txtChannelBox->geometry(), QRect(8, 96, 553 + dx, 361 + dy));
    QCOMPARE(w.ChannelUsersView->geometry(), QRect(568 + dx, 120, 177, 337 + dy));
    QCOMPARE(w.txtSend->geometry(), QRect(8, 464 + dy, 673 + dx, 21));
    QCOMPARE(w.cmdSend->geometry(), QRect(688 + dx, 464 + dy, 57, 21));
    QCOMPARE(w.cmdSend->text(), QStringLiteral("Send"));
    QCOMPARE(w.ChatIcons.images.size(), 18);
    // The list's picture covers the list whole, never repeating across it.
    const QSize picture = w.ChannelUsersView->viewport()->palette().base().texture().size();
    // expandedTo takes the larger value in each dimension, so equality means the texture is at
    // least as wide and as tall as the viewport, and therefore never tiles.
    QVERIFY(picture.expandedTo(w.ChannelUsersView->viewport()->size()) == picture);
}

void tst_MainWindow::neverSmallerThanDrawn()
{
    BotFixture f;
    frmBot &w = *f.bot;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize drawn = w.size();
    // A resize below the drawn size is ignored, so the window and its controls keep their drawn
    // sizes.
    w.resize(400, 300);
    QCOMPARE(w.size(), drawn);
    QCOMPARE(w.centralWidget()->size(), QSize(755, 503));
    QCOMPARE(w.txtChannelBox->geometry(), QRect(8, 96, 553, 361));
}

void tst_MainWindow::maximized()
{
    BotFixture f;
    frmBot &w = *f.bot;
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    const QRect screen = w.screen()->availableGeometry();
    QTRY_COMPARE(w.frameGeometry().size(), screen.size());
    const QSize area = w.centralWidget()->size();
    QVERIFY(area.width() > 755 && area.height() > 503);
    // right() is x + width - 1; at the default size the Send button ends at 688+57-1 = 744 =
    // 755-1-10, and when maximized the same 10-pixel margin must stay.
    QCOMPARE(w.cmdSend->geometry().right(), area.width() - 1 - 10);
    // At the default size the log's bottom is 96+361-1 = 456 = 503-1-46; when maximized it must
    // keep 46 pixels below it for the input row.
    QCOMPARE(w.txtChannelBox->geometry().bottom(), area.height() - 1 - 46);
}

void tst_MainWindow::menusAndAccessKeys()
{
    BotFixture f;
    frmBot &w = *f.bot;
    QStringList menus;
    for (QAction *menu : w.menuBar()->actions())
        menus << menu->text();
    // The "&" in each caption marks that menu's access key.
    QCOMPARE(menus, (QStringList{"&File", "&Connections", "C&hannel", "&Setup", "&Window"}));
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
    // Clearing an empty log is allowed and leaves it empty.
    w.mnuClear->trigger();
    QCOMPARE(w.txtChannel->Text(), QString());

    Battlenet2::WriteChat("one\r\n", platform::Green);
    w.ChannelUsers->Add(1, "alice", 2);
    w.SetChannelNameCaption("Lobby");
    w.mnuClear->trigger();
    QCOMPARE(w.txtChannel->Text(), QString());
    // Clear Text empties only the log; the user list and the channel label keep their contents.
    QCOMPARE(w.ChannelUsers->Count(), 1);
    QCOMPARE(w.ChannelName->text(), QStringLiteral("Lobby"));

    Battlenet2::WriteChat("two\r\n", platform::Red);
    // After clearing, the next write is the only segment and keeps its own colour.
    QCOMPARE(w.txtChannel->Segments(), (QList<RichTextBox::Segment>{{"two\r\n", platform::Red}}));
}

void tst_MainWindow::closingEndsTheProgramWithoutAWord()
{
    BotFixture f;
    f.bot->show();
    Battlenet2::WriteChat("before\r\n", platform::Green);
    f.bot->close();
    // Closing ends the program exactly once and adds nothing to the log.
    QCOMPARE(f.endProgramCalls, 1);
    QCOMPARE(f.bot->txtChannel->Text(), QStringLiteral("before\r\n"));
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
