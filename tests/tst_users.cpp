// The user database: reading Users.txt field by field, writing it whole and
// safely, and the array operations the commands rely on.
#include "BotFixture.h"

#include "modules/modCommands.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

using modCommands::varUsers;

// Each slot that has a partner ending in _data runs once for every row that partner adds, reading
// its columns with QFETCH; the other slots run once.
class tst_Users : public QObject
{
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void loadsDoNotGrowTheFile_data();
    void loadsDoNotGrowTheFile();
    void saveDuringLoadLeavesTheLoadAlone();
    void isListedUser_data();
    void isListedUser();
    void removeUserAt_data();
    void removeUserAt();
    void failedSaveKeepsTheFileAndSaysSo_data();
    void failedSaveKeepsTheFileAndSaysSo();
    void unreadableDatabaseIsNeverSavedOver();
};

// Each row gives whether Users.txt is written at all, its raw bytes, and the list LoadUsers must
// leave in varUsers. Unquoted fields lose the blanks around them, quoted fields keep everything up
// to the closing quote, and CR LF, LF, a lone CR and a comma all end a field.
void tst_Users::load_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("lines ended by CR LF") << true << QByteArray("alpha\r\nbeta\r\n") << QStringList{"alpha", "beta"};
    QTest::newRow("commas, no line end") << true << QByteArray("alpha,beta") << QStringList{"alpha", "beta"};
    QTest::newRow("quoted field with comma") << true << QByteArray("\"smith, j\",beta\r\n")
                                             << QStringList{"smith, j", "beta"};
    // An empty file and a missing file both load as an empty list.
    QTest::newRow("empty file") << true << QByteArray() << QStringList{};
    QTest::newRow("missing file") << false << QByteArray() << QStringList{};
    // A blank line is kept as an empty entry, so "alpha\r\n\r\nbeta\r\n" loads as three entries,
    // while the line end that closes the file adds none.
    QTest::newRow("blank line between names") << true << QByteArray("alpha\r\n\r\nbeta\r\n")
                                              << QStringList{"alpha", "", "beta"};
    QTest::newRow("one empty line") << true << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("blanks around a name") << true << QByteArray("  alpha  , \tbeta\t\r\n")
                                          << QStringList{"alpha", "beta"};
    QTest::newRow("blanks inside a quoted field kept") << true << QByteArray("\" alpha \"\r\n")
                                                       << QStringList{" alpha "};
    // After a closing quote, anything up to the next comma is thrown away: "alpha"x y keeps only
    // alpha.
    QTest::newRow("text after closing quote dropped") << true << QByteArray("\"alpha\"x y,beta")
                                                      << QStringList{"alpha", "beta"};
    // An unclosed quote stops at the line end, so the next line is still read as its own field.
    QTest::newRow("unclosed quote ends at line end") << true << QByteArray("\"alpha\r\nbeta\r\n")
                                                     << QStringList{"alpha", "beta"};
    QTest::newRow("LF and lone CR end lines") << true << QByteArray("alpha\nbeta\rgamma")
                                              << QStringList{"alpha", "beta", "gamma"};
    // A comma at the very end opens one more field, which is empty; compare the CR LF at the end
    // of the first row, which adds nothing.
    QTest::newRow("comma at the very end") << true << QByteArray("alpha,") << QStringList{"alpha", ""};
    // As the expected values show, each line is decoded on its own: the UTF-8 line as UTF-8, and
    // the lines whose bytes are not valid UTF-8 as Windows-1252, so both spellings load as the
    // same name.
    QTest::newRow("Windows-1252 and UTF-8 lines side by side")
        << true << QByteArray("J\xf6rg\r\nJ\xc3\xb6rg,bob\r\n\x93Z\xe9\x94\r\n")
        << QStringList{"J\u00f6rg", "J\u00f6rg", "bob", "\u201cZ\u00e9\u201d"};
    // The comma closes alpha and opens an empty field, which the CR LF then closes, so three
    // entries come out of two lines.
    QTest::newRow("comma before line end") << true << QByteArray("alpha,\r\nbeta\r\n")
                                           << QStringList{"alpha", "", "beta"};
    QTest::newRow("8-bit text of the system") << true << QByteArray("J\xc3\xb6rg\r\n") << QStringList{QStringLiteral("J\u00f6rg")};
}

// Rows with exists false write no Users.txt. Even then varUsers must hold a value afterwards,
// because a missing file loads as an empty list.
void tst_Users::load()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);

    BotFixture f;
    if (exists)
        f.writeFile("Users.txt", file);
    modCommands::LoadUsers();
    QVERIFY(varUsers.has_value());
    QCOMPARE(*varUsers, expected);
}

