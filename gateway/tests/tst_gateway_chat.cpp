/*
 * Tests the chat protocol over real connections to a GatewayHarness. init starts a gateway with
 * the flood rule off and "Dave" as an operator, then logs alice on first and bob second. It then
 * drains alice, so every test starts with both clients' marks past everything sent so far. Tests
 * send lines, call sync on a client to get exactly the lines it received since its mark, and
 * compare them joined by shown so that a mismatch prints every line. Because sync waits behind all
 * earlier output to that client, an empty list from sync proves the client heard nothing.
 */
#include "GatewayHarness.h"

#include <QTest>

// alice logs on first and so operates "Chat" for the time being (she may
// kick, not ban); bob follows, fresh (0010). dave has an operator account.
class TestGatewayChat : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entryLines();
    void logonThenJoinAtOnce_data();
    void logonThenJoinAtOnce();
    void talkSeenByOthersOnly();
    void leaveSeenByOthers_data();
    void leaveSeenByOthers();
    void emoteToEveryone_data();
    void emoteToEveryone();
    void whisper_data();
    void whisper();
    void whisperToUnknownUser();
    void textPassedAsSent_data();
    void textPassedAsSent();
    void channelNameInEitherEncoding();
    void whois_data();
    void whois();
    void operatorKicks();
    void operatorBans();
    void temporaryOperatorMayNotBan_data();
    void temporaryOperatorMayNotBan();
    void nonOperatorRefused_data();
    void nonOperatorRefused();
    void joinIgnoresCase();
    void theVoidListsNobody();
    void rejoin();
    void announceByAdmin();
    void refusedCommands_data();
    void refusedCommands();
    void emptyLineIgnored();

private:
    std::unique_ptr<GatewayHarness> m_gateway;
    std::unique_ptr<TestClient> m_alice;
    std::unique_ptr<TestClient> m_bob;
};

void TestGatewayChat::init()
{
    GatewayConfig config;
    config.floodRule = false;
    // The operator list spells the account "Dave" while it logs on as "dave"; operatorBans still
    // sees its operator flags, so the match ignores case.
    config.operators = QStringList{QStringLiteral("Dave")};
    m_gateway = std::make_unique<GatewayHarness>(config);
    QVERIFY(m_gateway->isListening());
    m_alice = m_gateway->logOn("alice");
    m_bob = m_gateway->logOn("bob");
    // logOn already read alice's lines up to her own entry, so bob's arrival is all that is left.
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1002 JOIN bob 0010 [CHAT]"}));
}

void TestGatewayChat::cleanup()
{
    // Clients are dropped before the gateway, so their connections close while the server still
    // exists; init builds a new gateway for each test.
    m_alice.reset();
    m_bob.reset();
    m_gateway.reset();
}

void TestGatewayChat::entryLines()
{
    auto carol = m_gateway->connectClient();
    // Logs carol on by hand in one write: the leading bytes, the name, then the password (the name
    // reversed), each line ended by CR LF.
    carol->sendRaw("\x03\x04" "carol\r\nlorac\r\n");
    QVERIFY(carol->waitForLine("1001 USER bob 0010 [CHAT]"));
    const QByteArrayList lines = carol->lines();
    const QByteArrayList expected{"2010 NAME carol", "1007 CHANNEL \"Chat\"", "1001 USER carol 0010 [CHAT]",
                                  "1001 USER alice 0002 [CHAT]", "1001 USER bob 0010 [CHAT]"};
    // Only the tail is compared, so lines before carol's NAME line don't matter; carol's own USER
    // line comes first, then alice and bob in the order they arrived.
    QCOMPARE(lines.mid(lines.size() - expected.size()), expected);
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1002 JOIN carol 0010 [CHAT]"}));

    // The first into an empty channel is told it operates it, before its user line.
    m_bob->sendLine("/join Lobby");
    // bob had not read carol's join yet, so it comes first; entering the empty Lobby, he gets the
    // 1009 line carrying the same 0002 that alice shows as operator of Chat, and then his own USER
    // line.
    QCOMPARE(shown(m_bob->sync()), shown({"1002 JOIN carol 0010 [CHAT]", "1007 CHANNEL \"Lobby\"",
                                          "1009 USER bob 0002", "1001 USER bob 0002 [CHAT]"}));
}

