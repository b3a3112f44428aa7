// Telling the keeper about the lists: changes that could not be saved, lines
// passed over, the summary at each logon, usage answers, the lists shown on
// request, the record of bans and its undoing, and the wide !banadd.
#include "KeptChannel.h"

#include "modules/keeper/ListViews.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

// Each _data slot fills rows for the slot of the same name; the other slots run once.
class tst_Lists : public QObject
{
    Q_OBJECT
private slots:
    void failedSaveIsAnsweredAsFailed_data();
    void failedSaveIsAnsweredAsFailed();
    void mistakesAreTold_data();
    void mistakesAreTold();
    void mistakesStopAtTwenty();
    void summaryAtEachLogon();
    void usage_data();
    void usage();
    void listsAreWhispered_data();
    void listsAreWhispered();
    void longListsComeInLines();
    void bansAreRecordedAndLifted();
    void wideBanaddWaitsForConfirmation();
};

// The file is a folder: it can be neither read nor written.
void tst_Lists::failedSaveIsAnsweredAsFailed_data()
{
    // The list path is made a folder; text tries to change that list, answer is the exact failure
    // reply, and after is a follow-up showing what the bot holds in memory.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("after");

    QTest::newRow("Phrases.txt") << "Phrases.txt" << "!phraseadd gold"
                                 << QByteArray("Could not save Phrases.txt; the phrase was not added.\r\n")
                                 << "!phrasedel gold";
    QTest::newRow("Safelist.txt") << "Safelist.txt" << "!safeadd friend"
                                  << QByteArray("Could not save Safelist.txt; the pattern was not added.\r\n")
                                  << "!safedel friend";
    QTest::newRow("Banlist.txt") << "Banlist.txt" << "!banadd troll"
                                 << QByteArray("Could not save Banlist.txt; the pattern was not added.\r\n")
                                 << "!bandel troll";
    // For Access.txt the failure reply names the user instead of a pattern.
    QTest::newRow("Access.txt") << "Access.txt" << "!access carol 20"
                                << QByteArray("Could not save Access.txt; the level of carol was not changed.\r\n")
                                << "!access carol";
}

// ... and the bot holds what the file holds: nothing was added.
void tst_Lists::failedSaveIsAnsweredAsFailed()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    QFETCH(QString, after);
    KeptChannel k;
    // The folder is made before logon, so the first read already fails.
    QVERIFY(QDir(k.f.dir.path()).mkdir(file));
    QVERIFY(k.enter(false));
    // Both commands go in one receive, so sent() holds both answers in order.
    k.receive({TalkLine("alice", text), TalkLine("alice", after)});
    const QByteArray sent = k.sent();
    QVERIFY2(sent.startsWith(answer), sent.constData());
    // The follow-up must report the entry as absent, in whichever wording that list uses, so the
    // failed add left nothing behind.
    QVERIFY2(sent.contains("not on the") || sent.contains("No such phrase") || sent.contains("has no access"),
             sent.constData());
}

void tst_Lists::mistakesAreTold_data()
{
    // told is the exact log line, without its CRLF, that logon must write for the faulty file.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("told");

    QTest::newRow("a level that is no number")
        << Files{{"Access.txt", "carol 20\r\n# staff\r\n\r\nzed abc\r\n"}}
        << "Access.txt line 4: \"zed abc\": the level must be 1 to 99";
    // Only levels 1 to 99 are accepted, and 100 is one over.
    QTest::newRow("a level out of range") << Files{{"Access.txt", "zed 100\r\n"}}
                                          << "Access.txt line 1: \"zed 100\": the level must be 1 to 99";
    QTest::newRow("no level at all") << Files{{"Access.txt", "zed\r\n"}}
                                     << "Access.txt line 1: \"zed\": not a name and a level";
    // A second word on a safe pattern is reported as unused, whereas on a ban line it is the
    // reason.
    QTest::newRow("a safe pattern of two words") << Files{{"Safelist.txt", "good friend\r\n"}}
                                                 << "Safelist.txt line 1: \"good friend\": a pattern is one word: the rest is not used";
    // Duplicates are found case-blind on the first word and point to the earlier line.
    QTest::newRow("a ban pattern twice") << Files{{"Banlist.txt", "troll\r\nspam\r\nTROLL again\r\n"}}
                                         << "Banlist.txt line 3: \"TROLL again\": the same as line 1";
    QTest::newRow("a phrase twice") << Files{{"Phrases.txt", "gold\r\nGold\r\n"}}
                                    << "Phrases.txt line 2: \"Gold\": the same as line 1";
    QTest::newRow("a name with a blank") << Files{{"Users.txt", "alice\r\nbad name\r\n"}}
                                         << "Users.txt line 2: \"bad name\": a name holds no blanks";
    QTest::newRow("a Seen.txt line") << Files{{"Seen.txt", "1\tdave\tLobby\njunk\n"}}
                                     << "Seen.txt line 2: \"junk\": not a time, a name and a channel between tabs";
    // A file whose name differs only in case is not read, but the log points to it.
    QTest::newRow("a list in another case") << Files{{"SafeList.txt", "friend\r\n"}}
                                            << "Found SafeList.txt; the bot reads Safelist.txt.";
}

