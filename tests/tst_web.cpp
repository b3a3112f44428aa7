// The web page's server: signing in, sessions, the lock-out, origins, the
// security headers, the listen rules, HTTPS and the bounds on requests.
#include "WebBot.h"

#include "forms/PageActions.h"
#include "modules/web/Sessions.h"
#include "modules/web/WebConfig.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

using Headers = QList<QPair<QByteArray, QByteArray>>;

namespace {
// The origin the tests send as the page's own; each refused origin row differs from it only in
// site, port or scheme.
const QString Origin = QStringLiteral("http://127.0.0.1:6181");

// Checks the headers that every reply tested here must carry, including error replies: scripts
// only from the server's own origin and never inline, no framing by any page through both CSP and
// X-Frame-Options, and no content-type sniffing.
void checkSecurityHeaders(const WebReply &reply)
{
    const QByteArray policy = reply.header("Content-Security-Policy");
    QVERIFY2(policy.contains("script-src 'self'") && !policy.contains("unsafe-inline"), policy.constData());
    QVERIFY(policy.contains("frame-ancestors 'none'"));
    QCOMPARE(reply.header("X-Frame-Options"), QByteArray("DENY"));
    QCOMPARE(reply.header("X-Content-Type-Options"), QByteArray("nosniff"));
}
} // namespace

class tst_Web : public QObject
{
    Q_OBJECT
private slots:
    void tokenFileOwnerOnlyAndKept();
    void everyApiPathNeedsSession_data();
    void everyApiPathNeedsSession();
    void signInAndOut();
    void lockOutAfterFiveWrongTokens();
    void lockOutAndSessionTimes();
    void crossOriginChangeRefused_data();
    void crossOriginChangeRefused();
    void listenRules_data();
    void listenRules();
    void nonLoopbackWithoutCertificateServesNothing();
    void https();
    void largeBodiesRefused_data();
    void largeBodiesRefused();
};

// The token is 32 lowercase hex digits, and WebToken.txt gives no rights to group or others. The
// token never reaches the log, survives a second Start, and is new for a new data folder.
void tst_Web::tokenFileOwnerOnlyAndKept()
{
    QString first;
    {
        WebBot web;
        QVERIFY2(web.problem.isEmpty(), qPrintable(web.problem));
        first = web.token();
        QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(first).hasMatch(), qPrintable(first));
        // Every group and other right; ANDing the file's rights with this mask must leave nothing.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther
                                          | QFile::ExeGroup | QFile::ExeOther;
        QCOMPARE(QFile::permissions(web.channel.f.path("WebToken.txt")) & others, QFile::Permissions());
        QVERIFY(web.client.signIn(first));
        QVERIFY(!web.channel.log().contains(first)); // the log never shows it
        // A second start keeps the file's token.
        web.problem = WebPage::Start(PageActions::For(*web.channel.f.bot), {});
        QVERIFY(web.problem.isEmpty());
        QCOMPARE(web.token(), first);
    }
    // The first WebBot has been destroyed by now, and this one is given its own data folder.
    WebBot other;
    QVERIFY(other.token() != first); // a new data folder, a new token
}

// GET and POST paths, including ones that do not exist, must all answer 401 without a session, so
// a caller who is not signed in cannot tell real paths from unknown ones.
void tst_Web::everyApiPathNeedsSession_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    for (const char *path : {"/api/state", "/api/lists", "/api/seen?name=alice", "/api/live", "/api/stats",
                             "/api/stats/lines?channel=Lobby&period=week", "/api/nothing/here"})
        QTest::newRow(path) << QByteArray("GET") << QString(path);
    for (const char *path : {"/api/send", "/api/connect", "/api/disconnect", "/api/reconnect", "/api/signout",
                             "/api/lists/bans/add", "/api/lists/users/remove", "/api/signin/again"})
        QTest::newRow(path) << QByteArray("POST") << QString(path);
}

