// Reading values from Config.ini beside the program.
#include "modules/Battlenet2.h"
#include "platform/SettingsFile.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// Checks Battlenet2::ReadSetting against a Config.ini written into a temporary directory that init
// creates and cleanup removes; QtTest runs init and cleanup around every data row, so no row sees
// the file of another.
class tst_Settings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readSetting_data();
    void readSetting();
    void unreadableFileReadsEmpty_data();
    void unreadableFileReadsEmpty();

private:
    // Valid only between init and cleanup, while dir_ holds a directory.
    QString configPath() const { return QDir(dir_->path()).filePath("Config.ini"); }
    // Owns the per-row directory; resetting it deletes the directory and its contents, since
    // QTemporaryDir removes itself by default.
    std::unique_ptr<QTemporaryDir> dir_;
};

void tst_Settings::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Points the program directory at the temporary one, so ReadSetting looks for Config.ini here.
    platform::SetProgramDir(dir_->path());
}

void tst_Settings::cleanup()
{
    // The program directory is cleared before the directory is deleted, so nothing keeps pointing
    // at a removed path.
    platform::SetProgramDir(QString());
    dir_.reset();
}

void tst_Settings::readSetting_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no Config.ini at all
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Exactly the longest value that comes back whole; the rows of 128 and 200 characters below
    // come back cut to these 127.
    const QByteArray x127(127, 'x');
    // Exactly as many bytes as the reader takes, so a section that follows lies wholly past the
    // limit.
    const QByteArray megabyte(platform::SettingsFileMaxBytes, 'x');
    QByteArray binary(4096, '\0');
    // Byte i is i*37 mod 256, e.g. i=7 gives 259 mod 256 = 3; since 37 is odd, each run of 256
    // bytes holds every value once, including NULs, line ends and brackets.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 37 % 256);

    // A null array means no file is written; the next row's empty but non-null array writes a file
    // of zero bytes.
    QTest::newRow("no file") << QByteArray() << "User" << "";
    QTest::newRow("empty file") << QByteArray("") << "User" << "";
    QTest::newRow("plain") << QByteArray("[Login]\r\nUser=bot1\r\nPass=secret\r\n") << "Pass" << "secret";
    QTest::newRow("LF line ends, no final line end") << QByteArray("[Login]\nUser=bot1\nHome=Lobby") << "Home" << "Lobby";
    // Section and key names match without regard to case, on either side.
    QTest::newRow("names in lower case") << QByteArray("[login]\r\nuser=bot1\r\n") << "User" << "bot1";
    QTest::newRow("names asked in upper case") << QByteArray("[Login]\r\nUser=bot1\r\n") << "USER" << "bot1";
    QTest::newRow("no Login section") << QByteArray("[Other]\r\nUser=bot1\r\n") << "User" << "";
    QTest::newRow("key before any section") << QByteArray("User=bot1\r\n[Login]\r\nPass=x\r\n") << "User" << "";
    QTest::newRow("key in the next section") << QByteArray("[Login]\r\nPass=x\r\n[Other]\r\nUser=no\r\n") << "User" << "";
    QTest::newRow("missing key") << QByteArray("[Login]\r\nPass=x\r\n") << "User" << "";
    QTest::newRow("empty value") << QByteArray("[Login]\r\nUser=\r\n") << "User" << "";
    QTest::newRow("blanks around key and value") << QByteArray("[Login]\r\n \tUser  = bot one \t\r\n") << "User" << "bot one";
    QTest::newRow("blanks around the section line") << QByteArray("  [Login]  \r\nUser=bot1\r\n") << "User" << "bot1";
    QTest::newRow("double quotes") << QByteArray("[Login]\r\nUser=\"bot1\"\r\n") << "User" << "bot1";
    QTest::newRow("single quotes") << QByteArray("[Login]\r\nUser='bot1'\r\n") << "User" << "bot1";
    QTest::newRow("blanks inside quotes kept") << QByteArray("[Login]\r\nHome=\" Lobby \"\r\n") << "Home" << " Lobby ";
    // Only the outermost matching pair is stripped, so the inner quotes stay.
    QTest::newRow("only one pair of quotes") << QByteArray("[Login]\r\nUser=\"\"bot1\"\"\r\n") << "User" << "\"bot1\"";
    QTest::newRow("quotes that differ kept") << QByteArray("[Login]\r\nUser=\"bot1'\r\n") << "User" << "\"bot1'";
    QTest::newRow("one quote alone kept") << QByteArray("[Login]\r\nUser=\"\r\n") << "User" << "\"";
    QTest::newRow("empty quotes") << QByteArray("[Login]\r\nUser=\"\"\r\n") << "User" << "";
    QTest::newRow("commas kept") << QByteArray("[Login]\r\nHome=a, b,\"c\"\r\n") << "Home" << "a, b,\"c\"";
    QTest::newRow("equals sign in the value") << QByteArray("[Login]\r\nPass=a=b\r\n") << "Pass" << "a=b";
    QTest::newRow("127 characters whole") << "[Login]\r\nHome=" + x127 + "\r\n" << "Home" << QString(x127);
    QTest::newRow("128 characters cut") << "[Login]\r\nHome=" + x127 + "y\r\n" << "Home" << QString(x127);
    QTest::newRow("200 characters cut") << "[Login]\r\nHome=" + QByteArray(200, 'x') + "\r\n" << "Home" << QString(x127);
    // Quotes are stripped before the length limit applies, so all 127 x's inside survive.
    QTest::newRow("quotes removed before the cut") << "[Login]\r\nHome=\"" + x127 + "\"\r\n" << "Home" << QString(x127);
    // 126 x's then a four-byte UTF-8 character: a character that would cross the limit is dropped
    // whole rather than split.
    QTest::newRow("cut keeps a character whole")
        << "[Login]\r\nHome=" + QByteArray(126, 'x') + "\xF0\x9F\x98\x80\r\n" << "Home" << QString(QByteArray(126, 'x'));
    QTest::newRow("8-bit text") << QByteArray("[Login]\r\nHome=Caf\xC3\xA9\r\n") << "Home" << QStringLiteral("Caf\u00E9");
    // The Home line is not valid UTF-8, so it is read as Windows-1252, where 0xE9 is é and 0x80
    // the euro sign, while the User line in the same file is still read as UTF-8.
    QTest::newRow("Windows-1252 line beside UTF-8 ones")
        << QByteArray("[Login]\r\nUser=J\xc3\xb6rg\r\nHome=Caf\xe9 \x80\r\n") << "Home" << QStringLiteral("Caf\u00e9 \u20ac");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Login]\r\nUser=bot1\r\n") << "User" << "bot1";
    QTest::newRow("first of two keys wins") << QByteArray("[Login]\r\nUser=first\r\nuser=second\r\n") << "User" << "first";
    QTest::newRow("first of two sections wins") << QByteArray("[Login]\r\nUser=first\r\n[LOGIN]\r\nUser=second\r\n") << "User" << "first";
    // When the first Login section lacks the key, a later Login section is searched as well.
    QTest::newRow("key found in a repeated section")
        << QByteArray("[Login]\r\nPass=x\r\n[Other]\r\nUser=no\r\n[Login]\r\nUser=later\r\n") << "User" << "later";
    // A key with no equals sign, a remark, a broken section header and a line with no key name are
    // all passed over.
    QTest::newRow("lines without equals sign skipped")
        << QByteArray("[Login]\r\nUser\r\n; a remark\r\n[broken\r\n=orphan\r\nUser=bot1\r\n") << "User" << "bot1";
    QTest::newRow("binary junk before the section") << binary + "\n[Login]\nUser=bot1\n" << "User" << "bot1";
    // The read stops at SettingsFileMaxBytes instead of scanning the whole file.
    QTest::newRow("section past the first MiB not read") << megabyte + "\n[Login]\nUser=bot1\n" << "User" << "";
}