// A client that sends its logon and a /join together, as the bot does, first
// enters the default channel and hears who is there, and only then moves.
void TestGatewayChat::logonThenJoinAtOnce_data()
{
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArrayList>("homeLines");
    QTest::newRow("new channel") << QByteArray("Clan Home")
                                 << QByteArrayList{"1009 USER carol 0002", "1001 USER carol 0002 [CHAT]"};
    QTest::newRow("channel with a user") << QByteArray("Back Room")
                                         << QByteArrayList{"1001 USER carol 0000 [CHAT]", "1001 USER bob 0002 [CHAT]"};
}

void TestGatewayChat::logonThenJoinAtOnce()
{
    QFETCH(QByteArray, home);
    QFETCH(QByteArrayList, homeLines);
    m_bob->sendLine("/join Back Room");
    // Moves bob to Back Room first, so the second row finds him there as its operator; the lines
    // he receives are thrown away.
    m_bob->sync();
    auto carol = m_gateway->connectClient();
    // logOn fills name, as bob#2 in operatorBans shows; carol is logged on by hand, so her name is
    // set here.
    carol->name = QStringLiteral("carol");
    // The /join goes out in the same write as the logon, before the server has answered anything.
    carol->sendRaw("\x03\x04" "carol\r\nlorac\r\n/join " + home + "\r\n");
    QByteArrayList lines = carol->sync();
    // Drops whatever came before the NAME line; carol's Chat listing holds only herself and alice
    // because bob has left.
    lines = lines.mid(lines.indexOf("2010 NAME carol"));
    const QByteArrayList expected = QByteArrayList{"2010 NAME carol", "1007 CHANNEL \"Chat\"", "1001 USER carol 0010 [CHAT]",
                                                   "1001 USER alice 0002 [CHAT]", "1007 CHANNEL \"" + home + "\""}
                                    + homeLines;
    QCOMPARE(shown(lines), shown(expected));
    // alice sees carol join Chat and then leave it, which shows carol really entered the default
    // channel before moving.
    QCOMPARE(shown(m_alice->sync()), shown({"1003 LEAVE bob 0010", "1002 JOIN carol 0010 [CHAT]", "1003 LEAVE carol 0010"}));
}

void TestGatewayChat::talkSeenByOthersOnly()
{
    // Quotes, a backslash and a "/w" inside the text go out unescaped inside the quoted field.
    const QByteArray text = "hello \"there\" gr\xc3\xbc\xc3\x9f" " \\ /w";
    m_bob->sendLine(text);
    // The speaker gets no copy of its own talk.
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList()));
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1005 TALK bob 0010 \"" + text + "\""}));
}

void TestGatewayChat::leaveSeenByOthers_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("quit") << QByteArray("/quit");
    QTest::newRow("QUIT") << QByteArray("/QUIT");
    QTest::newRow("join elsewhere") << QByteArray("/join Elsewhere");
    QTest::newRow("connection dropped") << QByteArray();
}

void TestGatewayChat::leaveSeenByOthers()
{
    QFETCH(QByteArray, how);
    // An empty row drops the connection by destroying the client, without sending /quit.
    if (how.isEmpty())
        m_bob.reset();
    else
        m_bob->sendLine(how);
    QVERIFY(m_alice->waitForLine("1003 LEAVE bob 0010"));
    // A /join keeps the connection, while /quit in either case is closed from the server side; a
    // dropped client is null and is not waited on.
    if (how.startsWith("/join"))
        QVERIFY(m_bob->isConnected());
    else if (m_bob)
        QVERIFY(m_bob->waitForClosed());
    // waitForLine does not move the mark, so sync returns the LEAVE line again; getting exactly
    // one shows bob's leaving was announced once.
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1003 LEAVE bob 0010"}));
}