void tst_Lists::mistakesAreTold()
{
    QFETCH(Files, files);
    QFETCH(QString, told);
    KeptChannel k(files);
    QVERIFY(k.enter(false));
    // The log uses CRLF, so adding it stops the check from matching a longer line that begins the
    // same way.
    QVERIFY2(k.log().contains(told + "\r\n"), qPrintable(k.log()));
}

void tst_Lists::mistakesStopAtTwenty()
{
    QByteArray access;
    // 25 lines with no level, zed0 to zed24, each one a mistake.
    for (int i = 0; i < 25; ++i)
        access += "zed" + QByteArray::number(i) + "\r\n";
    KeptChannel k({{"Access.txt", access}});
    QVERIFY(k.enter(false));
    QCOMPARE(k.log().count("Access.txt line "), 20);
    QVERIFY(k.log().contains("Access.txt line 20: \"zed19\""));
    // The other 25 - 20 = 5 are summed up on one line, which the logon summary follows directly.
    QVERIFY(k.log().contains("... and 5 more\r\nKeeping: "));
}

void tst_Lists::summaryAtEachLogon()
{
    // carol appears twice, so the summary says 2 levels, not 3. The reason "go" adds no pattern.
    KeptChannel k({{"Access.txt", "carol 20\r\ndave 30\r\ncarol 40\r\n"},
                   {"Banlist.txt", "troll\r\nspam* go\r\n"},
                   {"Phrases.txt", "gold\r\n"}},
                  "[Protect]\r\nFloodLines=5\r\nFloodSeconds=10\r\n[Greet]\r\nMessage=hi %user\r\n",
                  "PaceUnits=0\r\nWhisperCommands=1\r\n");
    QVERIFY(k.enter(false));
    // The phrase count is singular at 1. The flood guard comes from [Protect], the greeting from
    // [Greet] Message, and whispered commands from WhisperCommands=1.
    QVERIFY(k.log().contains("Logged on as: bot1\r\nKeeping: 2 levels, 2 ban patterns, 0 safe patterns, 1 phrase; "
                             "flood guard 5 lines in 10 s; lockdown off. Greeting on, whispered commands on.\r\n"));
}

// A word that needs an argument, given without one (or a wrong one), by a
// speaker who may use it, answers its usage with the prefix in use.
void tst_Lists::usage_data()
{
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("seen") << "alice" << "!seen" << QByteArray("Usage: !seen NAME\r\n");
    // Blanks and a tab alone count as no argument.
    QTest::newRow("ban, blanks only") << "alice" << "!ban  \t" << QByteArray("Usage: !ban NAME [reason]\r\n");
    // The command word is matched case-blind, and the usage shows it in lower case.
    QTest::newRow("banadd") << "alice" << "!BANADD" << QByteArray("Usage: !banadd PATTERN [reason]\r\n");
    QTest::newRow("unban") << "alice" << "!unban " << QByteArray("Usage: !unban NAME\r\n");
    QTest::newRow("phrasedel") << "alice" << "!phrasedel" << QByteArray("Usage: !phrasedel TEXT\r\n");
    QTest::newRow("lockdown, a wrong word") << "alice" << "!lockdown soon" << QByteArray("Usage: !lockdown on|off\r\n");
    // Three words after !access are too many.
    QTest::newRow("access, three words") << "alice" << "!access a b c" << QByteArray("Usage: !access NAME [LEVEL]\r\n");
    // carol at level 20 may not use !ban, so she gets not even the usage.
    QTest::newRow("not for a speaker below the word") << "carol" << "!ban" << QByteArray();
    // !add with an empty argument still answers the old way, with nothing between the two blanks.
    QTest::newRow("add keeps its old answer") << "alice" << "!add " << QByteArray("Added  to the database.\r\n");
}

