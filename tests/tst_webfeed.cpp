// The web page's live feed and actions: the chat log and user list as they
// change, lines sent as typed, the lists changed as the operator, the limit
// of viewers and the cut of a viewer that falls behind.
#include "WebBot.h"

#include "modules/Battlenet2.h"
#include "modules/modCommands.h"
#include "modules/web/Viewers.h"
#include "modules/web/WebPage.h"
#include "platform/Colors.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {
// True when one of the message's line texts equals text exactly.
bool hasLine(const QJsonObject &message, const QString &text)
{
    return LineTexts(message).contains(text);
}

// The status the server answers a WebSocket handshake for the live feed with.
int LiveHandshake(const WebClient &client, const QByteArray &origin = "http://127.0.0.1:6181")
{
    // A raw socket rather than a LiveViewer lets the caller choose or leave out the Origin header
    // and read the refusal's status line. The function returns -1 if the connection or the first
    // line of the answer takes longer than 5 seconds.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, WebBot::Port);
    if (!socket.waitForConnected(5000))
        return -1;
    // A fixed handshake key; only the status code is read, never the accept value.
    QByteArray request = "GET /live HTTP/1.1\r\nHost: 127.0.0.1:6181\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    // An empty origin sends no Origin header at all, for the "no origin" row.
    if (!origin.isEmpty())
        request += "Origin: " + origin + "\r\n";
    if (!client.cookie.isEmpty())
        request += "Cookie: " + client.cookie + "\r\n";
    socket.write(request + "\r\n");
    if (!QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000))
        return -1;
    // The status code is the second word of the status line; an answer with no second word gives
    // 0.
    return socket.readLine().split(' ').value(1).toInt(); // "HTTP/1.1 503 Service Unavailable"
}

// users.list is an array of entries, each an array whose first element is the name.
bool listHas(const QJsonObject &message, const QString &name)
{
    for (const QJsonValue &entry : message.value("users").toObject().value("list").toArray()) {
        if (entry.toArray().at(0).toString() == name)
            return true;
    }
    return false;
}
} // namespace

class tst_WebFeed : public QObject
{
    Q_OBJECT
private slots:
    void feedFollowsChannel();
    void sendsAsTyped();
    void listChangesAsOperator_data();
    void listChangesAsOperator();
    void timersShownButNotChanged();
    void operatorCommandAnswersItsCaller();
    void twentyFirstViewerRefused();
    void stalledViewerIsCut();
    void signOutEndsFeed();
    void refusedFeeds_data();
    void refusedFeeds();
};

// A viewer's first message is "hello", carrying the scroll-back lines and the current state; after
// that, talk arrives as "lines" messages and joins and leaves as "users" messages.
void tst_WebFeed::feedFollowsChannel()
{
    WebBot web;
    QVERIFY(web.channel.enter(false));
    QVERIFY(web.client.signIn(web.token()));
    LiveViewer viewer(web.client);
    QVERIFY(viewer.waitOpen());
    const QJsonObject hello = viewer.messages.first();
    QCOMPARE(hello.value("t").toString(), "hello");
    // Line texts close each coloured run with a bar and a six-digit hex colour, as the expected
    // strings show.
    QVERIFY2(hasLine(hello, "Joined Channel: Clan Home|#00ff00"), qPrintable(LineTexts(hello).join('\n')));
    QCOMPARE(hello.value("state").toObject().value("channel").toString(), "Clan Home");

    KeptChannel::receive({TalkLine("bob", "hello there")});
    QVERIFY(!viewer.waitFor("lines", [](const QJsonObject &m) { return hasLine(m, "<bob> |#ffff00hello there|#ffffff"); },
                            1000).isEmpty());

    KeptChannel::receive({JoinLine("carol")});
    QVERIFY(!viewer.waitFor("users", [](const QJsonObject &m) { return listHas(m, "carol"); }, 1000).isEmpty());
    // Clearing first matters: the users messages from before the join lack carol too, and would
    // satisfy the next wait at once.
    viewer.messages.clear();
    KeptChannel::receive({"1003 LEAVE carol 0000"});
    QVERIFY(!viewer.waitFor("users", [](const QJsonObject &m) { return !listHas(m, "carol"); }, 1000).isEmpty());

    // A viewer that opens later starts with the scroll-back.
    LiveViewer later(web.client);
    QVERIFY(later.waitOpen());
    // The leave line is already in the scroll-back the later viewer is sent first.
    QVERIFY(hasLine(later.messages.first(), "carol has left the channel.|#00ff00"));
}

