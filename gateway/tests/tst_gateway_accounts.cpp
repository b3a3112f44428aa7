/*
 * Tests the account store and the program's --add-account command line. init gives each test a
 * fresh temporary directory, so the accounts file starts absent. Tests call Accounts::add and
 * Accounts::verify directly, read the file back as text to check its form and permissions, or
 * start the built gateway as a child process and then verify what it wrote. add and verify are
 * const, so one const object serves a whole test.
 */
#include "Accounts.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestGatewayAccounts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void verify_data();
    void verify();
    void fileHoldsNoClearPassword();
    void addingAgainReplacesPassword();
    void badNamesRefused_data();
    void badNamesRefused();
    void damagedLinesSkipped();
    void commandLineAddsAccount_data();
    void commandLineAddsAccount();
    void commandLineRefusesBadPasswordFile_data();
    void commandLineRefusesBadPasswordFile();
    void fileKeptOwnerOnly();

private:
    QString readFile() const;
    // Runs --add-account Eve with the arguments ("@" stands for a file that
    // holds passwordFile) and the input given.
    int runAddAccount(QStringList args, const QByteArray &passwordFile, const QByteArray &input, QByteArray *errors);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void TestGatewayAccounts::init()
{
    // Replacing the pointer destroys the previous test's directory, which QTemporaryDir removes
    // with its contents by default, so no accounts file carries over.
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath(QStringLiteral("accounts.txt"));
}

QString TestGatewayAccounts::readFile() const
{
    QFile file(m_file);
    // An absent or unreadable file reads as an empty string, so "does not contain" checks would
    // pass on it; tests that need the file check its lines or existence as well.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestGatewayAccounts::verify_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("expected");

    QTest::newRow("right password") << "Alice" << QByteArray("s3cret pass") << "Alice";
    // Lookup ignores case, but verify returns the name as stored ("Alice"); an empty result means
    // the logon is refused.
    QTest::newRow("name in other case gives stored case") << "aLICE" << QByteArray("s3cret pass") << "Alice";
    QTest::newRow("wrong password") << "Alice" << QByteArray("s3cret pasS") << "";
    // A leading part of the right password must fail just like a wrong one.
    QTest::newRow("password prefix") << "Alice" << QByteArray("s3cret") << "";
    QTest::newRow("empty password") << "Alice" << QByteArray() << "";
    QTest::newRow("unknown name") << "Bob" << QByteArray("s3cret pass") << "";
    // The password is raw bytes, here non-ASCII UTF-8, passed through unchanged.
    QTest::newRow("UTF-8 password") << "Zoe" << QByteArray("gr\xc3\xbc\xc3\x9f") << "Zoe";
}

void TestGatewayAccounts::verify()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, password);
    QFETCH(QString, expected);
    const Accounts accounts(m_file);
    QString error;
    // Both accounts are added again in every row, since init has just emptied the directory.
    QVERIFY(accounts.add(QStringLiteral("Alice"), "s3cret pass", &error));
    QVERIFY(accounts.add(QStringLiteral("Zoe"), "gr\xc3\xbc\xc3\x9f", &error));
    QCOMPARE(accounts.verify(name, password), expected);
}

