// Keeping a channel: the ban and safe lists and banned phrases with their
// files, and the bot acting by itself as channel operator, driven by server
// lines as they arrive.
#include "KeptChannel.h"

#include "modules/keeper/Patterns.h"
#include "modules/sending/SendQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {
// The exact log text written when a listed name is present but the bot cannot act on it.
// operatorStatus counts how often it appears in the log, which shows the note comes once per entry
// and not once per line.
const QString notOperator = "troll is on the ban list, but the bot is not a channel operator.";
}

// Each slot ending in _data fills a table of rows, and the slot of the same name runs once per
// row, reading the row through QFETCH. The other slots run a single time.
class tst_Keeper : public QObject
{
    Q_OBJECT
private slots:
    void listCommands_data();
    void listCommands();
    void patterns_data();
    void patterns();
    void protection_data();
    void protection();
    void operatorStatus_data();
    void operatorStatus();
    void bansGoAheadOfWaitingTalk();
    void unreadableListIsKept();
    void handEditsAreTakenUp();
    void handEditsAreNeverOverwritten();
};

// The list words: answers, the files they leave, and what a later logon reads.
void tst_Keeper::listCommands_data()
{
    // Each row gives the one list file, its bytes before the command, the command alice talks, the
    // exact bytes the bot sends back, and the file's bytes afterwards.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("after");

    // Shorthand that keeps each row to two lines. The argument order must follow the addColumn
    // calls above, or QFETCH reads columns under the wrong types.
    auto row = [](const char *name, const QString &file, const QByteArray &before, const QString &text,
                  const QByteArray &answer, const QByteArray &after) {
        QTest::newRow(name) << file << before << text << answer << after;
    };
    // The two blanks between pattern and reason become one in the file, and the answer names only
    // the pattern.
    row("banadd with a reason", "Banlist.txt", "", "!banadd tr*ll  spam and worse",
        "Added tr*ll to the ban list.\r\n", "tr*ll spam and worse\r\n");
    // The before value is a null QByteArray here and in the phrasedel row below, the two rows
    // named for a missing file. Here banadd must leave a file holding only the new line.
    row("banadd makes a missing file", "Banlist.txt", QByteArray(), "!banadd troll", "Added troll to the ban list.\r\n",
        "troll\r\n");
    row("phrasedel with no file", "Phrases.txt", QByteArray(), "!phrasedel gold", "No such phrase: gold\r\n", "");
    // The old last line has no line end, so the append must end it with CRLF before writing troll.
    // The # line is kept as it was.
    row("banadd appends", "Banlist.txt", "# old ones\r\nspammer", "!banadd troll", "Added troll to the ban list.\r\n",
        "# old ones\r\nspammer\r\ntroll\r\n");
    // Lines are compared case-blind on the first word only, so "troll spam" goes. The answer
    // echoes the case the speaker typed.
    row("bandel, other case", "Banlist.txt", "spammer\r\ntroll spam\r\n", "!bandel TROLL",
        "Removed TROLL from the ban list.\r\n", "spammer\r\n");
    row("bandel of a pattern not listed", "Banlist.txt", "spammer\r\n", "!bandel troll",
        "troll is not on the ban list.\r\n", "spammer\r\n");
    // After the deletion, the surviving line's one byte outside ASCII is written back as a
    // two-byte sequence.
    row("bandel keeps a Windows-1252 name as UTF-8", "Banlist.txt", "J\xf6rg\r\ntroll\r\n", "!bandel troll",
        "Removed troll from the ban list.\r\n", "J\xc3\xb6rg\r\n");
    row("safeadd", "Safelist.txt", "", "!safeadd [clan]*", "Added [clan]* to the safe list.\r\n", "[clan]*\r\n");
    // Brackets are plain characters compared case-blind, so [CLAN]* removes [clan]*.
    row("safedel", "Safelist.txt", "[clan]*\r\nfriend\r\n", "!safedel [CLAN]*",
        "Removed [CLAN]* from the safe list.\r\n", "friend\r\n");
    row("safedel of a pattern not listed", "Safelist.txt", "friend\r\n", "!safedel foe",
        "foe is not on the safe list.\r\n", "friend\r\n");
    row("phraseadd", "Phrases.txt", "", "!phraseadd buy gold", "Added phrase: buy gold\r\n", "buy gold\r\n");
    // A leading # is taken as part of the phrase and written as is.
    row("phraseadd, a phrase may begin with #", "Phrases.txt", "", "!phraseadd #spam", "Added phrase: #spam\r\n",
        "#spam\r\n");
    row("phrasedel, other case", "Phrases.txt", "buy gold\r\ncheap\r\n", "!phrasedel BUY GOLD",
        "Removed phrase: BUY GOLD\r\n", "cheap\r\n");
    row("phrasedel of a phrase not listed", "Phrases.txt", "cheap\r\n", "!phrasedel gold", "No such phrase: gold\r\n",
        "cheap\r\n");
    // Lockdown rows only check the answer: on and off are accepted in any case, and Phrases.txt
    // stays empty.
    row("lockdown on", "Phrases.txt", "", "!lockdown ON", "Lockdown is on.\r\n", "");
    row("lockdown off", "Phrases.txt", "", "!lockdown off", "Lockdown is off.\r\n", "");
    row("lockdown, anything else", "Phrases.txt", "", "!lockdown maybe", "Usage: !lockdown on|off\r\n", "");
    // !unban only sends /unban to the server. The ban list file is not touched.
    row("unban", "Banlist.txt", "troll\r\n", "!unban troll", "/unban troll\r\n", "troll\r\n");
    // A duplicate is found case-blind on the pattern alone, so a different reason does not make it
    // new, and the file keeps its old bytes.
    row("banadd of a pattern there, other case", "Banlist.txt", "Troll* spam\r\n", "!banadd TROLL* again",
        "TROLL* is already on the ban list.\r\n", "Troll* spam\r\n");
    // The leading tab does not count when comparing, yet the stored line is kept byte for byte.
    row("safeadd of a pattern there", "Safelist.txt", "\tfriend\r\n", "!safeadd FRIEND",
        "FRIEND is already on the safe list.\r\n", "\tfriend\r\n");
    row("phraseadd of a phrase there", "Phrases.txt", "buy gold\r\n", "!phraseadd BUY GOLD",
        "Phrase already banned: BUY GOLD\r\n", "buy gold\r\n");
    // Every line whose first word equals the pattern goes, whatever its case, separator or reason.
    // That is three of the four lines here.
    row("bandel takes every line of the pattern", "Banlist.txt", "troll\r\nspammer\r\nTROLL\tother reason\r\ntroll\r\n",
        "!bandel troll", "Removed troll from the ban list.\r\n", "spammer\r\n");
    row("safedel takes every line", "Safelist.txt", "friend\r\nfriend\r\n", "!safedel friend",
        "Removed friend from the safe list.\r\n", "");
    row("phrasedel takes every line", "Phrases.txt", "gold\r\ncheap\r\nGOLD\r\n", "!phrasedel gold",
        "Removed phrase: gold\r\n", "cheap\r\n");
    // A tab between pattern and reason is written back as one blank.
    row("banadd, a tab before the reason", "Banlist.txt", "", "!banadd troll\tspam", "Added troll to the ban list.\r\n",
        "troll spam\r\n");
}