void tst_Web::everyApiPathNeedsSession()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    WebBot web;
    // The body carries both line and entry, so a path that acted without a session would have
    // input to act on. The Origin is the page's own, so the refusal cannot come from the origin
    // check.
    const WebReply reply = web.client.request(method, path, R"({"line":"x","entry":"x"})", {{"Origin", Origin.toLatin1()}});
    QCOMPARE(reply.status, 401);
    checkSecurityHeaders(reply);
    // A well-formed cookie for a session that was never issued is refused as well.
    web.client.cookie = "vantaris_session=00000000000000000000000000000000";
    QCOMPARE(web.client.request(method, path, R"({"line":"x"})", {{"Origin", Origin.toLatin1()}}).status, 401);
    // The POST rows did not write the x entry to the ban list.
    QVERIFY(!web.channel.f.readFile("Banlist.txt").contains("x"));
}

// The page loads its script from /app.js and has no inline script, which fits the policy that
// checkSecurityHeaders requires.
void tst_Web::signInAndOut()
{
    WebBot web;
    const WebReply page = web.client.get("/");
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("/app.js") && !page.body.contains("<script>"));
    checkSecurityHeaders(page);

    const WebReply wrong = web.client.post("/api/signin", {{"token", "0123456789abcdef0123456789abcdef"}});
    QCOMPARE(wrong.status, 403);
    QVERIFY(wrong.header("Set-Cookie").isEmpty());

    const WebReply right = web.client.post("/api/signin", {{"token", web.token()}});
    QCOMPARE(right.status, 200);
    const QByteArray cookie = right.header("Set-Cookie");
    // Max-Age=43200 is 12 hours; the https test sets SessionHours=2 and sees 7200 instead.
    QVERIFY2(cookie.contains("HttpOnly") && cookie.contains("SameSite=Strict") && cookie.contains("Max-Age=43200"),
             cookie.constData());
    QVERIFY(!cookie.contains("Secure")); // plain HTTP on loopback
    // Only the name=value part before the first semicolon is sent back, as a browser would send
    // it.
    web.client.cookie = cookie.split(';').first();
    QCOMPARE(web.client.get("/api/state").status, 200);

    const WebReply out = web.client.post("/api/signout");
    QCOMPARE(out.status, 200);
    QVERIFY(out.header("Set-Cookie").contains("Max-Age=0"));
    // Sign-out ends the session on the server, so the old cookie is refused even though the client
    // still sends it.
    QCOMPARE(web.client.get("/api/state").status, 401); // the old cookie is dead on the server too
}

void tst_Web::lockOutAfterFiveWrongTokens()
{
    WebBot web;
    // MaxWrongTokens refusals in a row, after which even the right token gets 429 instead of 200.
    for (int i = 0; i < Sessions::MaxWrongTokens; ++i)
        QCOMPARE(web.client.post("/api/signin", {{"token", "guess" + QString::number(i)}}).status, 403);
    QCOMPARE(web.client.post("/api/signin", {{"token", web.token()}}).status, 429);
}

// The minute of the lock-out and the lifetime of a session, on a clock the test moves.
void tst_Web::lockOutAndSessionTimes()
{
    // The Sessions object knows the token "right", gives sessions a lifetime of 3,600,000 ms, and
    // reads the time from now, which only the test moves.
    qint64 now = 0;
    Sessions sessions("right", 3600 * 1000, [&now] { return now; });
    const QHostAddress here(QStringLiteral("127.0.0.1"));
    const QHostAddress there(QStringLiteral("192.0.2.7"));
    QString id;
    // The wrong tokens arrive at 0, 20, 40 and 60 s, and the loop leaves the clock at 80 s. The
    // jump to 140 s puts those four more than a minute in the past, so none of the next five is
    // locked out.
    for (int i = 0; i < 4; ++i, now += 20000) // four in a minute and a bit: no lock-out
        QCOMPARE(sessions.TrySignIn(here, "wrong", id), Sessions::SignIn::Refused);
    now += 60000;
    for (int i = 0; i < 5; ++i)
        QCOMPARE(sessions.TrySignIn(here, "wrong", id), Sessions::SignIn::Refused);
    QCOMPARE(sessions.TrySignIn(here, "right", id), Sessions::SignIn::LockedOut);
    // The IPv4-mapped IPv6 form of the same address shares the lock-out.
    QCOMPARE(sessions.TrySignIn(QHostAddress("::ffff:127.0.0.1"), "right", id), Sessions::SignIn::LockedOut);
    // The lock-out belongs to one address; the other address still signs in with the right token.
    QCOMPARE(sessions.TrySignIn(there, "right", id), Sessions::SignIn::Accepted); // others go on
    // At 59,999 ms after the five wrong tokens the address is still locked, and at 60,000 ms it is
    // accepted. The refused attempts made during the lock do not stretch it.
    now += 59999;
    QCOMPARE(sessions.TrySignIn(here, "right", id), Sessions::SignIn::LockedOut);
    now += 1;
    QCOMPARE(sessions.TrySignIn(here, "right", id), Sessions::SignIn::Accepted);
    // The session is valid until 3,599,999 ms after sign-in and invalid at exactly 3,600,000; an
    // empty id is never valid.
    QVERIFY(sessions.IsValid(id));
    now += 3600 * 1000 - 1;
    QVERIFY(sessions.IsValid(id));
    now += 1;
    QVERIFY(!sessions.IsValid(id));
    QVERIFY(!sessions.IsValid(QString()));
}

