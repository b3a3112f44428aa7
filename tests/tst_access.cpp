// Access levels: who may use which word (Users.txt, Access.txt and
// [Levels] together), !access and !whoami, and how the lists are saved.
#include "KeptChannel.h"

#include <QFile>
#include <QTest>

// Qt Test runs each slot once for every row its _data partner adds, and QFETCH reads that row's
// columns by the names and types given to addColumn, so the two must agree.
class tst_Access : public QObject
{
    Q_OBJECT
private slots:
    void levels_data();
    void levels();
    void accessChanges_data();
    void accessChanges();
    void noWordsBecomeACommand_data();
    void noWordsBecomeACommand();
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

    // The lambda takes levels last so that most rows can leave it out, but it streams levels
    // second so the values line up with the column order above; any other order would put values
    // under the wrong column.
    auto row = [](const char *name, const QByteArray &access, const QString &speaker, const QString &text,
                  const QByteArray &wire, const QByteArray &levels = {}) {
        QTest::newRow(name) << access << levels << speaker << text << wire;
    };
    // Three staff names at 20, 50 and 60. levels() always writes alice and bob to Users.txt, and
    // the rows treat those two as level 100.
    const QByteArray staff = "carol 20\r\ndave 50\r\nerin 60\r\n";
    row("20 may say", staff, "carol", "!say hi", "hi\r\n");
    // An empty wire means the bot sends nothing at all: a word above the speaker's level gets no
    // refusal text.
    row("20 may not kick", staff, "carol", "!kick troll", "");
    row("50 may kick", staff, "dave", "!kick troll", "/kick troll\r\n");
    row("50 may not ban", staff, "dave", "!ban troll", "");
    row("60 may ban and unban", staff, "erin", "!unban troll", "/unban troll\r\n");
    // Level 60 is not enough for !join; in these rows only the Users.txt level of 100 reaches it.
    row("60 may not join", staff, "erin", "!join Elsewhere", "");
    row("names without regard to case", staff, "CAROL", "!say hi", "hi\r\n");
    // A speaker with no level gets silence even for !whoami, not a "no access" answer.
    row("no level, no answer", staff, "mallory", "!whoami", "");
    // alice is in Users.txt, so her Access.txt line of 5 does not lower her; she still joins, as a
    // level of 100 allows.
    row("Users.txt is 100 whatever Access.txt says", "alice 5\r\n", "alice", "!join Elsewhere", "/join Elsewhere\r\n");
    row("whoami with a level", staff, "carol", "!whoami", "carol has access level 20.\r\n");
    row("whoami of a Users.txt name", staff, "Alice", "!whoami", "Alice has access level 100.\r\n");
    row("access asks", staff, "alice", "!access DAVE", "DAVE has access level 50.\r\n");
    row("access asks about nobody", staff, "alice", "!access mallory", "mallory has no access.\r\n");
    // Access.txt holds the name in Windows-1252 bytes, while the speaker's name is built from
    // UTF-8 bytes. Both must be taken as the same person.
    row("a Windows-1252 name", "J\xf6rg 20\r\n", QString::fromUtf8("J\xc3\xb6rg"), "!say hi", "hi\r\n");
    // Of these lines only the last, carol 50, is well formed. The comment, the line without a
    // level, the word level, the out-of-range levels and the blank line must not stop the file
    // being read.
    row("damaged lines are passed over", "# dave 90\r\ncarol\r\ncarol many\r\ncarol 150\r\ncarol 0\r\n\r\ncarol 50\r\n",
        "carol", "!kick troll", "/kick troll\r\n");
    row("a comment grants nothing", "# dave 90\r\n", "dave", "!say hi", "");
    // The sixth argument becomes the [Levels] section. Lowering kick to 20 lets carol kick, and
    // rows 118 to 122 show that the word's key is matched without regard to case.
    row("[Levels] lowers a word", staff, "carol", "!kick troll", "/kick troll\r\n", "kick=20\r\n");
    row("[Levels] raises a word", staff, "dave", "!kick troll", "", "KICK=51\r\n");
    // A [Levels] value of 0 opens the word even to a speaker with no level at all.
    row("[Levels] 0 lets anybody", staff, "mallory", "!say hi", "hi\r\n", "say=0\r\n");
    // A value that is not a number, or one above 100, is ignored, and the word keeps its usual
    // level.
    row("[Levels] unusable keeps the default", staff, "carol", "!say hi", "hi\r\n", "say=lots\r\n");
    row("[Levels] above 100 keeps the default", staff, "alice", "!say hi", "hi\r\n", "say=101\r\n");
    row("[Levels] of a new word", staff, "dave", "!lockdown on", "Lockdown is on.\r\n", "lockdown=50\r\n");