// Each row seeds one file, logs on, and has alice talk once. sent() holds everything the bot put
// out, so any extra line fails the comparison.
void tst_Keeper::listCommands()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, after);

    KeptChannel k({{file, before}});
    // With enter(false) the bot is not operator, so as operatorStatus shows, banadd here may only
    // answer and change the file, never send /ban.
    QVERIFY(k.enter(false));
    k.receive({TalkLine("alice", text)});
    QCOMPARE(k.sent(), answer);
    // The file is read back from disk, so the check covers what a later logon would read, not only
    // the bot's memory.
    QCOMPARE(k.f.readFile(file), after);
}

void tst_Keeper::patterns_data()
{
    // The rows pin down the match rule: it covers the whole name, ignores case, lets * stand for
    // any run including none and ? for exactly one character, and takes every other character
    // literally.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("exact") << "troll" << "troll" << true;
    QTest::newRow("other case") << "TROLL" << "tRoLl" << true;
    // Without a star the name may not have extra letters.
    QTest::newRow("longer name") << "troll" << "trolls" << false;
    QTest::newRow("star, nothing") << "troll*" << "troll" << true;
    // The star takes "aveller tro", blank included, between the leading tr and the trailing ll.
    QTest::newRow("star, a run") << "tr*ll" << "traveller troll" << true;
    QTest::newRow("star in front") << "*bot" << "Spambot" << true;
    QTest::newRow("two stars") << "*a*b*" << "xxaxxbxx" << true;
    // After the last star the name must still end in b, and ab_a does not.
    QTest::newRow("star needs the rest") << "*a*b" << "ab_a" << false;
    QTest::newRow("question mark, one") << "b?b" << "bob" << true;
    QTest::newRow("question mark, not none") << "b?b" << "bb" << false;
    QTest::newRow("brackets are plain") << "[clan]*" << "[CLAN]member" << true;
    QTest::newRow("brackets are no class") << "[clan]*" << "cmember" << false;
    QTest::newRow("a name with #") << "troll#*" << "troll#2" << true;
    // Case folding reaches past ASCII: the upper and lower forms of the same accented letter
    // match.
    QTest::newRow("accented, other case") << QString::fromUtf8("J\xc3\xb6*") << QString::fromUtf8("J\xc3\x96RG") << true;
}

