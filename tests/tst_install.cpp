// The program as a user gets it: `cmake --install` into a temporary prefix,
// the installed program started offscreen as its own process, and where it
// reads and writes its files, installed or copied elsewhere.
#include "ConfigFile.h"
#include "ScriptedGateway.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// What a first start writes for the operator to fill in: every key present and empty, with "\r\n"
// line ends. It is compared byte for byte.
const QByteArray StarterSettings = "[Login]\r\nUser=\r\nPass=\r\nServer=\r\nHome=\r\nTrigger=\r\n";

// Yields an empty array when the file cannot be opened, so a QTRY comparison keeps polling until
// the program has written it.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Settings text from ConfigFile.h with the given user and the password "pw", which
// LogOnAndAddCarol then expects to see in the logon.
QByteArray Settings(const QByteArray &user)
{
    return ConfigText({QString::fromUtf8(user), "pw"});
}

// Hidden entries are included, so a dot file left beside the program would fail the listing
// comparisons.
QStringList Listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The program with a home of its own, so its data folder is known and empty.
class BotProcess
{
public:
    // HOME and XDG_DATA_HOME point into the test's own folder, so the program's data location is
    // fresh for each home. The offscreen platform lets it start without a display, and its
    // standard error goes straight to the test's.
    BotProcess(const QString &home) : home_(home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    // Killing and waiting ends each instance with its scope, so in
    // installedCopyKeepsFilesInDataFolder the first start is gone before the second begins.
    ~BotProcess()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The data location the program is expected to choose under the XDG_DATA_HOME set above.
    QString dataDir() const { return home_ + "/.local/share/VantarisChat"; }
    bool start(const QString &program, const QStringList &arguments = {})
    {
        process_.start(program, arguments);
        return process_.waitForStarted(5000);
    }

private:
    QString home_;
    QProcess process_;
};

// Logs the bot on as `user`, then has the listed user demo add carol, so the
// bot reads both files and writes the user database.
bool LogOnAndAddCarol(ScriptedGateway &gateway, const QByteArray &user)
{
    // Waits up to 10 seconds for the bot's connection, then for its logon bytes, which hold the
    // user name and "pw", each followed by "\r\n".
    if (!gateway.waitForClient(10000) || !gateway.waitForReceived("\x03\x04" + user + "\r\npw\r\n"))
        return false;
    // The NAME line makes the bot load its user database. "demo" must already be in Users.txt for
    // its "!add carol" to be carried out, and the bot's reply is what the gateway waits for.
    gateway.sendLine("2010 NAME " + user);
    gateway.sendLine("1005 TALK demo 0010 \"!add carol\"");
    return gateway.waitForReceived("Added carol to the database.", 10000);
}

} // namespace

// All slots share one installation, made in initTestCase inside root_, which also holds each
// test's home folder and copied program.
class tst_Install : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void installedCopyKeepsFilesInDataFolder();
    void portableCopyKeepsFilesBesideItself();
    void readOnlyCopyKeepsFilesInDataFolder();
    void iconsAtThemeSizes();
    void desktopEntryNamesInstalledFiles();
    void documentsInstalled_data();
    void documentsInstalled();
    void validators_data();
    void validators();
    void lintianFindsNothing();

private:
    QString prefixPath(const QString &name) const { return root_.filePath("prefix/" + name); }
    QString newDir(const QString &name) const;
    QString copyProgramTo(const QString &dir) const;
    QTemporaryDir root_;
};

// mkpath creates any missing parents and succeeds if the folder already exists; the path is
// returned either way.
QString tst_Install::newDir(const QString &name) const
{
    QDir(root_.path()).mkpath(name);
    return root_.filePath(name);
}

// Copies the installed binary, so a test can run it from a folder it controls.
QString tst_Install::copyProgramTo(const QString &dir) const
{
    const QString program = dir + "/VantarisChat";
    QFile::copy(prefixPath("bin/VantarisChat"), program);
    return program;
}