    // Nobody acts on, grants or takes away a level at or above his own.
    const QByteArray ranks = "carol 20\r\ndave 50\r\nerin 60\r\nfrank 90\r\n";
    // Under these rows, !say text that begins with a slash is a server command and needs 100. Only
    // /me, and /emote in any case, pass at the say level, and /emote goes out as /me.
    row("say of a server command below 100", ranks, "carol", "!say /ban alice", "You cannot send server commands.\r\n");
    row("say of /me at the say level", ranks, "carol", "!say /me waves", "/me waves\r\n");
    row("say of /emote at the say level", ranks, "carol", "!say /EMOTE waves", "/me waves\r\n");
    row("say of a server command at 90", ranks, "frank", "!say /kick dave", "You cannot send server commands.\r\n");
    row("say of a server command at 100", ranks, "alice", "!say /kick dave bye", "/kick dave bye\r\n");
    row("say of a bare server command at 100", ranks, "alice", "!say /rejoin", "/rejoin\r\n");
    // With a blank before the slash, the text is talk: it is sent as given, blank included, so the
    // server does not take it as a command.
    row("say behind a blank is talk", ranks, "carol", "!say  /ban alice", " /ban alice\r\n");
    // A saycommand key in [Levels] lowers the level that server commands through !say need.
    row("[Levels] saycommand lowers it", ranks, "carol", "!say /ban troll", "/ban troll\r\n", "saycommand=20\r\n");
    // A kick or ban target is judged by the target's own level: only names below the speaker's
    // level may be acted on. Names are compared without regard to case.
    row("kick below one's own", ranks, "dave", "!kick carol", "/kick carol\r\n");
    row("kick of a higher level", ranks, "dave", "!kick erin", "You cannot kick erin.\r\n");
    row("kick of a lower level, other case", ranks, "erin", "!kick DAVE", "/kick DAVE\r\n", "kick=60\r\n");
    row("ban of oneself", ranks, "erin", "!ban Erin", "You cannot ban Erin.\r\n");
    row("ban of an owner", ranks, "frank", "!ban alice", "You cannot ban alice.\r\n");
    // A "#2" suffix names a second logon, and it is judged by the base name. ALICE#2 counts as the
    // owner alice, while dave#2 is below frank.
    row("ban of an owner's second logon", ranks, "frank", "!ban ALICE#2", "You cannot ban ALICE#2.\r\n");
    row("ban of a lower name's second logon", ranks, "frank", "!ban dave#2 go", "/ban dave#2 go\r\n");
    // Both alice and bob are owners at 100, yet alice may kick bob, so owners are not held to the
    // below-one's-own rule against each other.
    row("kick between owners", ranks, "alice", "!kick bob", "/kick bob\r\n");
    // A tab between the target and the reason comes out as a single space on the wire.
    row("a reason after a tab", ranks, "erin", "!ban carol\tspam", "/ban carol spam\r\n");
    // Rows 143 to 146 show that !add and !remove answer only level 100: [Levels] neither opens
    // them to frank at 90 (add=10, remove=0) nor shuts them to alice (add=101).
    row("add at 90", ranks, "frank", "!add frank", "");
    row("add whatever [Levels] says", ranks, "frank", "!add frank", "", "add=10\r\n");
    row("remove of an owner at 90", ranks, "frank", "!remove alice", "", "remove=0\r\n");
    row("add at 100", ranks, "alice", "!add frank", "Added frank to the database.\r\n", "add=101\r\n");
}