void tst_Keeper::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    // A static call: matching needs no bot or files.
    QCOMPARE(Patterns::Matches(pattern, name), matches);
}

// As operator: whom the bot bans or kicks, and whom it never touches.
void tst_Keeper::protection_data()
{
    // Rows give the list files, the extra settings text, the server lines in the order they are
    // fed, and the exact bytes the bot must send.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");

    // A shared ban list: one star pattern with no reason, and one whose reason is everything after
    // its first blank.
    const Files banned{{"Banlist.txt", "tr*ll\r\nspam* selling gold\r\n"}};
    // Copies the shared ban list and adds one file, so a row can put a protection on top of a name
    // that would otherwise be banned.
    auto with = [&](const QString &name, const QByteArray &bytes) {
        Files files = banned;
        files.insert(name, bytes);
        return files;
    };
    // Two lines per speaker within 600 seconds are allowed. The flood rows below show that the
    // third draws the kick.
    const QByteArray flood = "[Protect]\r\nFloodLines=2\r\nFloodSeconds=600\r\n";
    // carol's talk line, given raw, with the phrase in a different case from the Phrases.txt
    // entry.
    const QString phrase = "1005 TALK carol 0000 \"want to BUY GOLD?\"";

    // tr*ll matches Troll case-blind. An entry without a reason gives the reason Banned.
    QTest::newRow("a join on the list") << banned << QByteArray() << QStringList{JoinLine("Troll")}
                                        << QByteArray("/ban Troll Banned\r\n");
    // spammer matches spam*, and that entry's reason "selling gold" goes into the ban.
    QTest::newRow("the entry's reason") << banned << QByteArray() << QStringList{JoinLine("spammer")}
                                        << QByteArray("/ban spammer selling gold\r\n");
    QTest::newRow("listed on entry") << banned << QByteArray() << QStringList{"1001 USER troll 0000 [CHAT]"}
                                     << QByteArray("/ban troll Banned\r\n");
    QTest::newRow("a tab before the reason") << Files{{"Banlist.txt", "troll\tno trolls\r\n"}} << QByteArray()
                                             << QStringList{JoinLine("troll")}
                                             << QByteArray("/ban troll no trolls\r\n");
    QTest::newRow("not on the list") << banned << QByteArray() << QStringList{JoinLine("carol")} << QByteArray();
    // The safe list overrides the ban list: *oll covers troll, so nothing is sent.
    QTest::newRow("safe list") << with("Safelist.txt", "*oll\r\n") << QByteArray() << QStringList{JoinLine("troll")}
                               << QByteArray();
    // An entry in Access.txt protects a name even at level 1.
    QTest::newRow("an access level") << with("Access.txt", "troll 1\r\n") << QByteArray() << QStringList{JoinLine("troll")}
                                     << QByteArray();
    // ALICE in upper case is spared even a ban list of *, which the row's name ties to Users.txt.
    QTest::newRow("Users.txt") << Files{{"Banlist.txt", "*\r\n"}} << QByteArray() << QStringList{JoinLine("ALICE")}
                               << QByteArray();
    // With * banned, no line about the bot's own name ever draws a ban on itself, while the next
    // joiner x is banned.
    QTest::newRow("never itself") << Files{{"Banlist.txt", "*\r\n"}} << QByteArray()
                                  << QStringList{"1009 USER bot1 0002", JoinLine("bot1"), JoinLine("x")}
                                  << QByteArray("/ban x Banned\r\n");
    // Friendly matches friend* case-blind, so !kick is refused, and the answer names the target as
    // typed.
    QTest::newRow("kick of a safe name refused")
        << with("Safelist.txt", "friend*\r\n") << QByteArray() << QStringList{TalkLine("alice", "!kick Friendly bye")}
        << QByteArray("Friendly is on the safe list.\r\n");
    QTest::newRow("ban of a safe name refused") << with("Safelist.txt", "friend*\r\n") << QByteArray()
                                                << QStringList{TalkLine("alice", "!ban friend")}
                                                << QByteArray("friend is on the safe list.\r\n");
    // A manual !ban given without a reason sends /ban with no reason, not Banned.
    QTest::newRow("ban of another name") << with("Safelist.txt", "friend*\r\n") << QByteArray()
                                         << QStringList{TalkLine("alice", "!ban foe")} << QByteArray("/ban foe\r\n");
    // The phrase is found case-blind anywhere inside the talk text, and the ban reason is fixed.
    QTest::newRow("banned phrase, any case") << with("Phrases.txt", "buy gold\r\n") << QByteArray()
                                             << QStringList{phrase} << QByteArray("/ban carol Banned phrase\r\n");
    QTest::newRow("banned phrase in an emote")
        << with("Phrases.txt", "buy gold\r\n") << QByteArray()
        << QStringList{"1023 EMOTE carol 0000 \"sells: buy gold\""} << QByteArray("/ban carol Banned phrase\r\n");
    // A safe-list protection also covers phrase bans.
    QTest::newRow("banned phrase from a protected user")
        << Files{{"Phrases.txt", "buy gold\r\n"}, {"Safelist.txt", "carol\r\n"}} << QByteArray()
        << QStringList{phrase} << QByteArray();
    // alice saying the phrase draws nothing; the row's name calls her a listed user.
    QTest::newRow("banned phrase from a listed user")
        << Files{{"Phrases.txt", "buy gold\r\n"}} << QByteArray() << QStringList{TalkLine("alice", "buy gold")}
        << QByteArray();
    // Lockdown bans only those who join after it is turned on, so carol, already there, is
    // untouched. The answer goes out before the bans.
    QTest::newRow("lockdown bans who joins after it")
        << banned << QByteArray() << QStringList{JoinLine("carol"), TalkLine("alice", "!lockdown on"), JoinLine("dave"), JoinLine("erin")}
        << QByteArray("Lockdown is on.\r\n/ban dave Lockdown\r\n/ban erin Lockdown\r\n");
    QTest::newRow("lockdown off again")
        << banned << QByteArray()
        << QStringList{TalkLine("alice", "!lockdown on"), TalkLine("alice", "!lockdown off"), JoinLine("dave")}
        << QByteArray("Lockdown is on.\r\nLockdown is off.\r\n");
    // Four lines from carol give exactly one /kick, not one per line over the limit.
    QTest::newRow("flood: one line too many") << banned << flood
                                              << QStringList{TalkLine("carol", "1"), TalkLine("carol", "2"), TalkLine("carol", "3"),
                                                             TalkLine("carol", "4")}
                                              << QByteArray("/kick carol Flooding\r\n");
    // Emotes count toward the same per-speaker tally as talk.
    QTest::newRow("flood: talk and emote together")
        << banned << flood << QStringList{TalkLine("carol", "1"), "1023 EMOTE carol 0000 \"2\"", TalkLine("carol", "3")}
        << QByteArray("/kick carol Flooding\r\n");
    // Counts are kept per speaker: carol stays at two and dave at one.
    QTest::newRow("flood: up to the limit") << banned << flood << QStringList{TalkLine("carol", "1"), TalkLine("carol", "2"),
                                                                              TalkLine("dave", "3")}
                                            << QByteArray();
    // FloodLines without FloodSeconds leaves the guard off, even at a limit of one line.
    QTest::newRow("flood: off without FloodSeconds")
        << banned << QByteArray("[Protect]\r\nFloodLines=1\r\n")
        << QStringList{TalkLine("carol", "1"), TalkLine("carol", "2"), TalkLine("carol", "3")} << QByteArray();
    // A name in Access.txt is never kicked for flooding.
    QTest::newRow("flood: protected") << with("Access.txt", "carol 1\r\n") << flood
                                      << QStringList{TalkLine("carol", "1"), TalkLine("carol", "2"), TalkLine("carol", "3")}
                                      << QByteArray();
}