void tst_WebFeed::sendsAsTyped()
{
    WebBot web;
    QVERIFY(web.client.signIn(web.token()));
    // Before the bot is connected, a line is refused with 409 and the error text shown here.
    const WebReply offline = web.client.post("/api/send", {{"line", "too soon"}});
    QCOMPARE(offline.status, 409);
    QCOMPARE(offline.json().value("error").toString(), "Not connected; the line was not sent.");

    QVERIFY(web.channel.enter(false));
    // Text in the bot's own input box must not be used or cleared by a line sent from the page.
    web.channel.f.bot->txtSend->setText("half typed");
    LiveViewer viewer(web.client);
    QVERIFY(viewer.waitOpen());
    QCOMPARE(web.client.post("/api/send", {{"line", "hello from the page"}}).status, 202);
    QCOMPARE(web.client.post("/api/send", {{"line", "/w bob psst"}}).status, 202);
    // Both lines reach the gateway in order, each ended by CR LF, and the whisper goes out as
    // typed.
    QVERIFY(web.channel.gateway.waitForReceived("hello from the page\r\n/w bob psst\r\n"));
    // The bot's own line is echoed into the feed as a "lines" message.
    QVERIFY2(!viewer.waitFor("lines", [](const QJsonObject &m) { return hasLine(m, "<bot1>|#00ffff hello from the page|#ffffff"); })
                 .isEmpty(), qPrintable(LineTexts(viewer.messages.last()).join('\n')));
    QCOMPARE(web.channel.f.bot->txtSend->text(), "half typed"); // the operator's own line stays
    // One line at a time: no line end can smuggle a second one in.
    QCOMPARE(web.client.post("/api/send", {{"line", "a\r\n/quit"}}).status, 400);
}

// Each row names the list key, add or remove, the entry as the page shows it, the file it changes,
// and the answer. content is what the file must then contain; when it is empty, the entry's first
// word must be gone from the file.
void tst_WebFeed::listChangesAsOperator_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("answer");
    QTest::newRow("ban added") << "bans" << "add" << "troll* spamming" << "Banlist.txt" << QByteArray("troll* spamming")
                               << "Added troll* to the ban list.";
    QTest::newRow("ban removed by its shown line") << "bans" << "remove" << "old* a reason" << "Banlist.txt" << QByteArray()
                                                   << "Removed old* from the ban list.";
    QTest::newRow("safe added") << "safe" << "add" << "friend" << "Safelist.txt" << QByteArray("friend")
                                << "Added friend to the safe list.";
    QTest::newRow("phrase added") << "phrases" << "add" << "buy gold" << "Phrases.txt" << QByteArray("buy gold")
                                  << "Added phrase: buy gold";
    QTest::newRow("level given") << "access" << "add" << "carol 40" << "Access.txt" << QByteArray("carol 40")
                                 << "carol has access level 40.";
    QTest::newRow("level taken") << "access" << "remove" << "dave 30" << "Access.txt" << QByteArray()
                                 << "dave has no access now.";
    QTest::newRow("user added") << "users" << "add" << "erin" << "Users.txt" << QByteArray("erin")
                                << "Added erin to the database.";
    QTest::newRow("answer added") << "answers" << "add" << "site 0 https://example.org" << "Answers.txt"
                                  << QByteArray("site 0 https://example.org") << "Added !site.";
    QTest::newRow("answer removed by its shown line") << "answers" << "remove" << "rules 0 Be nice." << "Answers.txt"
                                                      << QByteArray() << "Removed !rules.";
    // The page writes a trigger as pattern => reply, and the file stores it as pattern, tab,
    // reply.
    QTest::newRow("trigger added") << "triggers" << "add" << "*where is* => Ask the bot." << "Triggers.txt"
                                   << QByteArray("*where is*\tAsk the bot.") << "Added trigger: *where is*";
    QTest::newRow("trigger with blanks removed by its shown line")
        << "triggers" << "remove" << "*where*download* => https://example.org" << "Triggers.txt" << QByteArray()
        << "Removed trigger: *where*download*";
}