void tst_Access::levels()
{
    QFETCH(QByteArray, access);
    QFETCH(QByteArray, levels);
    QFETCH(QString, speaker);
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);

    // Users.txt is always alice and bob. The [Levels] header is added only when the row gives
    // levels; otherwise the second argument is an empty QByteArray.
    KeptChannel k({{"Access.txt", access}, {"Users.txt", "alice\r\nbob\r\n"}},
                  levels.isEmpty() ? QByteArray() : "[Levels]\r\n" + levels);
    // The channel must be entered before the talk line is fed in; the row stops here if entering
    // fails.
    QVERIFY(k.enter(false));
    k.receive({TalkLine(speaker, text)});
    QCOMPARE(k.sent(), wire);
    // Users.txt must stay byte-for-byte unchanged unless the row is a successful !add. For
    // example, "add at 90" has an empty wire, so the check runs, while "add at 100" answers
    // "Added..." and skips it.
    if (!text.contains("add") || !wire.startsWith("Added"))
        QCOMPARE(k.f.readFile("Users.txt"), QByteArray("alice\r\nbob\r\n"));
}

// !access: only downwards, and the file keeps what it does not concern.
void tst_Access::accessChanges_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("after");

    // The leading comment line must survive every rewrite, as the after column of each row shows.
    const QByteArray staff = "# staff\r\ncarol 30\r\ndave 90\r\nerin 90\r\n";
    // With an empty file, the new name is written as the only line.
    QTest::newRow("sets a new name") << QByteArray() << "alice" << "!access frank 50"
                                     << QByteArray("frank has access level 50.\r\n") << QByteArray("frank 50\r\n");
    // The line keeps its place among the other lines and takes the case the speaker typed.
    QTest::newRow("changes a name in its place, in another case")
        << staff << "alice" << "!access CAROL 40" << QByteArray("CAROL has access level 40.\r\n")
        << QByteArray("# staff\r\nCAROL 40\r\ndave 90\r\nerin 90\r\n");
    // Level 0 removes the name's line instead of writing "carol 0", and the answer changes to "no
    // access now".
    QTest::newRow("0 takes the name out") << staff << "alice" << "!access carol 0"
                                          << QByteArray("carol has no access now.\r\n")
                                          << QByteArray("# staff\r\ndave 90\r\nerin 90\r\n");
    // dave at 90 may give carol any level below 90. Rows 187 to 191 refuse 90 itself, a target at
    // his own level, and himself; each refused row leaves the file untouched.
    QTest::newRow("below one's own") << staff << "dave" << "!access carol 89"
                                     << QByteArray("carol has access level 89.\r\n")
                                     << QByteArray("# staff\r\ncarol 89\r\ndave 90\r\nerin 90\r\n");
    QTest::newRow("not up to one's own") << staff << "dave" << "!access carol 90"
                                         << QByteArray("You cannot change the access of carol.\r\n") << staff;
    QTest::newRow("not of an equal") << staff << "dave" << "!access erin 10"
                                     << QByteArray("You cannot change the access of erin.\r\n") << staff;
    QTest::newRow("not of oneself") << staff << "dave" << "!access dave 0"
                                    << QByteArray("You cannot change the access of dave.\r\n") << staff;
    // Users.txt names cannot be changed through !access, not even by an owner, and no one can be
    // given 100.
    QTest::newRow("not of a Users.txt name") << staff << "alice" << "!access ALICE 10"
                                             << QByteArray("You cannot change the access of ALICE.\r\n") << staff;
    QTest::newRow("not to 100") << staff << "alice" << "!access carol 100"
                                << QByteArray("You cannot change the access of carol.\r\n") << staff;
    // A level that is not a number prints the usage line, and the file stays as it was.
    QTest::newRow("a level that is no number: its usage") << staff << "alice" << "!access carol lots"
                                                            << QByteArray("Usage: !access NAME [LEVEL]\r\n") << staff;
    // carol at 30 gets no answer at all; in these rows only speakers at 90 or above get any reply
    // to !access.
    QTest::newRow("below 90 no access at all") << staff << "carol" << "!access frank 10" << QByteArray() << staff;
    // carol appears twice, in different cases and with a comment between, to test how several
    // lines for one name are handled.
    const QByteArray twice = "carol 20\r\ndave 90\r\n# kept\r\nCarol 95\r\n";
    // Asking reports the highest line, 95 rather than 20, and a read never rewrites the file.
    QTest::newRow("the highest of several lines") << twice << "alice" << "!access CAROL"
                                                  << QByteArray("CAROL has access level 95.\r\n") << twice;
    // dave at 90 is checked against carol's 95, not her 20, so he is refused.
    QTest::newRow("checked against the highest line") << twice << "dave" << "!access carol 10"
                                                      << QByteArray("You cannot change the access of carol.\r\n") << twice;
    // Setting a level writes it where the first matching line stood and drops the later one,
    // keeping the comment.
    QTest::newRow("setting leaves one line, where the first stood")
        << twice << "alice" << "!access carol 30" << QByteArray("carol has access level 30.\r\n")
        << QByteArray("carol 30\r\ndave 90\r\n# kept\r\n");
    QTest::newRow("removing takes every line") << twice << "alice" << "!access carol 0"
                                               << QByteArray("carol has no access now.\r\n")
                                               << QByteArray("dave 90\r\n# kept\r\n");
    // alice#2 is judged as the owner alice, so even dave cannot change it.
    QTest::newRow("not of an owner's second logon") << staff << "dave" << "!access alice#2 10"
                                                    << QByteArray("You cannot change the access of alice#2.\r\n") << staff;
    // A tab may separate name and level when the file is read.
    QTest::newRow("a tab between name and level") << QByteArray("carol\t30\r\n") << "alice" << "!access carol"
                                                   << QByteArray("carol has access level 30.\r\n")
                                                   << QByteArray("carol\t30\r\n");
    // Once the bot rewrites the file, the existing Windows-1252 name is written back as UTF-8
    // bytes next to the new line.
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

    // Only Access.txt is given; the rows still expect alice to act as an owner.
    KeptChannel k({{"Access.txt", before}});
    QVERIFY(k.enter(false));
    k.receive({TalkLine(speaker, text)});
    QCOMPARE(k.sent(), answer);
    // The file is compared byte for byte, so line ends, comments, order and case must all match.
    QCOMPARE(k.f.readFile("Access.txt"), after);
}

