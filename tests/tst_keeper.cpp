// Keeping a channel: access levels and their overrides, the ban and safe
// lists and banned phrases with their files, and the bot acting by itself
// as channel operator, driven by server lines as they arrive.
#include "BotFixture.h"
#include "ScriptedGateway.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/keeper/Patterns.h"
#include "modules/sending/SendQueue.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using Files = QMap<QString, QByteArray>;

namespace {

const QByteArray endMark = "/end of test\r\n";
const QString notOperator = "troll is on the ban list, but the bot is not a channel operator.";

// Logged on as bot1, prefix "!", alice in Users.txt; files and Config.ini
// sections as each test gives them. Lines leave at once unless the test
// sets a pace.
struct KeptChannel
{
    explicit KeptChannel(const Files &files = {}, const QByteArray &sections = {},
                         const QByteArray &options = "PaceUnits=0\r\n")
    {
        f.writeConfig();
        f.writeFile("Config.ini", f.readFile("Config.ini") + "[Options]\r\n" + options + sections);
        f.writeFile("Users.txt", "alice\r\n");
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            f.writeFile(it.key(), it.value());
        Battlenet::strTrigger = "!";
    }

    // Connected, logged on and in Clan Home; an operator there when asked.
    bool enter(bool asOperator)
    {
        SocketControl &socket = *f.bot->Winsock;
        if (!gateway.listen())
            return false;
        socket.RemoteHost = "127.0.0.1";
        socket.RemotePort = 6112;
        socket.Connect();
        if (!QTest::qWaitFor([&] { return socket.State() == SocketControl::sckConnected; })
            || !gateway.waitForClient() || !gateway.waitForReceived("/join \r\n"))
            return false;
        // The logon and the join are not the keeper's doing.
        gateway.clearReceived();
        SendQueue::ReadOptions();
        receive({"2010 NAME bot1", "1007 CHANNEL \"Clan Home\""});
        if (asOperator)
            receive({"1009 USER bot1 0002", "1001 USER bot1 0002 [CHAT]"});
        return true;
    }

    static void receive(const QStringList &lines)
    {
        Battlenet::ReceiveData(lines.join("\r\n") + "\r\n");
    }

    // Everything on the wire since entering: a last line of our own marks
    // the end, so a line that was never sent cannot pass for a late one.
    QByteArray sent()
    {
        Battlenet2::SendLine("/end of test");
        if (!gateway.waitForReceived(endMark))
            return "(end mark never arrived) " + gateway.received();
        QByteArray bytes = gateway.received();
        bytes.chop(endMark.size());
        return bytes;
    }

    QString log() const { return f.bot->txtChannel->Text(); }

    BotFixture f;
    ScriptedGateway gateway;
};

QString talk(const QString &name, const QString &text)
{
    return QStringLiteral("1005 TALK %1 0000 \"%2\"").arg(name, text);
}

QString join(const QString &name)
{
    return QStringLiteral("1002 JOIN %1 0000 [CHAT]").arg(name);
}

} // namespace

class tst_Keeper : public QObject
{
    Q_OBJECT
private slots:
    void levels_data();
    void levels();
    void accessChanges_data();
    void accessChanges();
    void listCommands_data();
    void listCommands();
    void patterns_data();
    void patterns();
    void protection_data();
    void protection();
    void operatorStatus_data();
    void operatorStatus();
    void bansGoAheadOfWaitingTalk();
    void savedFilesAreTheOwnersOnly_data();
    void savedFilesAreTheOwnersOnly();
    void unreadableListIsKept();
};

// Who may use which word: Users.txt, Access.txt and [Levels] together.
void tst_Keeper::levels_data()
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

void tst_Keeper::levels()
{
    QFETCH(QByteArray, access);
    QFETCH(QByteArray, levels);
    QFETCH(QString, speaker);
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);

    KeptChannel k({{"Access.txt", access}}, levels.isEmpty() ? QByteArray() : "[Levels]\r\n" + levels);
    QVERIFY(k.enter(false));
    k.receive({talk(speaker, text)});
    QCOMPARE(k.sent(), wire);
}

// !access: only downwards, and the file keeps what it does not concern.
void tst_Keeper::accessChanges_data()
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

void tst_Keeper::accessChanges()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, speaker);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, after);

    KeptChannel k({{"Access.txt", before}});
    QVERIFY(k.enter(false));
    k.receive({talk(speaker, text)});
    QCOMPARE(k.sent(), answer);
    QCOMPARE(k.f.readFile("Access.txt"), after);
}