void TestGatewayAccounts::fileHoldsNoClearPassword()
{
    const Accounts accounts(m_file);
    QString error;
    QVERIFY(accounts.add(QStringLiteral("alice"), "hunter2", &error));
    QVERIFY(accounts.add(QStringLiteral("bob"), "hunter2", &error));
    const QString text = readFile();
    QVERIFY(!text.contains(QStringLiteral("hunter2")));
    // Neither the password nor its hex spelling may appear, so the file can't hold it merely
    // encoded.
    QVERIFY(!text.contains(QString::fromLatin1(QByteArray("hunter2").toHex())));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // Each line is the name, 32 lower-case hex digits and 64 lower-case hex digits, separated by
    // colons.
    static const QRegularExpression form(QStringLiteral("^(alice|bob):[0-9a-f]{32}:[0-9a-f]{64}$"));
    for (const QString &line : lines)
        QVERIFY2(form.match(line).hasMatch(), qPrintable(line));
    // The same password under another salt hashes differently.
    QVERIFY(lines[0].section(u':', 1) != lines[1].section(u':', 1));
    // Group and others must lack read access as soon as the file is first written.
    QCOMPARE(QFile::permissions(m_file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

void TestGatewayAccounts::addingAgainReplacesPassword()
{
    const Accounts accounts(m_file);
    QString error;
    QVERIFY(accounts.add(QStringLiteral("alice"), "old", &error));
    // Adding a name that differs only in case replaces the entry: the old password stops working,
    // the stored spelling becomes "ALICE", and the file still holds one line.
    QVERIFY(accounts.add(QStringLiteral("ALICE"), "new", &error));
    QCOMPARE(accounts.verify(QStringLiteral("alice"), "old"), QString());
    QCOMPARE(accounts.verify(QStringLiteral("alice"), "new"), QStringLiteral("ALICE"));
    QCOMPARE(readFile().count(u'\n'), 1);
}

void TestGatewayAccounts::badNamesRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("empty name") << "" << QByteArray("pw");
    QTest::newRow("blank inside") << "al ice" << QByteArray("pw");
    QTest::newRow("field separator") << "al:ice" << QByteArray("pw");
    // '#' is refused in names; the gateway uses it for the suffix of a second logon of one account
    // (bob#2 in the chat tests).
    QTest::newRow("suffix mark") << "alice#2" << QByteArray("pw");
    // A 16-character name is already too long.
    QTest::newRow("16 characters") << "abcdefghijklmnop" << QByteArray("pw");
    // An empty password is refused just as a bad name is.
    QTest::newRow("empty password") << "alice" << QByteArray();
}

void TestGatewayAccounts::badNamesRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, password);
    QString error;
    QVERIFY(!Accounts(m_file).add(name, password, &error));
    QVERIFY(!error.isEmpty());
    // A refused add must not even create the file.
    QVERIFY(!QFile::exists(m_file));
}

void TestGatewayAccounts::damagedLinesSkipped()
{
    const Accounts accounts(m_file);
    QString error;
    QVERIFY(accounts.add(QStringLiteral("alice"), "pw", &error));
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::Append));
    // Appends a line without fields, one whose two fields are not hex, one with empty fields, and
    // a blank line.
    file.write("garbage line\nbob:zz:zz\ncarol::\n\n");
    file.close();
    QCOMPARE(accounts.verify(QStringLiteral("alice"), "pw"), QStringLiteral("alice"));
    // The damaged lines never match, and they don't stop the valid alice line above them from
    // being read.
    QCOMPARE(accounts.verify(QStringLiteral("bob"), "zz"), QString());
    QCOMPARE(accounts.verify(QStringLiteral("carol"), ""), QString());
}

void TestGatewayAccounts::commandLineAddsAccount_data()
{
    QTest::addColumn<QStringList>("extraArgs");
    QTest::addColumn<QByteArray>("stdinData");
    QTest::addColumn<QByteArray>("passwordFile");
    QTest::newRow("password option") << QStringList{"--password", "tiger"} << QByteArray() << QByteArray();
    QTest::newRow("password on stdin") << QStringList() << QByteArray("tiger\n") << QByteArray();
    // Only the first line is the password, and the CR before its LF is dropped, so the password is
    // "tiger", not "tiger\r".
    QTest::newRow("password on stdin, CR LF") << QStringList() << QByteArray("tiger\r\nmore\n") << QByteArray();
    QTest::newRow("password file") << QStringList{"--password-file", "@"} << QByteArray() << QByteArray("tiger\n");
    QTest::newRow("password file, first line only")
        << QStringList{"--password-file", "@"} << QByteArray() << QByteArray("tiger\r\nlion\r\n");
    // A last line with no LF still counts as the password.
    QTest::newRow("password file without line end") << QStringList{"--password-file", "@"} << QByteArray()
                                                    << QByteArray("tiger");
}