void tst_Install::initTestCase()
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // CMAKE_PROGRAM and BUILD_TREE come from the build as macros. Output is merged, so a failure
    // message shows all of it.
    install.start(QStringLiteral(CMAKE_PROGRAM), {"--install", BUILD_TREE, "--prefix", root_.filePath("prefix")});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    // As an installed program usually finds it; root may still write there,
    // which the program must not take as leave to do so.
    QVERIFY(QFile::setPermissions(prefixPath("bin"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
}

void tst_Install::cleanupTestCase()
{
    // Makes bin writable again; removing the program inside it needs that, so QTemporaryDir can
    // delete the tree.
    QFile::setPermissions(prefixPath("bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_Install::installedCopyKeepsFilesInDataFolder()
{
    // A snapshot of bin, compared at the end to show the installed program wrote nothing beside
    // itself.
    const QStringList before = Listing(prefixPath("bin"));
    const QString home = newDir("home-installed");
    BotProcess bot(home);
    {
        // First start: a starter settings file for the operator to fill in.
        BotProcess first(home);
        QVERIFY(first.start(prefixPath("bin/VantarisChat")));
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(bot.dataDir() + "/Config.ini"), StarterSettings, 10000);
    }
    const QFileInfo folder(bot.dataDir());
    // The data folder it creates must grant nothing to group or others.
    QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                     | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    // A first start writes only the starter settings, not a user database.
    QVERIFY(!QFile::exists(bot.dataDir() + "/Users.txt"));

    QVERIFY(WriteAll(bot.dataDir() + "/Config.ini", Settings("installed1")));
    QVERIFY(WriteAll(bot.dataDir() + "/Users.txt", "demo\r\n"));
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    // --connect makes the bot log on at start, without a menu click.
    QVERIFY(bot.start(prefixPath("bin/VantarisChat"), {"--connect"}));
    QVERIFY(LogOnAndAddCarol(gateway, "installed1"));
    QTRY_COMPARE(ReadAll(bot.dataDir() + "/Users.txt"), QByteArray("demo\r\ncarol\r\n"));
    // The chat log folder is created in the data location too.
    QVERIFY(QFileInfo(bot.dataDir() + "/logs").isDir());
    QCOMPARE(Listing(prefixPath("bin")), before);
}

void tst_Install::portableCopyKeepsFilesBesideItself()
{
    const QString dir = newDir("portable");
    // A copy outside the prefix with its own Config.ini and Users.txt beside it.
    const QString program = copyProgramTo(dir);
    QVERIFY(WriteAll(dir + "/Config.ini", Settings("portable1")));
    QVERIFY(WriteAll(dir + "/Users.txt", "demo\r\n"));
    BotProcess bot(newDir("home-portable"));
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    QVERIFY(bot.start(program, {"--connect"}));
    QVERIFY(LogOnAndAddCarol(gateway, "portable1"));
    QTRY_COMPARE(ReadAll(dir + "/Users.txt"), QByteArray("demo\r\ncarol\r\n"));
    // The chat log files sit beside it too, the statistics and the lock of the running bot.
    QCOMPARE(Listing(dir), QStringList({"Config.ini", "logs", "Stats.sqlite", "Stats.sqlite-shm", "Stats.sqlite-wal",
                                        "Users.txt", "VantarisChat", "VantarisChat.lock"}));
    // Working beside its files, the copy never creates the data folder in its home.
    QVERIFY(!QFile::exists(bot.dataDir()));
}

// A copy that is not installed but cannot write beside itself. Root writes
// anywhere, so there the folder is made read-only by a private mount.
void tst_Install::readOnlyCopyKeepsFilesInDataFolder()
{
    const QString dir = newDir("read-only");
    const QString program = copyProgramTo(dir);
    QVERIFY(WriteAll(dir + "/Config.ini", Settings("beside")));
    QString runner = program;
    QStringList arguments;
    // As root, folder permissions would not stop writes. So the folder is bind-mounted onto itself
    // read-only, inside a private mount namespace from unshare -m that nothing outside sees. sh -c
    // receives the folder as $0.
    if (geteuid() == 0) {
        const QString readOnly = "mount -o bind,ro \"$0\" \"$0\"";
        // This first run only checks that private mounts work, and its mount ends with it. The
        // real run repeats the mount and then execs the program, so the program runs under the
        // read-only view.
        if (QProcess::execute("unshare", {"-m", "sh", "-c", readOnly, dir}) != 0)
            QSKIP("running as root without private mounts: no way to make a folder read-only");
        runner = "unshare";
        arguments = {"-m", "sh", "-c", readOnly + " && exec \"$0/VantarisChat\"", dir};
    } else {
        // Without root, removing the owner's write bit is enough.
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
    }
    BotProcess bot(newDir("home-read-only"));
    QVERIFY(bot.start(runner, arguments));
    // Unable to write beside itself, the copy writes starter settings to the data folder, even
    // though a filled-in Config.ini sits beside it.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(bot.dataDir() + "/Config.ini"), StarterSettings, 10000);
    // Nothing new appears beside the program.
    QCOMPARE(Listing(dir), QStringList({"Config.ini", "VantarisChat"}));
    // Restores write access, so the temporary tree can be removed.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_Install::iconsAtThemeSizes()
{
    // Each size names a hicolor theme folder, and the icon there must be square at that size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Both %1 receive the same size, so 48 gives "48x48".
        const QString path = prefixPath(QStringLiteral("share/icons/hicolor/%1x%1/apps/" APP_ID ".png").arg(size));
        QCOMPARE(QImage(path).size(), QSize(size, size));
    }
}

void tst_Install::desktopEntryNamesInstalledFiles()
{
    QSettings entry(prefixPath("share/applications/" APP_ID ".desktop"), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    // Exec is resolved against bin, so it must name the installed program, and Icon must be APP_ID
    // so the theme icons above are found.
    QVERIFY(QFileInfo(prefixPath("bin/" + entry.value("Exec").toString())).isExecutable());
    QCOMPARE(entry.value("Icon").toString(), QStringLiteral(APP_ID));
}

void tst_Install::documentsInstalled_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("holds");
    // Each row pairs an installed file with a text it must contain.
    QTest::newRow("manual page") << "share/man/man1/VantarisChat.1.gz" << QByteArray(".TH VANTARISCHAT 1");
    QTest::newRow("changelog") << "share/doc/vantarischat/changelog.gz" << QByteArray("vantarischat (1.0)");
    QTest::newRow("copyright") << "share/doc/vantarischat/copyright" << QByteArray("License: Expat");
    QTest::newRow("example script") << "share/doc/vantarischat/examples/scripts/dice.js"
                                    << QByteArray("bot.command(\"roll\"");
    QTest::newRow("user unit") << "lib/systemd/user/vantarischat.service"
                               << QByteArray("ExecStart=VantarisChat --terminal --connect\n");
    QTest::newRow("template unit") << "lib/systemd/user/vantarischat@.service"
                                   << QByteArray("ExecStart=VantarisChat --terminal --connect --profile %i\n");
}

void tst_Install::documentsInstalled()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, holds);
    QByteArray bytes = ReadAll(prefixPath(file));
    // Compressed files are read through gzip -dc, since their raw bytes would not hold the text.
    if (file.endsWith(".gz")) {
        QProcess gunzip;
        gunzip.start("gzip", {"-dc", prefixPath(file)});
        QVERIFY(gunzip.waitForFinished(10000));
        bytes = gunzip.readAllStandardOutput();
    }
    QVERIFY2(bytes.contains(holds), qPrintable(file));
}

void tst_Install::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{prefixPath("share/applications/" APP_ID ".desktop")};
    QTest::newRow("metainfo") << "appstreamcli"
                              << QStringList{"validate", "--no-net", prefixPath("share/metainfo/" APP_ID ".metainfo.xml")};
}

void tst_Install::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // A missing validator skips the row instead of failing it.
    if (QStandardPaths::findExecutable(program).isEmpty())
        QSKIP(qPrintable(program + " is not installed (scripts/deps installs it)"));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(program, arguments);
    QVERIFY(validate.waitForFinished(30000));
    // The merged output becomes the failure message.
    QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());
}