// The list words: answers, the files they leave, and what a later logon reads.
void tst_Keeper::listCommands_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("after");

    auto row = [](const char *name, const QString &file, const QByteArray &before, const QString &text,
                  const QByteArray &answer, const QByteArray &after) {
        QTest::newRow(name) << file << before << text << answer << after;
    };
    row("banadd with a reason", "Banlist.txt", "", "!banadd tr*ll  spam and worse",
        "Added tr*ll to the ban list.\r\n", "tr*ll spam and worse\r\n");
    row("banadd appends", "Banlist.txt", "# old ones\r\nspammer", "!banadd troll", "Added troll to the ban list.\r\n",
        "# old ones\r\nspammer\r\ntroll\r\n");
    row("bandel, other case", "Banlist.txt", "spammer\r\ntroll spam\r\n", "!bandel TROLL",
        "Removed TROLL from the ban list.\r\n", "spammer\r\n");
    row("bandel of a pattern not listed", "Banlist.txt", "spammer\r\n", "!bandel troll",
        "troll is not on the ban list.\r\n", "spammer\r\n");
    row("bandel keeps a Windows-1252 name as UTF-8", "Banlist.txt", "J\xf6rg\r\ntroll\r\n", "!bandel troll",
        "Removed troll from the ban list.\r\n", "J\xc3\xb6rg\r\n");
    row("safeadd", "Safelist.txt", "", "!safeadd [clan]*", "Added [clan]* to the safe list.\r\n", "[clan]*\r\n");
    row("safedel", "Safelist.txt", "[clan]*\r\nfriend\r\n", "!safedel [CLAN]*",
        "Removed [CLAN]* from the safe list.\r\n", "friend\r\n");
    row("safedel of a pattern not listed", "Safelist.txt", "friend\r\n", "!safedel foe",
        "foe is not on the safe list.\r\n", "friend\r\n");
    row("phraseadd", "Phrases.txt", "", "!phraseadd buy gold", "Added phrase: buy gold\r\n", "buy gold\r\n");
    row("phraseadd, a phrase may begin with #", "Phrases.txt", "", "!phraseadd #spam", "Added phrase: #spam\r\n",
        "#spam\r\n");
    row("phrasedel, other case", "Phrases.txt", "buy gold\r\ncheap\r\n", "!phrasedel BUY GOLD",
        "Removed phrase: BUY GOLD\r\n", "cheap\r\n");
    row("phrasedel of a phrase not listed", "Phrases.txt", "cheap\r\n", "!phrasedel gold", "No such phrase: gold\r\n",
        "cheap\r\n");
    row("lockdown on", "Phrases.txt", "", "!lockdown ON", "Lockdown is on.\r\n", "");
    row("lockdown off", "Phrases.txt", "", "!lockdown off", "Lockdown is off.\r\n", "");
    row("lockdown, anything else", "Phrases.txt", "", "!lockdown maybe", "", "");
    row("unban", "Banlist.txt", "troll\r\n", "!unban troll", "/unban troll\r\n", "troll\r\n");
}

void tst_Keeper::listCommands()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, after);

    KeptChannel k({{file, before}});
    QVERIFY(k.enter(false));
    k.receive({talk("alice", text)});
    QCOMPARE(k.sent(), answer);
    QCOMPARE(k.f.readFile(file), after);
}

void tst_Keeper::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("exact") << "troll" << "troll" << true;
    QTest::newRow("other case") << "TROLL" << "tRoLl" << true;
    QTest::newRow("longer name") << "troll" << "trolls" << false;
    QTest::newRow("star, nothing") << "troll*" << "troll" << true;
    QTest::newRow("star, a run") << "tr*ll" << "traveller troll" << true;
    QTest::newRow("star in front") << "*bot" << "Spambot" << true;
    QTest::newRow("two stars") << "*a*b*" << "xxaxxbxx" << true;
    QTest::newRow("star needs the rest") << "*a*b" << "ab_a" << false;
    QTest::newRow("question mark, one") << "b?b" << "bob" << true;
    QTest::newRow("question mark, not none") << "b?b" << "bb" << false;
    QTest::newRow("brackets are plain") << "[clan]*" << "[CLAN]member" << true;
    QTest::newRow("brackets are no class") << "[clan]*" << "cmember" << false;
    QTest::newRow("a name with #") << "troll#*" << "troll#2" << true;
    QTest::newRow("accented, other case") << QString::fromUtf8("J\xc3\xb6*") << QString::fromUtf8("J\xc3\x96RG") << true;
}