int TestGatewayAccounts::runAddAccount(QStringList args, const QByteArray &passwordFile, const QByteArray &input,
                                       QByteArray *errors)
{
    // The password file always has this path, and "@" in the arguments is replaced by it.
    const QString passwordPath = m_dir->filePath(QStringLiteral("password"));
    QFile file(passwordPath);
    // With a null passwordFile nothing is opened or written, so the file stays absent.
    if (!passwordFile.isNull() && file.open(QIODevice::WriteOnly))
        file.write(passwordFile);
    file.close();
    // replaceInStrings replaces "@" anywhere inside an argument, so "@-missing" names a file next
    // to it that is never written.
    args.replaceInStrings(QStringLiteral("@"), passwordPath);
    QProcess process;
    // CHATGATEWAY_PATH is the gateway program given by the build; the account name Eve is the same
    // in every run.
    process.start(QStringLiteral(CHATGATEWAY_PATH), QStringList{"--accounts", m_file, "--add-account", "Eve"} + args);
    // -1 stands for a process that never started or did not end within QProcess's default wait,
    // kept apart from the program's own exit codes.
    if (!process.waitForStarted())
        return -1;
    process.write(input);
    // Closing stdin gives the program end-of-input after the given bytes, so reading a password
    // from stdin returns instead of blocking.
    process.closeWriteChannel();
    if (!process.waitForFinished())
        return -1;
    *errors = process.readAllStandardError();
    return process.exitCode();
}

void TestGatewayAccounts::commandLineAddsAccount()
{
    QFETCH(QStringList, extraArgs);
    QFETCH(QByteArray, stdinData);
    QFETCH(QByteArray, passwordFile);
    QByteArray errors;
    // stdinData is written even in rows that pass the password another way; in those rows it is
    // empty.
    QCOMPARE(runAddAccount(extraArgs, passwordFile, stdinData, &errors), 0);
    QVERIFY(!errors.contains("tiger"));
    // Verifying with "eve" returns "Eve", the case the command line used.
    QCOMPARE(Accounts(m_file).verify(QStringLiteral("eve"), "tiger"), QStringLiteral("Eve"));
    QVERIFY(!readFile().contains(QStringLiteral("tiger")));
}

void TestGatewayAccounts::commandLineRefusesBadPasswordFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("passwordFile");
    QTest::newRow("missing file") << QStringList{"--password-file", "@-missing"} << QByteArray();
    QTest::newRow("empty first line") << QStringList{"--password-file", "@"} << QByteArray("\ntiger\n");
    // "/" has no "@", so it reaches the program unchanged and names a directory.
    QTest::newRow("a directory") << QStringList{"--password-file", "/"} << QByteArray();
}

void TestGatewayAccounts::commandLineRefusesBadPasswordFile()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, passwordFile);
    QByteArray errors;
    // stdin holds a usable password in every row, so exit code 1 shows the program refuses rather
    // than falling back to stdin.
    QCOMPARE(runAddAccount(args, passwordFile, "tiger\n", &errors), 1);
    QVERIFY(!errors.isEmpty());
    QVERIFY(!QFile::exists(m_file));
}

// The file is the owner's alone, also one that was readable by others before.
void TestGatewayAccounts::fileKeptOwnerOnly()
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    const Accounts accounts(m_file);
    QString error;
    QVERIFY(accounts.add(QStringLiteral("alice"), "pw", &error));
    QCOMPARE(QFile::permissions(m_file) & others, QFileDevice::Permissions());
    // Makes the file world-readable by hand; the next add must narrow it again.
    QVERIFY(QFile::setPermissions(m_file, QFile::permissions(m_file) | QFileDevice::ReadOther));
    QVERIFY(accounts.add(QStringLiteral("bob"), "pw", &error));
    QCOMPARE(QFile::permissions(m_file) & others, QFileDevice::Permissions());
    // Tightening the permissions keeps the earlier entries.
    QCOMPARE(accounts.verify(QStringLiteral("alice"), "pw"), QStringLiteral("alice"));
}

QTEST_GUILESS_MAIN(TestGatewayAccounts)
#include "tst_gateway_accounts.moc"