void tst_Lists::usage()
{
    QFETCH(QString, speaker);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    // carol's level 20 is the only one the file sets; the alice rows are answered.
    KeptChannel k({{"Access.txt", "carol 20\r\n"}});
    QVERIFY(k.enter(false));
    k.receive({TalkLine(speaker, text)});
    QCOMPARE(k.sent(), answer);
}

void tst_Lists::listsAreWhispered_data()
{
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");

    // Entries are joined by comma and blank in file order, each reason in parentheses after its
    // pattern, and whispered to the asker.
    QTest::newRow("banlist") << "alice" << "!banlist"
                             << QByteArray("/w alice Ban list: troll, spam* (selling gold), spa\r\n");
    // The argument filters the entries as names: SPA* matches spam* and spa case-blind, but not
    // troll. erin at 60 may use !banlist.
    QTest::newRow("banlist of a pattern") << "erin" << "!banlist SPA*"
                                          << QByteArray("/w erin Ban list: spam* (selling gold), spa\r\n");
    QTest::newRow("banlist, nothing matches") << "alice" << "!banlist x*"
                                              << QByteArray("/w alice No ban pattern matches x*.\r\n");
    QTest::newRow("safelist") << "alice" << "!safelist" << QByteArray("/w alice Safe list: friend*\r\n");
    QTest::newRow("phrases") << "alice" << "!phrases" << QByteArray("/w alice Banned phrases: buy gold\r\n");
    // Levels are listed from highest to lowest.
    QTest::newRow("levels") << "alice" << "!levels"
                            << QByteArray("/w alice Levels: alice 100, frank 90, erin 60, carol 20\r\n");
    // erin at 60 is below the level these two lists need, so nothing at all is sent.
    QTest::newRow("safelist below its level") << "erin" << "!safelist" << QByteArray();
    QTest::newRow("levels below its level") << "erin" << "!levels" << QByteArray();
}

void tst_Lists::listsAreWhispered()
{
    QFETCH(QString, speaker);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    KeptChannel k({{"Banlist.txt", "troll\r\nspam*\tselling gold\r\nspa\r\n"},
                   {"Safelist.txt", "friend*\r\n"},
                   {"Phrases.txt", "buy gold\r\n"},
                   {"Access.txt", "carol 20\r\nerin 60\r\nfrank 90\r\n"}});
    QVERIFY(k.enter(false));
    k.receive({TalkLine(speaker, text)});
    QCOMPARE(k.sent(), answer);
}

void tst_Lists::longListsComeInLines()
{
    QStringList items;
    // 300 items of 11 bytes each, pattern000* to pattern299*.
    for (int i = 0; i < 300; ++i)
        items << QStringLiteral("pattern%1*").arg(i, 3, 10, QLatin1Char('0'));
    // Lines fills lines up to MaxLineBytes bytes, at most MaxLines of them, then adds one line
    // counting the rest.
    const QStringList lines = ListViews::Lines("Ban list: ", items);
    QCOMPARE(lines.size(), ListViews::MaxLines + 1);
    QVERIFY(lines.first().startsWith("Ban list: pattern000*, pattern001*"));
    qsizetype shown = 0;
    for (const QString &line : lines.mid(0, ListViews::MaxLines)) {
        QVERIFY2(line.toUtf8().size() <= ListViews::MaxLineBytes, qPrintable(line));
        // An item with its ", " takes 13 bytes, so a full line falls short of the limit by at most
        // that, or the next item would have fitted.
        QVERIFY(line.toUtf8().size() > ListViews::MaxLineBytes - 14);
        // Each item holds exactly one star, so counting stars counts the items shown.
        shown += line.count("*");
    }
    // The tail counts what was left out: 300 minus the items shown.
    QCOMPARE(lines.last(), QStringLiteral("... and %1 more.").arg(300 - shown));

    // Multibyte items are measured in bytes.
    const QStringList wide = ListViews::Lines("L: ", QStringList(40, QString::fromUtf8("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")));
    for (const QString &line : wide)
        QVERIFY(line.toUtf8().size() <= ListViews::MaxLineBytes);
    // A single short item gives one line with no tail.
    QCOMPARE(ListViews::Lines("L: ", {"one"}), QStringList{"L: one"});
}