void tst_Keeper::protection()
{
    QFETCH(Files, files);
    QFETCH(QByteArray, sections);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);

    // The second argument is settings text; the flood rows use it for [Protect].
    KeptChannel k(files, sections);
    // Entered as operator, so bans and kicks go out at once.
    QVERIFY(k.enter(true));
    k.receive(lines);
    QCOMPARE(k.sent(), wire);
}

// Operator status from the bot's own lines, once per entry, refusals.
void tst_Keeper::operatorStatus_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");
    // notes counts the "not a channel operator" lines in the log.
    QTest::addColumn<int>("notes");

    // The refusal names nobody. The rows show it is matched to the oldest ban still awaiting a
    // result, and a leave by the banned name counts as that ban having worked.
    const QString refusal = "1019 ERROR \"You must be at least a Channel Operator to use this command.\"";
    const QString listed = "1001 USER troll 0000 [CHAT]";
    // Two user lines for troll and a flags line without the needed bits give one note and send
    // nothing.
    QTest::newRow("no operator: nothing sent, told once")
        << QStringList{listed, listed, "1009 USER troll 0000"} << QByteArray() << 1;
    // A leave and a fresh join start a new entry, so the note is written again.
    QTest::newRow("told again on a new entry")
        << QStringList{JoinLine("troll"), "1003 LEAVE troll 0000", JoinLine("troll")} << QByteArray() << 2;
    // On becoming operator the bot bans every listed name present, in arrival order: troll and
    // trolly match troll*, carol does not. The repeated own lines start no second round.
    QTest::newRow("becoming operator acts on everyone listed, in order")
        << QStringList{listed, "1001 USER trolly 0000 [CHAT]", "1001 USER carol 0000 [CHAT]", "1009 USER bot1 0002",
                       "1009 USER bot1 0002", "1001 USER bot1 0002 [CHAT]"}
        << QByteArray("/ban troll Banned\r\n/ban trolly Banned\r\n") << 1;
    // Flag 0008 on the bot's own user line gives status. notes stays 0 because troll arrives after
    // that.
    QTest::newRow("own user line with 0008") << QStringList{"1001 USER bot1 0008 [CHAT]", listed}
                                             << QByteArray("/ban troll Banned\r\n") << 0;
    // Flag 0001 on the bot's own join also gives status, and the bot's name is compared
    // case-blind.
    QTest::newRow("own join with 0001, other case") << QStringList{"1002 JOIN BOT1 0001 [CHAT]", listed}
                                                    << QByteArray("/ban troll Banned\r\n") << 0;
    // 0010, 0004 and a non-number give nothing, so troll only draws the note.
    QTest::newRow("other flags give nothing")
        << QStringList{"1009 USER bot1 0010", "1009 USER bot1 0004", "1009 USER bot1 zz", listed} << QByteArray() << 1;
    // Operator flags on another user's line do not give the bot status.
    QTest::newRow("someone else's operator flags give nothing")
        << QStringList{"1009 USER carol 0002", listed} << QByteArray() << 1;
    // A later flags line without those bits takes the status away again.
    QTest::newRow("a 1009 without the bits takes it away")
        << QStringList{"1009 USER bot1 0002", "1009 USER bot1 0000", JoinLine("troll")} << QByteArray() << 1;
    // A channel change resets the status until the bot's own flags arrive again.
    QTest::newRow("a new channel starts without it")
        << QStringList{"1009 USER bot1 0002", "1007 CHANNEL \"Elsewhere\"", JoinLine("troll")} << QByteArray() << 1;
    // Repeated lines for the same troll without a leave give a single ban.
    QTest::newRow("a repeated user line: one ban")
        << QStringList{"1009 USER bot1 0002", listed, listed, JoinLine("troll")} << QByteArray("/ban troll Banned\r\n") << 0;
    QTest::newRow("a new entry: a new ban")
        << QStringList{"1009 USER bot1 0002", JoinLine("troll"), "1003 LEAVE troll 0000", JoinLine("troll")}
        << QByteArray("/ban troll Banned\r\n/ban troll Banned\r\n") << 0;
    // After a refusal the refused ban is repeated as a kick, and every later target in this
    // channel is kicked.
    QTest::newRow("refused: kick instead, and kicks from then on")
        << QStringList{"1009 USER bot1 0002", JoinLine("troll"), refusal, JoinLine("trolly")}
        << QByteArray("/ban troll Banned\r\n/kick troll Banned\r\n/kick trolly Banned\r\n") << 0;
    // troll's leave settles the first ban, so the refusal falls on trolly's.
    QTest::newRow("refused in order, after one that worked")
        << QStringList{"1009 USER bot1 0002", JoinLine("troll"), JoinLine("trolly"), "1003 LEAVE troll 0000", refusal}
        << QByteArray("/ban troll Banned\r\n/ban trolly Banned\r\n/kick trolly Banned\r\n") << 0;
    // A refusal with no ban awaiting a result changes nothing: troll is still banned, not kicked.
    QTest::newRow("a refusal of somebody else's ban") << QStringList{"1009 USER bot1 0002", refusal, JoinLine("troll")}
                                                      << QByteArray("/ban troll Banned\r\n") << 0;
    // The switch to kicks lasts only for the channel: after a new channel and fresh flags, the bot
    // bans again.
    QTest::newRow("bans again in the next channel")
        << QStringList{"1009 USER bot1 0002", JoinLine("troll"), refusal, "1007 CHANNEL \"Elsewhere\"",
                       "1009 USER bot1 0002", JoinLine("trolly")}
        << QByteArray("/ban troll Banned\r\n/kick troll Banned\r\n/ban trolly Banned\r\n") << 0;
    // An operator's banadd answers first, then bans those present who match the new pattern, with
    // its reason. Troll had already been banned by the old list.
    QTest::newRow("banadd acts on those present")
        << QStringList{"1009 USER bot1 0002", "1001 USER Troll 0000 [CHAT]", JoinLine("carol"),
                       TalkLine("alice", "!banadd CAROL rude")}
        << QByteArray("/ban Troll Banned\r\nAdded CAROL to the ban list.\r\n/ban carol rude\r\n") << 0;
}