void tst_Settings::readSetting()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Only non-null rows write a file; the no-file row leaves the directory empty.
    if (!file.isNull()) {
        QFile out(configPath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    QCOMPARE(Battlenet2::ReadSetting("Login", key), expected);
}

void tst_Settings::unreadableFileReadsEmpty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a directory") << "directory";
    QTest::newRow("a pipe nobody writes to") << "pipe";
    QTest::newRow("no read permission") << "unreadable";
}

// Each case leaves a Config.ini that exists but cannot be read as a file, and ReadSetting must
// answer with an empty string.
void tst_Settings::unreadableFileReadsEmpty()
{
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(configPath());
    if (kind == "directory") {
        QVERIFY(QDir().mkdir(configPath()));
    } else if (kind == "pipe") {
        // Opening a FIFO for reading normally blocks until a writer opens it, so this row finishes
        // only if ReadSetting does not wait for one.
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else {
        // Root passes permission checks, so an unreadable file cannot be made.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind root");
        QFile out(configPath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[Login]\r\nUser=bot1\r\n");
        out.close();
        // Only the owner's write bit is left: the file holds a valid User line but cannot be
        // opened for reading.
        QVERIFY(out.setPermissions(QFileDevice::WriteOwner));
    }
    QCOMPARE(Battlenet2::ReadSetting("Login", "User"), QString());
}

// These tests need no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
