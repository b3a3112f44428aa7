// Access levels: who may use which word (Users.txt, Access.txt and
// [Levels] together), !access and !whoami, and how the lists are saved.
#include "KeptChannel.h"

#include <QFile>
#include <QTest>

class tst_Access : public QObject
{
    Q_OBJECT
private slots:
    void levels_data();
    void levels();
    void accessChanges_data();
    void accessChanges();
    void savedFilesAreTheOwnersOnly_data();
    void savedFilesAreTheOwnersOnly();
};

// Who may use which word: Users.txt, Access.txt and [Levels] together.
void tst_Access::levels_data()
{
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<QByteArray>("levels");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wire");

    auto row = [](const char *name, const QByteArray &access, const QString &speaker, const QString &text,
                  const QByteArray &wire, const QByteArray &levels = {}) {
        QTest::newRow(name) << access << levels << speaker << text << wire;
    };
    const QByteArray staff = "carol 20\r\ndave 50\r\nerin 60\r\n";
    row("20 may say", staff, "carol", "!say hi", "hi\r\n");
    row("20 may not kick", staff, "carol", "!kick troll", "");
    row("50 may kick", staff, "dave", "!kick troll", "/kick troll\r\n");
    row("50 may not ban", staff, "dave", "!ban troll", "");
    row("60 may ban and unban", staff, "erin", "!unban troll", "/unban troll\r\n");
    row("60 may not join", staff, "erin", "!join Elsewhere", "");
    row("names without regard to case", staff, "CAROL", "!say hi", "hi\r\n");
    row("no level, no answer", staff, "mallory", "!whoami", "");
    row("Users.txt is 100 whatever Access.txt says", "alice 5\r\n", "alice", "!join Elsewhere", "/join Elsewhere\r\n");
    row("whoami with a level", staff, "carol", "!whoami", "carol has access level 20.\r\n");
    row("whoami of a Users.txt name", staff, "Alice", "!whoami", "Alice has access level 100.\r\n");
    row("access asks", staff, "alice", "!access DAVE", "DAVE has access level 50.\r\n");
    row("access asks about nobody", staff, "alice", "!access mallory", "mallory has no access.\r\n");
    row("a Windows-1252 name", "J\xf6rg 20\r\n", QString::fromUtf8("J\xc3\xb6rg"), "!say hi", "hi\r\n");
    row("damaged lines are passed over", "# dave 90\r\ncarol\r\ncarol many\r\ncarol 150\r\ncarol 0\r\n\r\ncarol 50\r\n",
        "carol", "!kick troll", "/kick troll\r\n");
    row("a comment grants nothing", "# dave 90\r\n", "dave", "!say hi", "");
    row("[Levels] lowers a word", staff, "carol", "!kick troll", "/kick troll\r\n", "kick=20\r\n");
    row("[Levels] raises a word", staff, "dave", "!kick troll", "", "KICK=51\r\n");
    row("[Levels] 0 lets anybody", staff, "mallory", "!say hi", "hi\r\n", "say=0\r\n");
    row("[Levels] unusable keeps the default", staff, "carol", "!say hi", "hi\r\n", "say=lots\r\n");
    row("[Levels] above 100 keeps the default", staff, "alice", "!say hi", "hi\r\n", "say=101\r\n");
    row("[Levels] of a new word", staff, "dave", "!lockdown on", "Lockdown is on.\r\n", "lockdown=50\r\n");
}

void tst_Access::levels()
{
    QFETCH(QByteArray, access);
    QFETCH(QByteArray, levels);
    QFETCH(QString, speaker);
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);

    KeptChannel k({{"Access.txt", access}}, levels.isEmpty() ? QByteArray() : "[Levels]\r\n" + levels);
    QVERIFY(k.enter(false));
    k.receive({TalkLine(speaker, text)});
    QCOMPARE(k.sent(), wire);
}