void tst_Keeper::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(Patterns::Matches(pattern, name), matches);
}

// As operator: whom the bot bans or kicks, and whom it never touches.
void tst_Keeper::protection_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");

    const Files banned{{"Banlist.txt", "tr*ll\r\nspam* selling gold\r\n"}};
    auto with = [&](const QString &name, const QByteArray &bytes) {
        Files files = banned;
        files.insert(name, bytes);
        return files;
    };
    const QByteArray flood = "[Protect]\r\nFloodLines=2\r\nFloodSeconds=600\r\n";
    const QString phrase = "1005 TALK carol 0000 \"want to BUY GOLD?\"";

    QTest::newRow("a join on the list") << banned << QByteArray() << QStringList{join("Troll")}
                                        << QByteArray("/ban Troll Banned\r\n");
    QTest::newRow("the entry's reason") << banned << QByteArray() << QStringList{join("spammer")}
                                        << QByteArray("/ban spammer selling gold\r\n");
    QTest::newRow("listed on entry") << banned << QByteArray() << QStringList{"1001 USER troll 0000 [CHAT]"}
                                     << QByteArray("/ban troll Banned\r\n");
    QTest::newRow("not on the list") << banned << QByteArray() << QStringList{join("carol")} << QByteArray();
    QTest::newRow("safe list") << with("Safelist.txt", "*oll\r\n") << QByteArray() << QStringList{join("troll")}
                               << QByteArray();
    QTest::newRow("an access level") << with("Access.txt", "troll 1\r\n") << QByteArray() << QStringList{join("troll")}
                                     << QByteArray();
    QTest::newRow("Users.txt") << Files{{"Banlist.txt", "*\r\n"}} << QByteArray() << QStringList{join("ALICE")}
                               << QByteArray();
    QTest::newRow("never itself") << Files{{"Banlist.txt", "*\r\n"}} << QByteArray()
                                  << QStringList{"1009 USER bot1 0002", join("bot1"), join("x")}
                                  << QByteArray("/ban x Banned\r\n");
    QTest::newRow("kick of a safe name refused")
        << with("Safelist.txt", "friend*\r\n") << QByteArray() << QStringList{talk("alice", "!kick Friendly bye")}
        << QByteArray("Friendly is on the safe list.\r\n");
    QTest::newRow("ban of a safe name refused") << with("Safelist.txt", "friend*\r\n") << QByteArray()
                                                << QStringList{talk("alice", "!ban friend")}
                                                << QByteArray("friend is on the safe list.\r\n");
    QTest::newRow("ban of another name") << with("Safelist.txt", "friend*\r\n") << QByteArray()
                                         << QStringList{talk("alice", "!ban foe")} << QByteArray("/ban foe\r\n");
    QTest::newRow("banned phrase, any case") << with("Phrases.txt", "buy gold\r\n") << QByteArray()
                                             << QStringList{phrase} << QByteArray("/ban carol Banned phrase\r\n");
    QTest::newRow("banned phrase in an emote")
        << with("Phrases.txt", "buy gold\r\n") << QByteArray()
        << QStringList{"1023 EMOTE carol 0000 \"sells: buy gold\""} << QByteArray("/ban carol Banned phrase\r\n");
    QTest::newRow("banned phrase from a protected user")
        << Files{{"Phrases.txt", "buy gold\r\n"}, {"Safelist.txt", "carol\r\n"}} << QByteArray()
        << QStringList{phrase} << QByteArray();
    QTest::newRow("banned phrase from a listed user")
        << Files{{"Phrases.txt", "buy gold\r\n"}} << QByteArray() << QStringList{talk("alice", "buy gold")}
        << QByteArray();
    QTest::newRow("lockdown bans who joins after it")
        << banned << QByteArray() << QStringList{join("carol"), talk("alice", "!lockdown on"), join("dave"), join("erin")}
        << QByteArray("Lockdown is on.\r\n/ban dave Lockdown\r\n/ban erin Lockdown\r\n");
    QTest::newRow("lockdown off again")
        << banned << QByteArray()
        << QStringList{talk("alice", "!lockdown on"), talk("alice", "!lockdown off"), join("dave")}
        << QByteArray("Lockdown is on.\r\nLockdown is off.\r\n");
    QTest::newRow("flood: one line too many") << banned << flood
                                              << QStringList{talk("carol", "1"), talk("carol", "2"), talk("carol", "3"),
                                                             talk("carol", "4")}
                                              << QByteArray("/kick carol Flooding\r\n");
    QTest::newRow("flood: talk and emote together")
        << banned << flood << QStringList{talk("carol", "1"), "1023 EMOTE carol 0000 \"2\"", talk("carol", "3")}
        << QByteArray("/kick carol Flooding\r\n");
    QTest::newRow("flood: up to the limit") << banned << flood << QStringList{talk("carol", "1"), talk("carol", "2"),
                                                                              talk("dave", "3")}
                                            << QByteArray();
    QTest::newRow("flood: off without FloodSeconds")
        << banned << QByteArray("[Protect]\r\nFloodLines=1\r\n")
        << QStringList{talk("carol", "1"), talk("carol", "2"), talk("carol", "3")} << QByteArray();
    QTest::newRow("flood: protected") << with("Access.txt", "carol 1\r\n") << flood
                                      << QStringList{talk("carol", "1"), talk("carol", "2"), talk("carol", "3")}
                                      << QByteArray();
}