// saved is what Users.txt must hold after every load and save round. A single comma-separated line
// comes back one name per CR LF line, and an empty file stays empty rather than gaining a lone
// line end.
void tst_Users::loadsDoNotGrowTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("two names") << QByteArray("alpha\r\nbeta\r\n") << QByteArray("alpha\r\nbeta\r\n");
    QTest::newRow("empty line kept") << QByteArray("alpha\r\n\r\nbeta\r\n") << QByteArray("alpha\r\n\r\nbeta\r\n");
    QTest::newRow("one line of commas") << QByteArray("alpha,beta") << QByteArray("alpha\r\nbeta\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

// Three rounds catch a save that grows the file a little each time, for example by turning the
// final line end into an extra empty entry that the next save writes out.
void tst_Users::loadsDoNotGrowTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);

    BotFixture f;
    f.writeFile("Users.txt", file);
    for (int round = 0; round < 3; ++round) {
        modCommands::LoadUsers();
        modCommands::SaveUsers();
        QCOMPARE(f.readFile("Users.txt"), saved);
    }
    // The channel stays empty, so no load or save reported a problem along the way.
    QCOMPARE(f.bot->txtChannel->Text(), QString());
}

// LoadUsers pumps events while it reads, and the timer fires during that pump. A save made at that
// moment must write the old list, and the load's result must still land once the load ends.
void tst_Users::saveDuringLoadLeavesTheLoadAlone()
{
    BotFixture f;
    f.writeFile("Users.txt", "alpha\r\nbeta\r\ngamma\r\n");
    // A known earlier value lets the timer tell whether the load has already replaced varUsers.
    varUsers = QStringList{"old"};
    bool saved = false;
    // Runs from the event pump between two fields of the load.
    QTimer::singleShot(0, [&] {
        // In the middle of the load, varUsers is still the previous list, because the load builds
        // its result separately and stores it only when it is done.
        QCOMPARE(*varUsers, QStringList{"old"});
        modCommands::SaveUsers();
        saved = true;
    });
    modCommands::LoadUsers();
    // No event loop runs anywhere else in this test, so saved being true proves the timer fired
    // inside LoadUsers.
    QVERIFY(saved);
    QCOMPARE(*varUsers, (QStringList{"alpha", "beta", "gamma"}));
    // The file holds what the save wrote from the old list; the load itself never writes the file.
    QCOMPARE(f.readFile("Users.txt"), QByteArray("old\r\n"));
}

// loaded false leaves varUsers as ResetModuleState left it, with no load done. A match must cover
// the whole name, ignores case (non-ASCII letters included), and an empty name matches only an
// empty entry.
void tst_Users::isListedUser_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("before the first load") << false << QStringList{} << "alpha" << false;
    QTest::newRow("empty array") << true << QStringList{} << "alpha" << false;
    QTest::newRow("same case") << true << QStringList{"alpha", "beta"} << "beta" << true;
    QTest::newRow("upper case") << true << QStringList{"alpha"} << "ALPHA" << true;
    QTest::newRow("mixed case entry") << true << QStringList{"AlPhA"} << "alpha" << true;
    QTest::newRow("non-ASCII case") << true << QStringList{QStringLiteral("j\u00f6rg")} << QStringLiteral("J\u00d6RG") << true;
    QTest::newRow("listed twice") << true << QStringList{"alpha", "ALPHA"} << "Alpha" << true;
    QTest::newRow("prefix is not a match") << true << QStringList{"alpha"} << "alp" << false;
    QTest::newRow("empty name, empty entry") << true << QStringList{"alpha", ""} << "" << true;
    QTest::newRow("empty name, no empty entry") << true << QStringList{"alpha"} << "" << false;
}

void tst_Users::isListedUser()
{
    QFETCH(bool, loaded);
    QFETCH(QStringList, users);
    QFETCH(QString, name);
    QFETCH(bool, expected);

    // The module state is reset before and after, so the list one row sets cannot carry over into
    // the next row or test.
    ResetModuleState();
    if (loaded)
        varUsers = users;
    QCOMPARE(modCommands::IsListedUser(name), expected);
    ResetModuleState();
}

// An index outside the list on either side leaves the list as it was.
void tst_Users::removeUserAt_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<QStringList>("expected");

    const QStringList three{"alpha", "beta", "gamma"};
    QTest::newRow("middle of three") << three << qsizetype(1) << QStringList{"alpha", "gamma"};
    QTest::newRow("first") << three << qsizetype(0) << QStringList{"beta", "gamma"};
    QTest::newRow("last") << three << qsizetype(2) << QStringList{"alpha", "beta"};
    QTest::newRow("only entry") << QStringList{"alpha"} << qsizetype(0) << QStringList{};
    QTest::newRow("index past the end") << three << qsizetype(3) << three;
    QTest::newRow("negative index") << three << qsizetype(-1) << three;
}

void tst_Users::removeUserAt()
{
    QFETCH(QStringList, users);
    QFETCH(qsizetype, index);
    QFETCH(QStringList, expected);

    // RemoveUserAt works on the list it is given, here a local copy, not varUsers.
    modCommands::RemoveUserAt(users, index);
    QCOMPARE(users, expected);
}