// Text somebody else chose goes out as talk, however it begins: in answers,
// whispered answers and greetings; what the owner wrote keeps its command.
void tst_Access::noWordsBecomeACommand_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");

    // This row carries an option line, not a section; noWordsBecomeACommand() recognises it by its
    // "Whisper" prefix and passes it with the options instead.
    const QByteArray whispers = "WhisperCommands=1\r\n";
    // greet builds a [Greet] section from a message template; whisper defaults to "0".
    auto greet = [](const QByteArray &message, const QByteArray &whisper = "0") {
        return "[Greet]\r\nMessage=" + message + "\r\nWhisper=" + whisper + "\r\n";
    };
    // Each answer repeats the user's text. When that text would open the line with a slash, the
    // bot puts a blank in front, so " /kick mod..." goes out as talk.
    QTest::newRow("bandel answer") << QByteArray() << QStringList{TalkLine("alice", "!bandel /kick mod")}
                                   << QByteArray(" /kick mod is not on the ban list.\r\n");
    QTest::newRow("safedel answer") << QByteArray() << QStringList{TalkLine("alice", "!safedel /ban X")}
                                    << QByteArray(" /ban X is not on the safe list.\r\n");
    QTest::newRow("access answer") << QByteArray() << QStringList{TalkLine("alice", "!access /kick")}
                                   << QByteArray(" /kick has no access.\r\n");
    // Here the user's text is not at the start of the line, so no blank is added.
    QTest::newRow("phrase answer") << QByteArray() << QStringList{TalkLine("alice", "!phrasedel /kick mod")}
                                   << QByteArray("No such phrase: /kick mod\r\n");
    QTest::newRow("seen answer") << QByteArray() << QStringList{TalkLine("alice", "!seen /ban")}
                                 << QByteArray("I have not seen /ban.\r\n");
    // The whispered reply gets "/w alice " and then the blank-led answer, which is why there are
    // two spaces.
    QTest::newRow("whispered answer") << whispers
                                      << QStringList{"1004 WHISPER alice 0000 \"!access /kick\""}
                                      << QByteArray("/w alice  /kick has no access.\r\n");
    // The 1007 CHANNEL line sets the channel name that %channel expands to. Because the name
    // begins with a slash, the greeting is led by a blank.
    QTest::newRow("greeting from a channel's name")
        << greet("%channel welcomes %user")
        << QStringList{"1007 CHANNEL \"/kick master\"", JoinLine("newbie")}
        << QByteArray(" /kick master welcomes newbie\r\n");
    // A slash the owner wrote in the template stays a command.
    QTest::newRow("greeting the owner begins with a command")
        << greet("/me waves at %user") << QStringList{JoinLine("newbie")} << QByteArray("/me waves at newbie\r\n");
    // The slash comes from the template, but the command word would come from the channel name, so
    // the result is still sent as talk with a leading blank.
    QTest::newRow("greeting whose command would come from a name")
        << greet("/%channel") << QStringList{"1007 CHANNEL \"kick master\"", JoinLine("newbie")}
        << QByteArray(" /kick master\r\n");
    // Whisper=1 sends the greeting as "/w newbie " followed by the blank-led text.
    QTest::newRow("whispered greeting") << greet("%channel hi", "1")
                                        << QStringList{"1007 CHANNEL \"/ban newbie\"", JoinLine("newbie")}
                                        << QByteArray("/w newbie  /ban newbie hi\r\n");
}