void TestGatewayChat::emoteToEveryone_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("/me") << QByteArray("/me waves \"hi\"");
    QTest::newRow("/emote") << QByteArray("/emote waves \"hi\"");
    QTest::newRow("/EMOTE") << QByteArray("/EMOTE waves \"hi\"");
}

void TestGatewayChat::emoteToEveryone()
{
    QFETCH(QByteArray, line);
    m_bob->sendLine(line);
    // The inner quotes stay as sent, and unlike talk, the emote also comes back to its sender.
    const QByteArrayList expected{"1023 EMOTE bob 0010 \"waves \"hi\"\""};
    QCOMPARE(shown(m_bob->sync()), shown(expected));
    QCOMPARE(shown(m_alice->sync()), shown(expected));
}

void TestGatewayChat::whisper_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("/w") << QByteArray("/w") << QByteArray("bob");
    QTest::newRow("/m") << QByteArray("/m") << QByteArray("bob");
    QTest::newRow("/msg") << QByteArray("/msg") << QByteArray("bob");
    QTest::newRow("/whisper, name in other case") << QByteArray("/whisper") << QByteArray("BOB");
}

void TestGatewayChat::whisper()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, target);
    auto carol = m_gateway->logOn("carol");
    m_bob->sendLine("/join Elsewhere"); // whispers reach across channels
    QVERIFY(m_bob->waitForLine("1007 CHANNEL \"Elsewhere\""));
    // Syncing all three clients leaves only the whisper's own lines to compare.
    m_bob->sync();
    m_alice->sync();
    carol->sync();

    m_alice->sendLine(command + " " + target + " meet me in \"Lobby\"");
    // The sender gets a 1010 line naming the target as stored ("bob" even when typed "BOB"), with
    // bob's flags as operator of the channel he just opened; the target gets a 1004 line naming
    // the sender.
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1010 WHISPER bob 0002 \"meet me in \"Lobby\"\""}));
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList{"1004 WHISPER alice 0002 \"meet me in \"Lobby\"\""}));
    // carol, who is in neither conversation, hears nothing.
    QCOMPARE(shown(carol->sync()), shown(QByteArrayList()));
}

void TestGatewayChat::whisperToUnknownUser()
{
    m_alice->sendLine("/w nobody hello");
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1019 ERROR \"That user is not logged on.\""}));
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList()));
}

// What users type reaches the others as the very bytes they sent, whether in
// Windows-1252, as older clients write it, or in UTF-8.
void TestGatewayChat::textPassedAsSent_data()
{
    QTest::addColumn<bool>("byAlice");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("otherGets");
    // One text per encoding; each gives four rows: three sent by bob to alice, and a kick reason
    // sent by alice to bob.
    const std::pair<const char *, QByteArray> texts[] = {
        {"Windows-1252", "caf\xe9 cr\xe8me \x93quoted\x94 \x80"},
        {"UTF-8", "\xc3\xbc" "ber \xe2\x9c\x93"},
    };
    for (const auto &[encoding, text] : texts) {
        QTest::addRow("talk, %s", encoding) << false << text << "1005 TALK bob 0010 \"" + text + '"';
        QTest::addRow("whisper, %s", encoding) << false << "/w alice " + text << "1004 WHISPER bob 0010 \"" + text + '"';
        QTest::addRow("emote, %s", encoding) << false << "/me " + text << "1023 EMOTE bob 0010 \"" + text + '"';
        // Only alice may kick, as operator of Chat, so this row is sent by her.
        QTest::addRow("kick reason, %s", encoding)
            << true << "/kick bob " + text << "1018 INFO \"bob was kicked out of the channel by alice (" + text + ").\"";
    }
}