void tst_Keeper::protection()
{
    QFETCH(Files, files);
    QFETCH(QByteArray, sections);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);

    KeptChannel k(files, sections);
    QVERIFY(k.enter(true));
    k.receive(lines);
    QCOMPARE(k.sent(), wire);
}

// Operator status from the bot's own lines, once per entry, refusals.
void tst_Keeper::operatorStatus_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<int>("notes");

    const QString refusal = "1019 ERROR \"You must be at least a Channel Operator to use this command.\"";
    const QString listed = "1001 USER troll 0000 [CHAT]";
    QTest::newRow("no operator: nothing sent, told once")
        << QStringList{listed, listed, "1009 USER troll 0000"} << QByteArray() << 1;
    QTest::newRow("told again on a new entry")
        << QStringList{join("troll"), "1003 LEAVE troll 0000", join("troll")} << QByteArray() << 2;
    QTest::newRow("becoming operator acts on everyone listed, in order")
        << QStringList{listed, "1001 USER trolly 0000 [CHAT]", "1001 USER carol 0000 [CHAT]", "1009 USER bot1 0002",
                       "1009 USER bot1 0002", "1001 USER bot1 0002 [CHAT]"}
        << QByteArray("/ban troll Banned\r\n/ban trolly Banned\r\n") << 1;
    QTest::newRow("own user line with 0008") << QStringList{"1001 USER bot1 0008 [CHAT]", listed}
                                             << QByteArray("/ban troll Banned\r\n") << 0;
    QTest::newRow("own join with 0001, other case") << QStringList{"1002 JOIN BOT1 0001 [CHAT]", listed}
                                                    << QByteArray("/ban troll Banned\r\n") << 0;
    QTest::newRow("other flags give nothing")
        << QStringList{"1009 USER bot1 0010", "1009 USER bot1 0004", "1009 USER bot1 zz", listed} << QByteArray() << 1;
    QTest::newRow("someone else's operator flags give nothing")
        << QStringList{"1009 USER carol 0002", listed} << QByteArray() << 1;
    QTest::newRow("a 1009 without the bits takes it away")
        << QStringList{"1009 USER bot1 0002", "1009 USER bot1 0000", join("troll")} << QByteArray() << 1;
    QTest::newRow("a new channel starts without it")
        << QStringList{"1009 USER bot1 0002", "1007 CHANNEL \"Elsewhere\"", join("troll")} << QByteArray() << 1;
    QTest::newRow("a repeated user line: one ban")
        << QStringList{"1009 USER bot1 0002", listed, listed, join("troll")} << QByteArray("/ban troll Banned\r\n") << 0;
    QTest::newRow("a new entry: a new ban")
        << QStringList{"1009 USER bot1 0002", join("troll"), "1003 LEAVE troll 0000", join("troll")}
        << QByteArray("/ban troll Banned\r\n/ban troll Banned\r\n") << 0;
    QTest::newRow("refused: kick instead, and kicks from then on")
        << QStringList{"1009 USER bot1 0002", join("troll"), refusal, join("trolly")}
        << QByteArray("/ban troll Banned\r\n/kick troll Banned\r\n/kick trolly Banned\r\n") << 0;
    QTest::newRow("refused in order, after one that worked")
        << QStringList{"1009 USER bot1 0002", join("troll"), join("trolly"), "1003 LEAVE troll 0000", refusal}
        << QByteArray("/ban troll Banned\r\n/ban trolly Banned\r\n/kick trolly Banned\r\n") << 0;
    QTest::newRow("a refusal of somebody else's ban") << QStringList{"1009 USER bot1 0002", refusal, join("troll")}
                                                      << QByteArray("/ban troll Banned\r\n") << 0;
    QTest::newRow("bans again in the next channel")
        << QStringList{"1009 USER bot1 0002", join("troll"), refusal, "1007 CHANNEL \"Elsewhere\"",
                       "1009 USER bot1 0002", join("trolly")}
        << QByteArray("/ban troll Banned\r\n/kick troll Banned\r\n/ban trolly Banned\r\n") << 0;
    QTest::newRow("banadd acts on those present")
        << QStringList{"1009 USER bot1 0002", "1001 USER Troll 0000 [CHAT]", join("carol"),
                       talk("alice", "!banadd CAROL rude")}
        << QByteArray("/ban Troll Banned\r\nAdded CAROL to the ban list.\r\n/ban carol rude\r\n") << 0;
}

