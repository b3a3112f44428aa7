// Profiles: the folder each one keeps its files in, the names allowed, the
// caption, two bots side by side, and one bot per set of files (a lock left
// by a crash taken over). The real program runs in terminal mode.
#include "BotFixture.h"

#include "platform/Profile.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists every entry of the folder, hidden ones included but without . and .., so a stray dot file
// would fail the comparisons. With no sort given, QDir sorts by name ignoring case, which is why
// "profiles" comes before "VantarisChat".
QStringList listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A portable copy of the program in a folder of its own, so the files of
// every profile land under that folder.
struct PortableCopy
{
    // Declared before program so it exists when program's initializer asks it for a path; it is
    // removed with its contents when the copy goes out of scope.
    QTemporaryDir dir;
    QString program = dir.filePath("VantarisChat");
    // The program is copied before any Bot can start it, since a Bot takes the copy by reference
    // and is built after it.
    PortableCopy() { QFile::copy(QStringLiteral(BOT_PROGRAM), program); }
    // For example, profileDir("work") is the temporary folder followed by profiles/work, which
    // need not exist yet.
    QString profileDir(const QString &name) const { return dir.filePath("profiles/" + name); }
    QString lockIn(const QString &folder) const { return QDir(folder).filePath("VantarisChat.lock"); }
};

// A bot started in terminal mode, killed when the test is done with it.
struct Bot
{
    QProcess process;
    Bot(const PortableCopy &copy, const QStringList &arguments)
    {
        // The display variables are removed so the started program finds no window system in its
        // environment and works from the terminal only.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        process.setProcessEnvironment(env);
        // --terminal always comes first, ahead of the test's own arguments such as --profile.
        process.start(copy.program, QStringList{"--terminal"} + arguments);
    }
    ~Bot()
    {
        // Killing and waiting here ends the process before the PortableCopy, declared earlier in
        // each test, removes the folder it runs from.
        process.kill();
        process.waitForFinished(5000);
    }
    bool running() const { return process.state() == QProcess::Running; }
    // The lock shows the program has chosen its folder and holds it.
    bool holds(const QString &lock) const
    {
        // The lock must begin with this process's id and a line feed, e.g. "4242\n" for id 4242. A
        // missing lock reads as empty and fails, and so does a lock written by another process.
        return readAll(lock).startsWith(QByteArray::number(process.processId()) + "\n");
    }
};
} // namespace

class tst_Profiles : public QObject
{
    Q_OBJECT
private slots:
    void validNames_data();
    void validNames();
    void badNameStopsAtOnce_data();
    void badNameStopsAtOnce();
    void caption_data();
    void caption();
    void windowShowsTheProfile();
    void twoProfilesSideBySide();
    void secondStartRefused_data();
    void secondStartRefused();
    void lockOfACrashedBotTakenOver();
    void endedBotLeavesNoLock();
};

void tst_Profiles::validNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letters") << "work" << true;
    QTest::newRow("all kinds") << "Bot-2_b" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("parent folder") << ".." << false;
    QTest::newRow("path") << "a/b" << false;
    // A letter outside ASCII is refused, so only ASCII letters, digits, '-' and '_' pass.
    QTest::newRow("non-ASCII letter") << "gr\u00FCn" << false;
    // A trailing line feed is refused too, so the check must cover the whole string up to its very
    // end.
    QTest::newRow("a final line feed") << "evil\n" << false;
}

void tst_Profiles::validNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(platform::IsValidProfileName(name), valid);
}

void tst_Profiles::badNameStopsAtOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("blank in the name") << QStringList{"--profile", "a b"};
    QTest::newRow("parent folder") << QStringList{"--profile", "../x"};
    QTest::newRow("empty, with =") << QStringList{"--profile="};
    // --profile with nothing after it counts as a bad name and gets the same message and exit
    // code.
    QTest::newRow("no name") << QStringList{"--profile"};
    QTest::newRow("a final line feed") << QStringList{"--profile", "evil\n"};
}