void TestGatewayChat::textPassedAsSent()
{
    QFETCH(bool, byAlice);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, otherGets);
    TestClient &from = byAlice ? *m_alice : *m_bob;
    TestClient &to = byAlice ? *m_bob : *m_alice;
    from.sendLine(line);
    // waitForLine is used because the receiver may get more lines than the one checked, such as
    // the channel change after a kick; on failure everything received is printed.
    QVERIFY2(to.waitForLine(otherGets), shown(to.lines()).constData());
}

// A channel named in Windows-1252 is the one its UTF-8 spelling names, and
// is always told in UTF-8.
void TestGatewayChat::channelNameInEitherEncoding()
{
    m_bob->sendLine("/join Caf\xe9");
    // The reply gives the name in UTF-8, even though bob sent a single Windows-1252 byte for that
    // letter.
    QCOMPARE(shown(m_bob->sync()), shown({"1007 CHANNEL \"Caf\xc3\xa9\"", "1009 USER bob 0002", "1001 USER bob 0002 [CHAT]"}));
    m_alice->sync();
    // alice types lower case in UTF-8 and lands in bob's channel, shown in his spelling, with bob
    // as its operator.
    m_alice->sendLine("/join caf\xc3\xa9");
    QCOMPARE(shown(m_alice->sync()), shown({"1007 CHANNEL \"Caf\xc3\xa9\"", "1001 USER alice 0000 [CHAT]",
                                            "1001 USER bob 0002 [CHAT]"}));
}

void TestGatewayChat::whois_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    // The answer names the channel bob moves to at the start of whois, not the one init put him
    // in.
    QTest::newRow("in another channel") << QByteArray("/whois bob") << QByteArray("1018 INFO \"bob is using Chat in channel Elsewhere.\"");
    // The command word and the user name both ignore case, and the answer uses the stored name.
    QTest::newRow("other case") << QByteArray("/WHOIS Bob") << QByteArray("1018 INFO \"bob is using Chat in channel Elsewhere.\"");
    QTest::newRow("unknown") << QByteArray("/whois nobody") << QByteArray("1019 ERROR \"Unknown user.\"");
}

void TestGatewayChat::whois()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    m_bob->sendLine("/join Elsewhere");
    QVERIFY(m_bob->waitForLine("1007 CHANNEL \"Elsewhere\""));
    // Clears alice's mark, so the answer is looked for only among lines that arrive after the
    // whois is sent.
    m_alice->sync();
    m_alice->sendLine(line);
    QVERIFY(m_alice->waitForLine(answer));
}

void TestGatewayChat::operatorKicks()
{
    // The target is named in another case, and the reason is everything after the name.
    m_alice->sendLine("/kick BOB spamming");
    const QByteArray info = "1018 INFO \"bob was kicked out of the channel by alice (spamming).\"";
    // A kicked user is told why and moved to The Void; the operator sees the same notice and then
    // the LEAVE.
    QCOMPARE(shown(m_bob->sync()), shown((QByteArrayList{info, "1007 CHANNEL \"The Void\""})));
    QCOMPARE(shown(m_alice->sync()), shown((QByteArrayList{info, "1003 LEAVE bob 0010"})));

    // A kick is no ban.
    m_bob->sendLine("/join chat");
    // bob's new listing shows alice, so he is back in Chat.
    QVERIFY(m_bob->waitForLine("1001 USER alice 0002 [CHAT]"));
}