void tst_Keeper::operatorStatus()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, wire);
    QFETCH(int, notes);

    KeptChannel k({{"Banlist.txt", "troll*\r\n"}});
    QVERIFY(k.enter(false));
    k.receive(lines);
    QCOMPARE(k.sent(), wire);
    QCOMPARE(k.log().count(notOperator), notes);
}

// Talk waits for the pace; a ban overtakes it, but not what already left,
// and two bans keep their order.
void tst_Keeper::bansGoAheadOfWaitingTalk()
{
    KeptChannel k({{"Banlist.txt", "troll*\r\n"}}, {}, "PaceUnits=2\r\nPaceWindow=400\r\n");
    QVERIFY(k.enter(true));
    for (const char *text : {"!say one", "!say two", "!say three", "!say four"})
        k.receive({talk("alice", text)});
    QCOMPARE(SendQueue::Pending(), 2);
    k.receive({join("troll"), join("trolly")});
    QCOMPARE(k.sent(), QByteArray("one\r\ntwo\r\n/ban troll Banned\r\n/ban trolly Banned\r\nthree\r\nfour\r\n"));
}

void tst_Keeper::savedFilesAreTheOwnersOnly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("Access.txt") << "Access.txt" << "!access carol 10";
    QTest::newRow("Banlist.txt") << "Banlist.txt" << "!banadd troll";
    QTest::newRow("Safelist.txt") << "Safelist.txt" << "!safeadd carol";
    QTest::newRow("Phrases.txt") << "Phrases.txt" << "!phraseadd gold";
}

void tst_Keeper::savedFilesAreTheOwnersOnly()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    KeptChannel k({{file, "# kept\r\n"}});
    QFile::setPermissions(k.f.path(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QVERIFY(k.enter(false));
    k.receive({talk("alice", text)});
    QVERIFY(!k.sent().isEmpty());
    QVERIFY(k.f.readFile(file).startsWith("# kept\r\n"));
    const QFile::Permissions everyone(0x7077); // owner, group and others; "user" repeats one of them
    QCOMPARE(QFile::permissions(k.f.path(file)) & everyone, QFile::ReadOwner | QFile::WriteOwner);
}

// A list that is there but cannot be read is told, kept in use as it was
// and never saved over; the other lists work on.
void tst_Keeper::unreadableListIsKept()
{
    KeptChannel k({{"Safelist.txt", "troll\r\n"}});
    QVERIFY(QDir(k.f.dir.path()).mkdir("Banlist.txt"));
    QVERIFY(k.enter(true));
    QVERIFY(k.log().contains("Could not read Banlist.txt: not a plain file"));
    k.receive({talk("alice", "!banadd carol"), join("carol"), talk("alice", "!ban troll")});
    QCOMPARE(k.sent(), QByteArray("Added carol to the ban list.\r\n/ban carol Banned\r\ntroll is on the safe list.\r\n"));
    QVERIFY(k.log().contains("Could not save Banlist.txt: the file could not be read"));
    QVERIFY(QFileInfo(k.f.path("Banlist.txt")).isDir());
}

QTEST_MAIN(tst_Keeper)
#include "tst_keeper.moc"