// Through the channel's own commands, as the operator: the file changes, the
// answer comes back to the page and nothing is said in the channel.
void tst_WebFeed::listChangesAsOperator()
{
    QFETCH(QString, list);
    QFETCH(QString, change);
    QFETCH(QString, entry);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, answer);
    // These files give the remove rows an entry to remove.
    WebBot web({{"Banlist.txt", "old* a reason\r\n"},
                {"Access.txt", "dave 30\r\n"},
                {"Answers.txt", "rules 0 Be nice.\r\n"},
                {"Triggers.txt", "*where*download*\thttps://example.org\r\n"}});
    QVERIFY(web.channel.enter(true));
    QVERIFY(web.client.signIn(web.token()));
    LiveViewer viewer(web.client);
    QVERIFY(viewer.waitOpen());
    const WebReply reply = web.client.post("/api/lists/" + list + "/" + change, {{"entry", entry}});
    QCOMPARE(reply.status, 202);
    // The id in the 202 reply matches the later "answer" message on the feed, which carries the
    // answer lines.
    const qint64 id = reply.json().value("id").toInteger();
    const QJsonObject answered = viewer.waitFor("answer", [id](const QJsonObject &m) { return m.value("id").toInteger() == id; });
    QCOMPARE(answered.value("lines").toArray(), QJsonArray({answer}));
    const QByteArray now = web.channel.f.readFile(file);
    // For removes, only the first word of the entry, such as old* or dave, is looked for, since
    // that is what must vanish.
    QVERIFY2(content.isEmpty() ? !now.contains(entry.section(' ', 0, 0).toUtf8()) : now.contains(content), now.constData());
    // Nothing was said in the channel.
    QCOMPARE(web.channel.sent(), QByteArray());
    // The page shows the file as it is now, each entry as it is typed.
    const QJsonArray lists = web.client.get("/api/lists").json().value("lists").toArray();
    bool shown = false;
    for (const QJsonValue &shownList : lists) {
        // shown is true only if this list's entries hold the entry exactly as typed, which must be
        // the case after an add and not after a remove.
        if (shownList.toObject().value("key").toString() == list)
            shown = shownList.toObject().value("entries").toArray().contains(entry);
    }
    QCOMPARE(shown, change == "add");
}

// No channel word adds or removes a timed line, so neither does the page.
void tst_WebFeed::timersShownButNotChanged()
{
    WebBot web({{"Timers.txt", "1800 Read the topic.\r\n"}});
    QVERIFY(web.client.signIn(web.token()));
    QJsonObject timers;
    for (const QJsonValue &list : web.client.get("/api/lists").json().value("lists").toArray()) {
        if (list.toObject().value("key") == "timers")
            timers = list.toObject();
    }
    QCOMPARE(timers.value("file").toString(), "Timers.txt");
    QCOMPARE(timers.value("entries").toArray(), QJsonArray({"1800 Read the topic."}));
    // The timers list is marked read-only; adds and removes get 400, and the file keeps its bytes.
    QCOMPARE(timers.value("readOnly").toBool(), true);
    QCOMPARE(web.client.post("/api/lists/timers/add", {{"entry", "60 Hello."}}).status, 400);
    QCOMPARE(web.client.post("/api/lists/timers/remove", {{"entry", "1800 Read the topic."}}).status, 400);
    QCOMPARE(web.channel.f.readFile("Timers.txt"), QByteArray("1800 Read the topic.\r\n"));
}

void tst_WebFeed::operatorCommandAnswersItsCaller()
{
    KeptChannel channel({{"Access.txt", "mod 70\r\n"}});
    QVERIFY(channel.enter(true));
    QStringList answers;
    // RunOperatorCommand runs a command word with its argument and hands each answer line to the
    // callback instead of the channel.
    modCommands::RunOperatorCommand("banadd", "spam* flood", [&answers](const QString &text) { answers << text; });
    QCOMPARE(answers, QStringList{"Added spam* to the ban list."});
    QVERIFY(channel.f.readFile("Banlist.txt").contains("spam* flood"));
    // The same file acts on the next join, and a channel command answers in the channel as before.
    KeptChannel::receive({JoinLine("spam1"), TalkLine("mod", "!safeadd pal")});
    // The ban entry added above catches spam1's join, and mod's channel command answers in the
    // channel.
    const QByteArray sent = channel.sent();
    QVERIFY2(sent.contains("/ban spam1") && sent.contains("Added pal to the safe list."), sent.constData());
    // A word the table does not know does nothing.
    modCommands::RunOperatorCommand("nosuchword", "x", [&answers](const QString &text) { answers << text; });
    // The unknown word produced no answer, so only the answer from banadd is there.
    QCOMPARE(answers.size(), 1);
}