void TestGatewayChat::operatorBans()
{
    auto dave = m_gateway->logOn("dave");
    // dave is listed with 0008 rather than the 0010 of a fresh user: his operator account's flags.
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1002 JOIN dave 0008 [CHAT]"}));
    m_bob->sync();
    dave->sendLine("/ban bob");
    const QByteArray info = "1018 INFO \"bob was banned by dave.\"";
    // dave's answer first: then the ban has been handled before bob asks.
    QCOMPARE(shown(dave->sync()), shown((QByteArrayList{info, "1003 LEAVE bob 0010"})));
    // bob gets the same notice and is then moved to The Void.
    QCOMPARE(shown(m_bob->sync()), shown((QByteArrayList{info, "1007 CHANNEL \"The Void\""})));

    const QByteArray restricted = "1019 ERROR \"That channel is restricted.\"";
    // Channel names ignore case, so the ban on Chat also refuses "CHAT".
    m_bob->sendLine("/join CHAT");
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList{restricted}));
    // The ban holds against the account, not only the one connection.
    auto bob2 = m_gateway->logOn("bob");
    // A second logon of an account that is already logged on gets the "#2" suffix.
    QCOMPARE(bob2->name, QStringLiteral("bob#2"));
    // bob#2 never appears in Chat: the account's ban puts him in The Void instead.
    QCOMPARE(shown(dave->sync()), shown(QByteArrayList()));
    dave->sendLine("/whois bob#2");
    QVERIFY(dave->waitForLine("1018 INFO \"bob#2 is using Chat in channel The Void.\""));
    // Drops the whois answer, so the next sync shows only the unban notice.
    dave->mark();

    dave->sendLine("/unban bob");
    QCOMPARE(shown(dave->sync()), shown(QByteArrayList{"1018 INFO \"bob was unbanned by dave.\""}));
    m_bob->sendLine("/join Chat");
    QVERIFY(m_bob->waitForLine("1007 CHANNEL \"Chat\""));
    // An operator account is shown with its flags in every channel it enters.
    dave->sendLine("/join Elsewhere");
    QVERIFY(dave->waitForLine("1001 USER dave 0008 [CHAT]"));
}

void TestGatewayChat::temporaryOperatorMayNotBan_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("ban") << QByteArray("/ban bob bye");
    QTest::newRow("unban") << QByteArray("/unban carol");
}

// As on real servers, word for word; her kick still works (operatorKicks).
void TestGatewayChat::temporaryOperatorMayNotBan()
{
    QFETCH(QByteArray, line);
    m_alice->sendLine(line);
    QCOMPARE(shown(m_alice->sync()),
             shown(QByteArrayList{"1019 ERROR \"You must be at least a Channel Operator to use this command.\""}));
    // bob hears nothing about the refused command.
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList()));
}

void TestGatewayChat::nonOperatorRefused_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("kick") << QByteArray("/kick alice");
    QTest::newRow("ban") << QByteArray("/ban alice bye");
    QTest::newRow("unban") << QByteArray("/unban carol");
}

void TestGatewayChat::nonOperatorRefused()
{
    QFETCH(QByteArray, line);
    m_bob->sendLine(line);
    // bob, second into Chat, operates nothing, so each operator command gets the same refusal.
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList{"1019 ERROR \"You are not a channel operator.\""}));
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList()));
}

void TestGatewayChat::joinIgnoresCase()
{
    m_alice->sendLine("/join Lobby");
    // Waiting for alice's 1009 line makes sure she has created Lobby and operates it before bob
    // joins.
    QVERIFY(m_alice->waitForLine("1009 USER alice 0002"));
    m_alice->sync();
    m_bob->sendLine("/join LOBBY");
    // bob first reads alice leaving Chat; in Lobby he is listed with 0000, ahead of alice, who
    // keeps 0002.
    QCOMPARE(shown(m_bob->sync()), shown({"1003 LEAVE alice 0002", "1007 CHANNEL \"Lobby\"",
                                          "1001 USER bob 0000 [CHAT]", "1001 USER alice 0002 [CHAT]"}));
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1002 JOIN bob 0000 [CHAT]"}));
    // Joining the channel one is in changes nothing.
    m_bob->sendLine("/join lobby");
    // Nothing at all comes back, not even a channel line, when the name matches the current
    // channel in any case.
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList()));
}