// The Debian package, as scripts/package makes it but from this build tree,
// passes Debian's own checker without a word.
void tst_Install::lintianFindsNothing()
{
    if (QStandardPaths::findExecutable("lintian").isEmpty())
        QSKIP("lintian is not installed (scripts/deps installs it)");
    const QString out = newDir("package");
    QProcess cpack;
    cpack.setProcessChannelMode(QProcess::MergedChannels);
    // Builds the package from this build tree's CPack config into a fresh folder; exactly one
    // matching file must result.
    cpack.start(QStringLiteral(CPACK_PROGRAM), {"-G", "DEB", "--config", BUILD_TREE "/CPackConfig.cmake", "-B", out});
    QVERIFY(cpack.waitForFinished(240000));
    QVERIFY2(cpack.exitCode() == 0, cpack.readAll().constData());
    const QStringList debs = QDir(out).entryList({"vantarischat_*.deb"});
    QCOMPARE(debs.size(), 1);

    // Its findings go to standard output; standard error may only hold its
    // remark about being run as root.
    QProcess lintian;
    // --fail-on error,warning makes findings of those levels set a nonzero exit code.
    lintian.start("lintian", {"--fail-on", "error,warning", QDir(out).filePath(debs.first())});
    QVERIFY(lintian.waitForFinished(240000));
    const QByteArray findings = lintian.readAllStandardOutput();
    const QByteArray report = findings + lintian.readAllStandardError();
    // Standard output must also be empty, so a finding of any lower level fails too. The report
    // adds standard error to the message.
    QVERIFY2(lintian.exitCode() == 0 && findings.isEmpty(), report.constData());
}

QTEST_MAIN(tst_Install)
#include "tst_install.moc"