void tst_Profiles::badNameStopsAtOnce()
{
    QFETCH(QStringList, arguments);
    PortableCopy copy;
    Bot bot(copy, arguments);
    // The bot must end by itself; waitForFinished gives false if it is still running after 10
    // seconds.
    QVERIFY(bot.process.waitForFinished(10000));
    QCOMPARE(bot.process.exitStatus(), QProcess::NormalExit);
    // Exit code 2 marks a bad name; a refused second start uses 3.
    QCOMPARE(bot.process.exitCode(), 2);
    const QByteArray error = bot.process.readAllStandardError();
    QVERIFY2(error.contains("--profile needs a name of letters, digits, '-' and '_'"), error.constData());
    // Only the copied program remains, so the name is refused before any profile folder, lock or
    // config is made.
    QCOMPARE(listing(copy.dir.path()), QStringList{"VantarisChat"});
}

void tst_Profiles::caption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("shown");
    // With no profile the caption is unchanged.
    QTest::newRow("no profile") << ".: - VaNTaRiS`CHaT v1.00 - :." << "" << ".: - VaNTaRiS`CHaT v1.00 - :.";
    // The rows show where "[name]" goes: before the first " - " after the opening ".: - ", so
    // "v1.00 - :." becomes "v1.00 [work] - :." and "CHaT - bot1" becomes "CHaT [b-2] - bot1".
    QTest::newRow("after name and version")
        << ".: - VaNTaRiS`CHaT v1.00 - :.  .: - By QoRRiN - :." << "work"
        << ".: - VaNTaRiS`CHaT v1.00 [work] - :.  .: - By QoRRiN - :.";
    QTest::newRow("in a channel") << ".: - VaNTaRiS`CHaT - bot1 - :." << "b-2"
                                  << ".: - VaNTaRiS`CHaT [b-2] - bot1 - :.";
    // A caption without that shape gets the tag appended after a space.
    QTest::newRow("no name in it") << "something else" << "work" << "something else [work]";
}

void tst_Profiles::caption()
{
    QFETCH(QString, caption);
    QFETCH(QString, profile);
    QFETCH(QString, shown);
    QCOMPARE(platform::CaptionWithProfile(caption, profile), shown);
}

void tst_Profiles::windowShowsTheProfile()
{
    // The profile name is set before the fixture builds the bot and cleared right after, so later
    // tests see no profile.
    platform::SetProfileName("work");
    BotFixture f;
    platform::SetProfileName(QString());
    QCOMPARE(f.bot->windowTitle(), QStringLiteral(".: - VaNTaRiS`CHaT v1.00 [work] - :.  .: - By QoRRiN - :."));
    // Only the window title carries the tag; Caption() still gives the plain text.
    QCOMPARE(f.bot->Caption(), QStringLiteral(".: - VaNTaRiS`CHaT v1.00 - :.  .: - By QoRRiN - :."));
}