void tst_Keeper::operatorStatus()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);
    QFETCH(int, notes);

    // Every row shares troll*, so troll and trolly are targets and carol never is.
    KeptChannel k({{"Banlist.txt", "troll*\r\n"}});
    QVERIFY(k.enter(false));
    k.receive(lines);
    QCOMPARE(k.sent(), wire);
    // QString::count of the fixed text counts the notes across the whole log.
    QCOMPARE(k.log().count(notOperator), notes);
}

// Talk waits for the pace; a ban overtakes it, but not what already left,
// and two bans keep their order.
void tst_Keeper::bansGoAheadOfWaitingTalk()
{
    // The third argument is bot settings: PaceUnits=2 with PaceWindow=400 lets two lines out and
    // holds the rest.
    KeptChannel k({{"Banlist.txt", "troll*\r\n"}}, {}, "PaceUnits=2\r\nPaceWindow=400\r\n");
    QVERIFY(k.enter(true));
    for (const char *text : {"!say one", "!say two", "!say three", "!say four"})
        k.receive({TalkLine("alice", text)});
    // Of the four !say answers, two left at once and two wait in the send queue.
    QCOMPARE(SendQueue::Pending(), 2);
    // The bans go ahead of three and four but behind one and two, which already left, and they
    // keep their own order.
    k.receive({JoinLine("troll"), JoinLine("trolly")});
    QCOMPARE(k.sent(), QByteArray("one\r\ntwo\r\n/ban troll Banned\r\n/ban trolly Banned\r\nthree\r\nfour\r\n"));
}