void tst_WebFeed::twentyFirstViewerRefused()
{
    WebBot web;
    QVERIFY(web.client.signIn(web.token()));
    // Viewers are held by pointer, so pop_back destroys the last one and frees its place.
    std::vector<std::unique_ptr<LiveViewer>> viewers;
    for (int i = 0; i < Viewers::MaxViewers; ++i) {
        QCOMPARE(web.client.get("/api/live").status, 200);
        viewers.push_back(std::make_unique<LiveViewer>(web.client));
        QVERIFY(viewers.back()->waitOpen());
    }
    // When the viewers are full, the state call and the raw handshake both answer 503.
    QCOMPARE(web.client.get("/api/live").status, 503);
    QCOMPARE(LiveHandshake(web.client), 503);
    viewers.pop_back();
    // The freed place is noticed only after a while, so the check retries.
    QTRY_COMPARE(web.client.get("/api/live").status, 200);
}

// A viewer that stops reading is sent no more than its backlog; when it
// catches up it is told how many lines it missed, and every line is either
// delivered or counted.
void tst_WebFeed::stalledViewerIsCut()
{
    WebBot web;
    QVERIFY(web.client.signIn(web.token()));
    LiveViewer viewer(web.client, false);
    QVERIFY(viewer.waitOpen());
    viewer.acknowledgeAll();
    viewer.messages.clear();
    // 20,000 lines of 100 characters plus CR LF, about 2 MB of chat.
    const int lines = 20000;
    const QString text = QString(100, u'x') + "\r\n";
    for (int i = 0; i < lines; ++i) {
        Battlenet2::WriteChat(text, platform::White);
        // A brief pause every 500 lines lets the event loop run, so the server sends batches while
        // lines keep piling up.
        if (i % 500 == 0)
            QTest::qWait(1);
    }
    // Five batch periods give every batch still pending time to go out.
    QTest::qWait(5 * Viewers::BatchMs);
    // Counts the lines, and the compact JSON bytes, of the messages before the first "cut".
    auto lineCount = [&viewer] {
        int delivered = 0;
        qint64 bytes = 0;
        for (const QJsonObject &message : viewer.messages) {
            if (message.value("t") == "cut")
                break;
            delivered += message.value("lines").toArray().size();
            bytes += QJsonDocument(message).toJson(QJsonDocument::Compact).size();
        }
        return std::pair(delivered, bytes);
    };
    const auto [delivered, bytes] = lineCount();
    // What was sent before the cut stays within the backlog limit plus two batches of slack.
    QVERIFY2(bytes <= Viewers::MaxBacklog + Viewers::MaxBatchCharacters * 2, qPrintable(QString::number(bytes)));
    QVERIFY(delivered < lines);
    viewer.acknowledgeAll();
    const QJsonObject cut = viewer.waitFor("cut");
    // Delivered plus dropped must come to exactly the 20,000 lines written, so no line is lost
    // without being counted.
    QCOMPARE(lineCount().first + cut.value("dropped").toInteger(), lines);
    QVERIFY(!viewer.waitFor("users").isEmpty()); // the list again, as it may have changed meanwhile
}

void tst_WebFeed::signOutEndsFeed()
{
    WebBot web;
    QVERIFY(web.client.signIn(web.token()));
    LiveViewer viewer(web.client);
    QVERIFY(viewer.waitOpen());
    QCOMPARE(web.client.post("/api/signout").status, 200);
    // A close code of zero or more means the viewer saw its feed closed.
    QTRY_VERIFY(viewer.closeCode >= 0);
    // The old cookie no longer opens a feed.
    QCOMPARE(LiveHandshake(web.client), 401);
}

// The cookie column only tells whether the sign-in cookie is kept: a row with an empty cookie
// clears it, and any other value leaves it in place. With no session the answer is 401; with a
// session but a foreign or missing Origin it is 403.
void tst_WebFeed::refusedFeeds_data()
{
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<int>("status");
    QTest::newRow("no session") << QByteArray() << QByteArray("http://127.0.0.1:6181") << 401;
    QTest::newRow("another site") << QByteArray("signed in") << QByteArray("http://evil.example") << 403;
    QTest::newRow("no origin") << QByteArray("signed in") << QByteArray() << 403;
}

void tst_WebFeed::refusedFeeds()
{
    QFETCH(QByteArray, cookie);
    QFETCH(QByteArray, origin);
    QFETCH(int, status);
    WebBot web;
    QVERIFY(web.client.signIn(web.token()));
    if (cookie.isEmpty())
        web.client.cookie.clear();
    QCOMPARE(LiveHandshake(web.client, origin), status);
    // A short pause lets the server finish handling the refused connection before the viewers are
    // counted, and none may be.
    QTest::qWait(100);
    QCOMPARE(WebPage::Server()->LiveViewers().Count(), 0);
}

QTEST_MAIN(tst_WebFeed)
#include "tst_webfeed.moc"