// Every row sends an Origin other than the page's own; a missing Origin and the literal null count
// as foreign too.
void tst_Web::crossOriginChangeRefused_data()
{
    QTest::addColumn<Headers>("headers");
    QTest::newRow("no Origin") << Headers{};
    QTest::newRow("another site") << Headers{{"Origin", "http://evil.example"}};
    QTest::newRow("another port") << Headers{{"Origin", "http://127.0.0.1:8080"}};
    QTest::newRow("another scheme") << Headers{{"Origin", "https://127.0.0.1:6181"}};
    QTest::newRow("null origin") << Headers{{"Origin", "null"}};
}

void tst_Web::crossOriginChangeRefused()
{
    QFETCH(Headers, headers);
    WebBot web;
    QVERIFY(web.client.signIn(web.token()));
    // Before logon the lists are not read yet, so even a change from the right origin gets 409.
    const QByteArray early = R"({"entry":"early*"})";
    QCOMPARE(web.client.request("POST", "/api/lists/bans/add", early, {{"Origin", Origin.toLatin1()}}).status, 409);
    QVERIFY(web.channel.enter(false)); // the lists are read at logon
    const QByteArray body = R"({"entry":"troll*"})";
    const WebReply reply = web.client.request("POST", "/api/lists/bans/add", body, headers);
    QCOMPARE(reply.status, 403);
    // The foreign origin is refused at sign-in as well, before any token is looked at.
    QCOMPARE(web.client.request("POST", "/api/signin", R"({"token":"x"})", headers).status, 403);
    // A short pause gives a change that was wrongly taken time to reach the file before the file
    // is checked.
    QTest::qWait(50);
    QVERIFY(!web.channel.f.readFile("Banlist.txt").contains("troll"));
    // The same change from the page itself is taken.
    QCOMPARE(web.client.request("POST", "/api/lists/bans/add", body, {{"Origin", Origin.toLatin1()}}).status, 202);
    // 202 only accepts the change; the file is written afterwards, so the check retries until it
    // appears.
    QTRY_VERIFY(web.channel.f.readFile("Banlist.txt").contains("troll*"));
}

// Each row gives the listen setting, a certificate name, whether the page would be served, and a
// piece of text the problem message must contain. An empty listen setting quietly serves nothing;
// any address other than loopback needs a certificate; the port must be given and must not be
// zero; a host name other than localhost is refused; and a certificate needs a key.
void tst_Web::listenRules_data()
{
    QTest::addColumn<QString>("listen");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("serves");
    QTest::addColumn<QString>("problem");
    QTest::newRow("none: no page, no complaint") << "" << "" << false << "";
    QTest::newRow("loopback") << "127.0.0.1:6180" << "" << true << "";
    QTest::newRow("localhost") << "localhost:6180" << "" << true << "";
    QTest::newRow("IPv6 loopback") << "[::1]:6180" << "" << true << "";
    QTest::newRow("public without certificate") << "0.0.0.0:6180" << "" << false << "not a loopback address";
    QTest::newRow("LAN without certificate") << "192.168.1.5:443" << "" << false << "not a loopback address";
    QTest::newRow("public with certificate") << "0.0.0.0:443" << "cert.pem" << true << "";
    QTest::newRow("no port") << "127.0.0.1" << "" << false << "no address and port";
    QTest::newRow("port zero") << "127.0.0.1:0" << "" << false << "no address and port";
    QTest::newRow("a host name") << "example.org:6180" << "" << false << "no address and port";
    QTest::newRow("certificate without key") << "127.0.0.1:6180" << "only" << false << "both Certificate and Key";
}