void tst_Access::noWordsBecomeACommand()
{
    QFETCH(QByteArray, sections);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);

    const QByteArray options = "PaceUnits=0\r\n";
    const bool whispers = sections.startsWith("Whisper");
    // Every row gets PaceUnits=0 in the third argument. Sections go in the second argument, except
    // the whisper option, which is appended to the options.
    KeptChannel k({}, whispers ? QByteArray() : sections, whispers ? options + sections : options);
    QVERIFY(k.enter(false));
    k.receive(lines);
    QCOMPARE(k.sent(), wire);
}

// Each row pairs a saved list with a command that makes the bot rewrite it.
void tst_Access::savedFilesAreTheOwnersOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("Access.txt") << "Access.txt" << "!access carol 10";
    QTest::newRow("Banlist.txt") << "Banlist.txt" << "!banadd troll";
    QTest::newRow("Safelist.txt") << "Safelist.txt" << "!safeadd carol";
    QTest::newRow("Phrases.txt") << "Phrases.txt" << "!phraseadd gold";
    QTest::newRow("Users.txt") << "Users.txt" << "!add carol";
}

void tst_Access::savedFilesAreTheOwnersOnly()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    // Both files begin with a comment line, and Users.txt makes alice an owner so that every
    // command is allowed.
    KeptChannel k({{file, "# kept\r\n"}, {"Users.txt", "# kept\r\nalice\r\n"}});
    // The file starts out readable by group and others, so the check below proves that saving
    // narrows the permissions.
    QFile::setPermissions(k.f.path(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(k.enter(false));
    k.receive({TalkLine("alice", text)});
    // An answer shows that the command ran, so the file was saved.
    QVERIFY(!k.sent().isEmpty());
    // The comment is still there, so the existing file was rewritten with its contents kept.
    QVERIFY(k.f.readFile(file).startsWith("# kept\r\n"));
    // The Qt owner, group and other bits, 0x7000, 0x0070 and 0x0007, leave out the user bits
    // 0x0700.
    const QFile::Permissions everyone(0x7077); // owner, group and others; "user" repeats one of them
    // After the save, only owner read and write remain; group and other read must be gone.
    QCOMPARE(QFile::permissions(k.f.path(file)) & everyone, QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_MAIN(tst_Access)
#include "tst_access.moc"