// !access: only downwards, and the file keeps what it does not concern.
void tst_Access::accessChanges_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("after");

    const QByteArray staff = "# staff\r\ncarol 30\r\ndave 90\r\nerin 90\r\n";
    QTest::newRow("sets a new name") << QByteArray() << "alice" << "!access frank 50"
                                     << QByteArray("frank has access level 50.\r\n") << QByteArray("frank 50\r\n");
    QTest::newRow("changes a name in its place, in another case")
        << staff << "alice" << "!access CAROL 40" << QByteArray("CAROL has access level 40.\r\n")
        << QByteArray("# staff\r\nCAROL 40\r\ndave 90\r\nerin 90\r\n");
    QTest::newRow("0 takes the name out") << staff << "alice" << "!access carol 0"
                                          << QByteArray("carol has no access now.\r\n")
                                          << QByteArray("# staff\r\ndave 90\r\nerin 90\r\n");
    QTest::newRow("below one's own") << staff << "dave" << "!access carol 89"
                                     << QByteArray("carol has access level 89.\r\n")
                                     << QByteArray("# staff\r\ncarol 89\r\ndave 90\r\nerin 90\r\n");
    QTest::newRow("not up to one's own") << staff << "dave" << "!access carol 90"
                                         << QByteArray("You cannot change the access of carol.\r\n") << staff;
    QTest::newRow("not of an equal") << staff << "dave" << "!access erin 10"
                                     << QByteArray("You cannot change the access of erin.\r\n") << staff;
    QTest::newRow("not of oneself") << staff << "dave" << "!access dave 0"
                                    << QByteArray("You cannot change the access of dave.\r\n") << staff;
    QTest::newRow("not of a Users.txt name") << staff << "alice" << "!access ALICE 10"
                                             << QByteArray("You cannot change the access of ALICE.\r\n") << staff;
    QTest::newRow("not to 100") << staff << "alice" << "!access carol 100"
                                << QByteArray("You cannot change the access of carol.\r\n") << staff;
    QTest::newRow("a level that is no number does nothing") << staff << "alice" << "!access carol lots"
                                                              << QByteArray() << staff;
    QTest::newRow("below 90 no access at all") << staff << "carol" << "!access frank 10" << QByteArray() << staff;
    QTest::newRow("Windows-1252 names come back as UTF-8")
        << QByteArray("J\xf6rg 30\r\n") << "alice" << "!access frank 20"
        << QByteArray("frank has access level 20.\r\n") << QByteArray("J\xc3\xb6rg 30\r\nfrank 20\r\n");
}

void tst_Access::accessChanges()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, speaker);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, after);

    KeptChannel k({{"Access.txt", before}});
    QVERIFY(k.enter(false));
    k.receive({TalkLine(speaker, text)});
    QCOMPARE(k.sent(), answer);
    QCOMPARE(k.f.readFile("Access.txt"), after);
}

void tst_Access::savedFilesAreTheOwnersOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("Access.txt") << "Access.txt" << "!access carol 10";
    QTest::newRow("Banlist.txt") << "Banlist.txt" << "!banadd troll";
    QTest::newRow("Safelist.txt") << "Safelist.txt" << "!safeadd carol";
    QTest::newRow("Phrases.txt") << "Phrases.txt" << "!phraseadd gold";
}

void tst_Access::savedFilesAreTheOwnersOnly()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    KeptChannel k({{file, "# kept\r\n"}});
    QFile::setPermissions(k.f.path(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(k.enter(false));
    k.receive({TalkLine("alice", text)});
    QVERIFY(!k.sent().isEmpty());
    QVERIFY(k.f.readFile(file).startsWith("# kept\r\n"));
    const QFile::Permissions everyone(0x7077); // owner, group and others; "user" repeats one of them
    QCOMPARE(QFile::permissions(k.f.path(file)) & everyone, QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_MAIN(tst_Access)
#include "tst_access.moc"