void tst_Web::listenRules()
{
    QFETCH(QString, listen);
    QFETCH(QString, certificate);
    QFETCH(bool, serves);
    QFETCH(QString, problem);
    WebConfig::Settings settings;
    QString told;
    // A key is passed only when the row names a real certificate; "only" gives a certificate with
    // no key.
    const QString key = certificate == "only" || certificate.isEmpty() ? QString() : "key.pem";
    QCOMPARE(WebConfig::Parse(listen, certificate, key, "", settings, told), serves);
    // When no problem is expected, the message must be empty, not merely free of a given text.
    QVERIFY2(problem.isEmpty() ? told.isEmpty() : told.contains(problem), qPrintable(told));
    if (serves)
        QCOMPARE(settings.sessionHours, WebConfig::DefaultSessionHours);
}

void tst_Web::nonLoopbackWithoutCertificateServesNothing()
{
    // Only a listen setting on every address and no certificate.
    WebBot web({}, "Listen=0.0.0.0:6181\r\n");
    QVERIFY(web.problem.contains("not a loopback address"));
    QVERIFY(web.channel.log().contains(web.problem));
    // The token file is never written when the page is not served.
    QVERIFY(!QFile::exists(web.channel.f.path("WebToken.txt")));
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, WebBot::Port);
    // Nothing accepts connections on the port within a second.
    QVERIFY(!probe.waitForConnected(1000));
}

void tst_Web::https()
{
    QTemporaryDir keys;
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-keyout", keys.filePath("key.pem"), "-out", keys.filePath("cert.pem")});
    QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
    WebBot web({}, QStringLiteral("Listen=127.0.0.1:6181\r\nCertificate=%1\r\nKey=%2\r\nSessionHours=2\r\n")
                       .arg(keys.filePath("cert.pem"), keys.filePath("key.pem")).toUtf8());
    QVERIFY2(web.problem.isEmpty(), qPrintable(web.problem));
    WebClient client("https://127.0.0.1:6181");
    client.ssl = QSslConfiguration::defaultConfiguration();
    client.ssl.setPeerVerifyMode(QSslSocket::VerifyNone); // a certificate of the test's own
    QCOMPARE(client.get("/").status, 200);
    const WebReply signIn = client.post("/api/signin", {{"token", web.token()}});
    QCOMPARE(signIn.status, 200);
    // Over HTTPS the cookie is marked Secure, and SessionHours=2 gives Max-Age=7200.
    QVERIFY(signIn.header("Set-Cookie").contains("; Secure"));
    QVERIFY(signIn.header("Set-Cookie").contains("Max-Age=7200"));
    // Plain HTTP on the same port gets no page.
    WebClient plain("http://127.0.0.1:6181");
    // The request is given 3 seconds and must not end in 200.
    QVERIFY(plain.request("GET", "/", {}, {}, 3000).status != 200);
}

// Just over 64 KiB gets 413, while 10 MiB gets no HTTP status at all, status 0, because the
// connection is dropped without the body being read.
void tst_Web::largeBodiesRefused_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("status");
    QTest::newRow("just over 64 KiB: 413") << 64 * 1024 + 10 << 413;
    QTest::newRow("10 MiB: dropped unread") << 10 * 1024 * 1024 << 0;
}

void tst_Web::largeBodiesRefused()
{
    QFETCH(int, bytes);
    QFETCH(int, status);
    WebBot web;
    QVERIFY(web.channel.enter(false));
    QVERIFY(web.client.signIn(web.token()));
    // The x characters are wrapped in a JSON line field; the 30-second timeout gives the 10 MiB
    // row time to upload.
    const QByteArray body = R"({"line":")" + QByteArray(bytes, 'x') + R"("})";
    const WebReply reply = web.client.request("POST", "/api/send", body, {{"Origin", Origin.toLatin1()}}, 30000);
    QCOMPARE(reply.status, status);
    // No part of the refused line reached the channel.
    QVERIFY(!web.channel.sent().contains("xxxx"));
    // The server goes on answering.
    QCOMPARE(web.client.get("/api/state").status, 200);
}

QTEST_MAIN(tst_Web)
#include "tst_web.moc"