// A list that is there but cannot be read is told, kept as it was, never
// saved over, and a change to it is answered as failed; the other lists
// work on.
void tst_Keeper::unreadableListIsKept()
{
    KeptChannel k({{"Safelist.txt", "troll\r\n"}});
    // A folder with the list's name: the file exists but can be neither read nor written.
    QVERIFY(QDir(k.f.dir.path()).mkdir("Banlist.txt"));
    QVERIFY(k.enter(true));
    // The read failure is logged at logon with its cause.
    QVERIFY(k.log().contains("Could not read Banlist.txt: not a plain file"));
    // Three steps: a banadd that cannot be saved, a join of carol, and a !ban the still-working
    // safe list must refuse.
    k.receive({TalkLine("alice", "!banadd carol"), JoinLine("carol"), TalkLine("alice", "!ban troll")});
    // carol's join sends nothing, because the failed add left her out of the ban list in memory.
    QCOMPARE(k.sent(),
             QByteArray("Could not save Banlist.txt; the pattern was not added.\r\ntroll is on the safe list.\r\n"));
    // The save is refused because the file was never read, so nothing gets written over it.
    QVERIFY(k.log().contains("Could not save Banlist.txt: the file could not be read"));
    // The folder is still in place after the refused save.
    QVERIFY(QFileInfo(k.f.path("Banlist.txt")).isDir());
}