// Each keeps its files in its own folder; the default one is not touched.
void tst_Profiles::twoProfilesSideBySide()
{
    PortableCopy copy;
    Bot work(copy, {"--profile", "work"});
    // Both forms of the option, with a space and with '=', are accepted.
    Bot home(copy, {"--profile=home"});
    // Waiting for each lock proves each bot has chosen its folder before the files are checked.
    QTRY_VERIFY_WITH_TIMEOUT(work.holds(copy.lockIn(copy.profileDir("work"))), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(home.holds(copy.lockIn(copy.profileDir("home"))), 10000);
    QVERIFY(work.running() && home.running());
    for (const QString &name : QStringList{"work", "home"}) {
        const QString dir = copy.profileDir(name);
        // A new profile gets a Config.ini with empty login keys and CRLF line ends.
        QCOMPARE(readAll(dir + "/Config.ini"), QByteArray("[Login]\r\nUser=\r\nPass=\r\nServer=\r\nHome=\r\nTrigger=\r\n"));
        // The folder must not be readable by group or others.
        QCOMPARE(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
    // The default folder gets no Config.ini or lock of its own, only the profiles folder beside
    // the program.
    QCOMPARE(listing(copy.dir.path()), (QStringList{"profiles", "VantarisChat"}));
    QCOMPARE(listing(copy.dir.filePath("profiles")), (QStringList{"home", "work"}));
}

void tst_Profiles::secondStartRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder"); // of the copy
    // An empty folder resolves to the copy's own folder, where the default profile keeps its lock.
    QTest::newRow("default") << QStringList() << "";
    QTest::newRow("named") << QStringList{"--profile", "work"} << "profiles/work";
}

void tst_Profiles::secondStartRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    PortableCopy copy;
    const QString lock = copy.lockIn(copy.dir.filePath(folder));
    Bot first(copy, arguments);
    // The first bot must hold the lock before the second starts, or the two could race for it.
    QTRY_VERIFY_WITH_TIMEOUT(first.holds(lock), 10000);

    Bot second(copy, arguments);
    QVERIFY(second.process.waitForFinished(10000));
    QCOMPARE(second.process.exitCode(), 3);
    const QByteArray error = second.process.readAllStandardError();
    // The message names the first bot's process id, which must match the id written in the lock.
    QVERIFY2(error.contains("another bot (process " + QByteArray::number(first.process.processId())
                            + ") is already running on the files in"),
             error.constData());
    QVERIFY(first.running());
    // The refused start leaves the first bot running and its lock untouched.
    QVERIFY(first.holds(lock));

    // Another profile still starts beside them.
    Bot other(copy, {"--profile", "other"});
    // Locks are kept per folder, so a third profile is not blocked by the other two.
    QTRY_VERIFY_WITH_TIMEOUT(other.holds(copy.lockIn(copy.profileDir("other"))), 10000);
}

void tst_Profiles::lockOfACrashedBotTakenOver()
{
    PortableCopy copy;
    const QString lock = copy.lockIn(copy.profileDir("work"));
    {
        Bot crashed(copy, {"--profile", "work"});
        QTRY_VERIFY_WITH_TIMEOUT(crashed.holds(lock), 10000);
        crashed.process.kill(); // no chance to remove its lock
        QVERIFY(crashed.process.waitForFinished(5000));
    }
    // The killed bot could not clean up, so its lock is still there, naming a process that no
    // longer runs.
    QVERIFY(QFile::exists(lock));
    Bot next(copy, {"--profile", "work"});
    // The new bot replaces the stale lock with one naming itself.
    QTRY_VERIFY_WITH_TIMEOUT(next.holds(lock), 10000);
    QVERIFY(next.running());
}

void tst_Profiles::endedBotLeavesNoLock()
{
    PortableCopy copy;
    const QString lock = copy.lockIn(copy.profileDir("work"));
    QVERIFY(QDir().mkpath(copy.profileDir("work")));
    QFile config(copy.profileDir("work") + "/Config.ini");
    QVERIFY(config.open(QIODevice::WriteOnly));
    // Filled login values give --connect something to connect with; the server is on the local
    // machine.
    config.write("[Login]\r\nUser=bot1\r\nPass=pw\r\nServer=127.0.0.1\r\nHome=Lobby\r\nTrigger=!\r\n");
    config.close();
    Bot bot(copy, {"--profile", "work", "--connect"});
    // Its first chat log line shows it is running, signals handled.
    QVERIFY(bot.process.waitForReadyRead(10000));
    QVERIFY(bot.holds(lock));
    bot.process.terminate(); // SIGTERM: Disconnect, then File > Exit
    QVERIFY(bot.process.waitForFinished(10000));
    // Exit code 0 and the missing lock show the orderly shutdown ran all the way to the end.
    QCOMPARE(bot.process.exitCode(), 0);
    QVERIFY(!QFile::exists(lock));
}

QTEST_MAIN(tst_Profiles)
#include "tst_profiles.moc"