// Each row makes the save fail in its own way: at the start, or only when the
// finished file is to take the old one's place.
void tst_Users::failedSaveKeepsTheFileAndSaysSo_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read-only directory") << "read-only";
    QTest::newRow("Users.txt is a directory") << "directory";
    QTest::newRow("no room for the new file beside the old") << "long name";
}

void tst_Users::failedSaveKeepsTheFileAndSaysSo()
{
    QFETCH(QString, how);

    BotFixture f;
    QByteArray before = "alpha\r\n";
    // When Users.txt is a directory, the load cannot read it and starts from an empty list, so
    // nothing is expected to be kept and the list ends as just beta.
    if (how == "directory") {
        QVERIFY(QDir(f.dir.path()).mkdir("Users.txt"));
        before.clear();
    } else if (how == "long name") {
        // The new file is named after the old one plus a suffix, which here
        // passes the longest name the file system allows, even for root.
        const QString target(250, u'u');
        f.writeFile(target, before);
        // Users.txt becomes a link to the 250-character file; reading Users.txt later follows the
        // link and checks the target's bytes.
        QVERIFY(QFile::link(target, f.path("Users.txt")));
    } else {
        f.writeFile("Users.txt", before);
    }
    modCommands::LoadUsers();
    // An unsaved change gives the save something new to write, so its failure shows.
    varUsers->append("beta");

    QFile dir(f.dir.path());
    if (how == "read-only") {
        // The folder keeps only read and search rights. The probe then checks whether writing is
        // really refused; if it is not, the owner's write right is restored before skipping, just
        // as it is after the save on the normal path.
        QVERIFY(dir.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(f.path("probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            dir.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes into read-only directories (root); the other rows cover the failure");
        }
    }
    modCommands::SaveUsers();
    // The rights are restored in every row before the checks, which read and list the folder.
    dir.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (how == "directory")
        QVERIFY(QFileInfo(f.path("Users.txt")).isDir());
    else
        QCOMPARE(f.readFile("Users.txt"), before);
    // A failed save leaves the change in memory.
    QCOMPARE(*varUsers, (how == "directory" ? QStringList{"beta"} : QStringList{"alpha", "beta"}));
    // A leftover temporary file would be counted here. QDir::Files also counts links to files, so
    // the long-name row has exactly two entries: the target and the Users.txt link.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), how == "long name" ? 2 : 0);

    // All the messages land in one red segment; in the directory row that segment holds the read
    // failure line and then the save failure line.
    const auto log = f.bot->txtChannel->Segments();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].color, quint32(platform::Red));
    // A directory cannot be read either: the load says so first.
    const QStringList lines = log[0].text.split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), how == "directory" ? 2 : 1);
    QVERIFY2(lines.last().startsWith("Could not save the user database (Users.txt): "), qPrintable(lines.last()));
    QVERIFY(log[0].text.endsWith("\r\n"));
    // The message must give a reason after the fixed prefix, not the prefix alone.
    QVERIFY(lines.last().size() > QString("Could not save the user database (Users.txt): ").size());
}

// A database that is there but cannot be read is never saved over, and the
// bot says so; once it can be read again, everything works as before.
void tst_Users::unreadableDatabaseIsNeverSavedOver()
{
    BotFixture f;
    f.writeFile("Users.txt", "alpha\r\nbeta\r\n");
    modCommands::LoadUsers();
    // A pipe cannot be read as a file, whoever runs the test; a save would
    // replace it.
    QVERIFY(QFile::remove(f.path("Users.txt")));
    // A FIFO with owner-only rights now stands where Users.txt was.
    QCOMPARE(::mkfifo(QFile::encodeName(f.path("Users.txt")).constData(), 0600), 0);

    // Loading from the pipe fails, and the list from the last good load stays.
    modCommands::LoadUsers();
    QCOMPARE(*varUsers, (QStringList{"alpha", "beta"})); // the last good load stays in use
    varUsers->append("delta");
    modCommands::SaveUsers();
    // The save did not replace the pipe: something still exists at that path, and it is not a
    // regular file.
    QVERIFY(QFileInfo(f.path("Users.txt")).exists() && !QFileInfo(f.path("Users.txt")).isFile());
    const QString log = f.bot->txtChannel->Text();
    // The read failure is logged first, then the save failure.
    QVERIFY2(log.startsWith("Could not read the user database (Users.txt): "), qPrintable(log));
    QVERIFY(log.contains("Could not save the user database (Users.txt): "));

    // Once a readable file is back, load and save work again, and the saved file holds the new
    // contents plus the appended name.
    QVERIFY(QFile::remove(f.path("Users.txt")));
    f.writeFile("Users.txt", "alpha\r\nbeta\r\ngamma\r\n");
    modCommands::LoadUsers();
    varUsers->append("delta");
    modCommands::SaveUsers();
    QCOMPARE(f.readFile("Users.txt"), QByteArray("alpha\r\nbeta\r\ngamma\r\ndelta\r\n"));
}

QTEST_MAIN(tst_Users)
#include "tst_users.moc"