// The bot remembers its bans; !bans shows them, !bandel lifts those of the
// pattern in this channel, !unban forgets a name.
void tst_Lists::bansAreRecordedAndLifted()
{
    KeptChannel k({{"Banlist.txt", "inno* nope\r\n"}, {"Phrases.txt", "buy gold\r\n"}});
    QVERIFY(k.enter(true));
    // innkeeper does not match inno*. carol's phrase and alice's manual !ban are recorded too.
    k.receive({JoinLine("innocent"), JoinLine("innocuous"), JoinLine("innkeeper"), TalkLine("carol", "buy gold now"),
               TalkLine("alice", "!ban dave rude")});
    QCOMPARE(k.sent(), QByteArray("/ban innocent nope\r\n/ban innocuous nope\r\n/ban carol Banned phrase\r\n"
                                  "/ban dave rude\r\n"));
    // Bans.txt has one line per ban: a number, the name, the channel and the cause, separated by
    // tabs.
    const QByteArray record = k.f.readFile("Bans.txt");
    QCOMPARE(record.count('\n'), 4);
    // For a list ban the cause names the list and the pattern; the star is escaped for the regex.
    QVERIFY(QRegularExpression("^\\d+\tinnocent\tClan Home\tban list inno\\*\r\n").match(QString(record)).hasMatch());
    QVERIFY(record.contains("\tcarol\tClan Home\tphrase\r\n"));
    QVERIFY(record.endsWith("\tdave\tClan Home\t!ban by alice\r\n"));

    k.gateway.clearReceived();
    k.receive({TalkLine("alice", "!bans")});
    const QByteArray bans = k.sent();
    // One whisper per recorded ban, with dave's manual ban first.
    QCOMPARE(bans.count("/w alice "), 4);
    QVERIFY2(bans.startsWith("/w alice dave in Clan Home: !ban by alice, "), bans.constData());

    k.gateway.clearReceived();
    // !bandel lifts the bans its pattern caused before answering, counting 2, and !unban also
    // drops carol's record.
    k.receive({TalkLine("alice", "!bandel INNO*"), TalkLine("alice", "!unban carol")});
    QCOMPARE(k.sent(), QByteArray("/unban innocent\r\n/unban innocuous\r\nRemoved INNO* from the ban list; lifted 2 "
                                  "bans.\r\n/unban carol\r\n"));
    QVERIFY(k.f.readFile("Bans.txt").endsWith("\tdave\tClan Home\t!ban by alice\r\n"));
    // Only dave's record remains.
    QCOMPARE(k.f.readFile("Bans.txt").count('\n'), 1);
}

void tst_Lists::wideBanaddWaitsForConfirmation()
{
    KeptChannel k;
    QVERIFY(k.enter(true));
    QStringList joins;
    // Six x names and alice: each wide pattern below counts 6, so alice is not counted.
    for (const char *name : {"xa", "xb", "xc", "xd", "xe", "xf", "alice"})
        joins << JoinLine(name);
    k.receive(joins);
    // Each wide banadd is held with a warning. The * request replaces the pending x*, so the X*
    // after it warns again instead of confirming.
    k.receive({TalkLine("alice", "!banadd x* spam"), TalkLine("alice", "!banadd *")});
    k.receive({TalkLine("alice", "!banadd X* spam")});
    QCOMPARE(k.sent(), QByteArray("!banadd x* would ban 6 users now; say it again within 30 seconds to confirm.\r\n"
                                  "!banadd * would ban 6 users now; say it again within 30 seconds to confirm.\r\n"
                                  "!banadd X* would ban 6 users now; say it again within 30 seconds to confirm.\r\n"));
    k.gateway.clearReceived();
    // The same pattern, in the same case, said again confirms.
    k.receive({TalkLine("alice", "!banadd X* spam")});
    // The answer comes first, then the bans of those present, starting with xa.
    QVERIFY(k.sent().startsWith("Added X* to the ban list.\r\n/ban xa spam\r\n"));
    // The pattern is saved in the case of the confirming command, with its reason.
    QCOMPARE(k.f.readFile("Banlist.txt"), QByteArray("X* spam\r\n"));
}

QTEST_MAIN(tst_Lists)
#include "tst_lists.moc"