void TestGatewayChat::theVoidListsNobody()
{
    m_alice->sendLine("/join the void");
    // The Void is found by name in any case and lists no users, not even the one who entered.
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1007 CHANNEL \"The Void\""}));
    m_bob->sendLine("/join The Void");
    // bob still hears alice leave Chat, then enters The Void with no listing of her.
    QCOMPARE(shown(m_bob->sync()), shown({"1003 LEAVE alice 0002", "1007 CHANNEL \"The Void\""}));
    m_bob->sendLine("anyone here?");
    m_bob->sendLine("/me looks around");
    // Talk in The Void produces nothing; an emote comes back only to its sender, with flags 0000.
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList{"1023 EMOTE bob 0000 \"looks around\""}));
    m_bob->sendLine("/join Chat");
    QVERIFY(m_bob->waitForLine("1007 CHANNEL \"Chat\""));
    m_bob->sync();
    // alice heard neither bob's arrival, nor his talk and emote, nor his departure.
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList()));
    // Nobody operates the Void.
    m_alice->sendLine("/kick bob");
    // alice entered The Void before bob, yet she is not its operator.
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1019 ERROR \"You are not a channel operator.\""}));
}

void TestGatewayChat::rejoin()
{
    m_bob->sendLine("/rejoin");
    // /rejoin leaves and re-enters the current channel; bob is now listed with 0000, while alice
    // keeps 0002.
    QCOMPARE(shown(m_bob->sync()), shown({"1007 CHANNEL \"Chat\"", "1001 USER bob 0000 [CHAT]",
                                          "1001 USER alice 0002 [CHAT]"}));
    QCOMPARE(shown(m_alice->sync()), shown((QByteArrayList{"1003 LEAVE bob 0010", "1002 JOIN bob 0000 [CHAT]"})));
}

void TestGatewayChat::announceByAdmin()
{
    m_bob->sendLine("/join The Void");
    QVERIFY(m_bob->waitForLine("1007 CHANNEL \"The Void\""));
    m_bob->sync();
    auto root = m_gateway->logOn("root");
    // alice sees bob's earlier departure, then root's arrival with root's flags 0001.
    QCOMPARE(shown(m_alice->sync()), shown({"1003 LEAVE bob 0010", "1002 JOIN root 0001 [CHAT]"}));

    m_alice->sendLine("/announce not mine to say");
    // For a non-administrator, /announce is answered as an unknown command.
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList{"1019 ERROR \"That is not a valid command. Type /help for more info.\""}));
    root->sendLine("/announce Restart at \"noon\"");
    const QByteArrayList expected{"1006 BROADCAST \"Restart at \"noon\"\""};
    QCOMPARE(shown(root->sync()), shown(expected));
    QCOMPARE(shown(m_alice->sync()), shown(expected));
    // The broadcast reaches the sender and every channel, The Void included.
    QCOMPARE(shown(m_bob->sync()), shown(expected));
}

void TestGatewayChat::refusedCommands_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray notValid = "1019 ERROR \"That is not a valid command. Type /help for more info.\"";
    QTest::newRow("unknown word") << QByteArray("/dance") << notValid;
    QTest::newRow("slash alone") << QByteArray("/") << notValid;
    // Command words must match whole; starting with a known word is not enough.
    QTest::newRow("word with a known prefix") << QByteArray("/joinx Lobby") << notValid;
    QTest::newRow("whisper without text") << QByteArray("/w alice") << QByteArray("1019 ERROR \"Usage: /whisper <name> <text>\"");
    // A /join followed only by blanks is a usage error, not an empty channel name.
    QTest::newRow("join without channel") << QByteArray("/join  ") << QByteArray("1019 ERROR \"Usage: /join <channel>\"");
}

void TestGatewayChat::refusedCommands()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    m_bob->sendLine(line);
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList{answer}));
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList()));
}

void TestGatewayChat::emptyLineIgnored()
{
    // A CR LF, a lone LF and a lone CR yield no line and no answer.
    m_bob->sendRaw("\r\n\n\r");
    QCOMPARE(shown(m_bob->sync()), shown(QByteArrayList()));
    QCOMPARE(shown(m_alice->sync()), shown(QByteArrayList()));
}

QTEST_GUILESS_MAIN(TestGatewayChat)
#include "tst_gateway_chat.moc"