// An edit made by hand while the bot is logged on counts within 5 seconds,
// with no command given.
void tst_Keeper::handEditsAreTakenUp()
{
    // Access.txt exists from the start but is empty, so carol has no level until the edit.
    KeptChannel k({{"Banlist.txt", "spammer\r\n"}, {"Access.txt", ""}});
    QVERIFY(k.enter(true));
    // The row relies on this timer running for the edits to be taken up within the 5 seconds.
    k.f.bot->AntiIdle->start(); // as the window does when it opens
    k.f.writeFile("Banlist.txt", "spammer\r\ntroll hand made\r\n");
    k.f.writeFile("Access.txt", "carol 20\r\n");
    // The macro re-runs the whole comma expression until it is true or 5000 ms pass. Each try
    // feeds a join and a leave of troll, and it succeeds once the reloaded list draws the ban with
    // the hand-written reason.
    QTRY_VERIFY_WITH_TIMEOUT((k.receive({JoinLine("troll"), "1003 LEAVE troll 0000"}),
                              k.gateway.received().contains("/ban troll hand made\r\n")),
                             5000);
    k.receive({TalkLine("carol", "!say hi")});
    // hi right after the ban shows carol's new level 20 from the edited Access.txt lets her use
    // !say.
    QVERIFY(k.sent().endsWith("/ban troll hand made\r\nhi\r\n"));
}

// The next change of a list starts from the file as it is now, even when
// the edit came a moment before.
void tst_Keeper::handEditsAreNeverOverwritten()
{
    // Right after logon the three lists are edited on disk, with no wait before the commands.
    KeptChannel k({{"Banlist.txt", "spammer\r\n"}, {"Phrases.txt", "gold\r\n"}, {"Access.txt", "dave 50\r\n"}});
    QVERIFY(k.enter(false));
    k.f.writeFile("Banlist.txt", "spammer\r\nhand*\r\n");
    k.f.writeFile("Phrases.txt", "gold\r\ncheap\r\n");
    k.f.writeFile("Access.txt", "dave 50\r\nerin 40\r\n");
    // Each command must start from the file as it is on disk. The final banadd finds HAND* among
    // the hand-added lines, case-blind.
    k.receive({TalkLine("alice", "!banadd troll"), TalkLine("alice", "!phrasedel gold"),
               TalkLine("alice", "!access frank 10"), TalkLine("alice", "!banadd HAND*")});
    QCOMPARE(k.sent(), QByteArray("Added troll to the ban list.\r\nRemoved phrase: gold\r\n"
                                  "frank has access level 10.\r\nHAND* is already on the ban list.\r\n"));
    // hand* from the edit is kept, and troll is appended after it.
    QCOMPARE(k.f.readFile("Banlist.txt"), QByteArray("spammer\r\nhand*\r\ntroll\r\n"));
    QCOMPARE(k.f.readFile("Phrases.txt"), QByteArray("cheap\r\n"));
    // erin from the edit survives the !access write, and frank is appended.
    QCOMPARE(k.f.readFile("Access.txt"), QByteArray("dave 50\r\nerin 40\r\nfrank 10\r\n"));
}

QTEST_MAIN(tst_Keeper)
#include "tst_keeper.moc"
