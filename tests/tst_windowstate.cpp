// The main window's size, place and maximized state, kept in the data folder
// from one start to the next; a kept place off every screen is not used.
#include "BotFixture.h"

#include "forms/WindowPlacement.h"
#include "modules/Battlenet.h"
#include "modules/modCommands.h"
#include "platform/System.h"
#include "platform/WindowState.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTest>

// Every slot except onSomeScreen builds its own BotFixture, so each starts on a fresh data folder.
class tst_WindowState : public QObject
{
    Q_OBJECT
private slots:
    void onSomeScreen_data();
    void onSomeScreen();
    void keptForTheNextStart();
    void maximizedKeptWithItsNormalSize();
    void offScreenPlaceIsNotUsed();
    void untouchedWindowWritesNothing();
    void exitRightAfterAMoveKeepsIt_data();
    void exitRightAfterAMoveKeepsIt();
};

namespace {
const QString StateFile = QString::fromLatin1(platform::WindowStateFile);

// A new start of the window on the same data folder.
frmBot &restart(BotFixture &f)
{
    // The old window is destroyed before the new one is made, so only one window uses the folder
    // at a time.
    f.bot.reset();
    f.bot = std::make_unique<frmBot>();
    // Placement is hooked up before show, in the same order on every start.
    WindowPlacement::Keep(*f.bot);
    f.bot->show();
    return *f.bot;
}

void writeState(BotFixture &f, const QRect &geometry, bool maximized)
{
    // The values reach the file when this QSettings is destroyed at the end of the function.
    QSettings file(f.path(StateFile), QSettings::IniFormat);
    file.beginGroup("Window");
    file.setValue("Left", geometry.left());
    file.setValue("Top", geometry.top());
    file.setValue("Width", geometry.width());
    file.setValue("Height", geometry.height());
    file.setValue("Maximized", maximized);
}
} // namespace

void tst_WindowState::onSomeScreen_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("seen");
    // The screens span x 0 to 3200, 1080 high on the left and 1024 on the right. At x 3136, 64 px
    // stay on screen, which is enough; at 3180 only 20 px stay, which is not.
    QTest::newRow("inside the first") << QRect(100, 100, 800, 600) << true;
    QTest::newRow("across both") << QRect(1500, 100, 800, 600) << true;
    QTest::newRow("title bar just inside the right edge") << QRect(3136, 500, 800, 600) << true;
    QTest::newRow("a sliver inside the right edge") << QRect(3180, 500, 800, 600) << false;
    QTest::newRow("title bar above the top") << QRect(100, -300, 800, 600) << false;
    // The point x 2000 lies over the right screen only, and y 1050 is below its 1024 height,
    // though still within the left screen's 1080.
    QTest::newRow("in the gap below the smaller screen") << QRect(2000, 1050, 800, 600) << false;
    QTest::newRow("screen unplugged") << QRect(4200, 100, 800, 600) << false;
}

// Two screens side by side, the second smaller.
void tst_WindowState::onSomeScreen()
{
    QFETCH(QRect, window);
    QFETCH(bool, seen);
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(platform::IsOnSomeScreen(window, screens), seen);
}

void tst_WindowState::keptForTheNextStart()
{
    BotFixture f;
    frmBot &first = restart(f);
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    const QRect chosen(60, 40, 1000, 700);
    first.resize(chosen.size());
    first.move(chosen.topLeft());
    // Saving happens some time after the move, so the test polls until the file appears. The size
    // must not land in Config.ini.
    QTRY_VERIFY(QFile::exists(f.path(StateFile)));
    QVERIFY(!f.readFile("Config.ini").contains("Width"));

    frmBot &second = restart(f);
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(QRect(second.pos(), second.size()), chosen);
    QVERIFY(!second.isMaximized());
    // The channel box grows one for one with the central widget. At a central width of 755 it is
    // 553; at 955 it would be 753.
    QCOMPARE(second.txtChannelBox->width(), 553 + second.centralWidget()->width() - 755);
    QVERIFY(second.txtChannelBox->width() > 553);
}

void tst_WindowState::maximizedKeptWithItsNormalSize()
{
    BotFixture f;
    const QRect normal(30, 20, 900, 650);
    writeState(f, normal, false);
    frmBot &first = restart(f);
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    first.showMaximized();
    // The saved flag turns true only after a delay, hence the polling check.
    QTRY_VERIFY(QSettings(f.path(StateFile), QSettings::IniFormat).value("Window/Maximized").toBool());

    frmBot &second = restart(f);
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QTRY_VERIFY(second.isMaximized());
    // The normal size written before maximizing survives, so it is restored on showNormal.
    QCOMPARE(second.normalGeometry().size(), normal.size());
    second.showNormal();
    QTRY_COMPARE(QRect(second.pos(), second.size()), normal);
}

void tst_WindowState::offScreenPlaceIsNotUsed()
{
    BotFixture f;
    // The size is kept while the place is dropped.
    writeState(f, QRect(-5000, 3000, 780, 560), false);
    frmBot &w = restart(f);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(780, 560));
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY(screen.contains(w.geometry()));
    // Centred, give or take the frame, whose size is known only once shown.
    QVERIFY((w.geometry().center() - screen.center()).manhattanLength() <= 8);
}

// A window the operator never moved leaves the data folder as it was.
void tst_WindowState::untouchedWindowWritesNothing()
{
    BotFixture f;
    frmBot &w = restart(f);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.close();
    QVERIFY(!QFile::exists(f.path(StateFile)));
}

void tst_WindowState::exitRightAfterAMoveKeepsIt_data()
{
    QTest::addColumn<bool>("byCommand");
    QTest::newRow("File > Exit") << false;
    QTest::newRow("!quit") << true;
}

// Less than the half second a move takes to settle.
void tst_WindowState::exitRightAfterAMoveKeepsIt()
{
    QFETCH(bool, byCommand);
    BotFixture f;
    frmBot &w = restart(f);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect chosen(70, 50, 990, 690);
    w.resize(chosen.size());
    w.move(chosen.topLeft());
    // One pass of the event loop, far shorter than the settle time.
    QTest::qWait(0);
    if (byCommand) {
        // Lists alice as a user and sets the trigger, so "!quit" from her is run as a command.
        f.writeFile("Users.txt", "alice\r\n");
        modCommands::LoadUsers();
        Battlenet::strTrigger = "!";
        modCommands::RunCommand("alice", "!quit");
    } else
        w.mnuExit_Click();
    // Exactly one exit, and the state file is already on disk with no waiting.
    QCOMPARE(f.endProgramCalls, 1);
    QVERIFY(QFile::exists(f.path(StateFile)));
    frmBot &second = restart(f);
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(QRect(second.pos(), second.size()), chosen);
}

QTEST_MAIN(tst_WindowState)
#include "tst_windowstate.moc"
