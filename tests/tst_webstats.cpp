// The web page's Statistics tab: the channels and charts it offers, the
// charts as pictures drawn from the bot's database, and no tab without
// statistics.
#include "StatsFixture.h"
#include "WebBot.h"

#include "modules/conversation/Clock.h"
#include "modules/stats/StatsDatabase.h"

#include <QImage>
#include <QTest>
#include <QUrlQuery>

namespace {

// Two channels counted: a busy one and the quiet one the bot enters.
void fillDatabase(const QString &path)
{
    {
        // The handle lives only inside this block, so it is gone before the connection named
        // "fixture" is closed below.
        QSqlDatabase db = OpenStats(path, QStringLiteral("fixture"));
        StatsPlan busy;
        busy.lastDay = Clock::Now().date();
        FillStats(db, busy);
        // The quiet plan copies the busy one, so both end on the same day. It then shrinks days,
        // users and lines, which puts it after the busy channel in the list.
        StatsPlan quiet = busy;
        quiet.channel = QStringLiteral("Clan Home");
        quiet.days = 3;
        quiet.users = 2;
        quiet.linesPerDay = 10;
        FillStats(db, quiet);
    }
    StatsDatabase::Close(QStringLiteral("fixture"));
}

// Builds a chart request such as "/api/stats/lines?channel=...&period=week". The channel is
// percent-encoded before it enters the query, so names with spaces or a CR LF travel as escapes. A
// null period leaves the parameter out entirely, which lets a row test the default period.
QString chartPath(const QString &key, const QString &channel, const QString &period)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(channel)));
    if (!period.isNull())
        query.addQueryItem(QStringLiteral("period"), period);
    return QStringLiteral("/api/stats/") + key + u'?' + query.query(QUrl::FullyEncoded);
}

// Collects each element as a string or, given a key, the string under that key in each element's
// object. Elements without one come out as empty strings, which makes the comparisons fail.
QStringList strings(const QJsonArray &array, const char *key = nullptr)
{
    QStringList all;
    for (const QJsonValue &value : array)
        all << (key ? value.toObject().value(QLatin1String(key)).toString() : value.toString());
    return all;
}

} // namespace

// Each slot gets a fresh WebBot from init, with a filled database and a signed-in client, and
// cleanup drops it.
class tst_WebStats : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { web.reset(); }
    void tabOffersChannelsChartsAndPeriods();
    void chartServedAsPng_data();
    void chartServedAsPng();
    void periodAndChannelChooseTheChart();
    void badChartRequestsRefused_data();
    void badChartRequestsRefused();
    void nothingWithoutSessionOrWithStatsOff();

private:
    std::unique_ptr<WebBot> web;
};

void tst_WebStats::init()
{
    web = std::make_unique<WebBot>();
    QVERIFY2(web->problem.isEmpty(), qPrintable(web->problem));
    // The counts go into Stats.sqlite in the bot's data folder, the file the web page reads from.
    fillDatabase(web->channel.f.path("Stats.sqlite"));
    // Every request below runs in this session unless it uses a separate client.
    QVERIFY(web->client.signIn(web->token()));
}

void tst_WebStats::tabOffersChannelsChartsAndPeriods()
{
    const WebReply reply = web->client.get("/api/stats");
    QCOMPARE(reply.status, 200);
    const QJsonObject figures = reply.json();
    // Without the bot in a channel, the channel with more lines comes first.
    QCOMPARE(strings(figures.value("channels").toArray()), QStringList({"Lobby", "Clan Home"})); // busiest first
    QCOMPARE(strings(figures.value("charts").toArray(), "key"), QStringList({"lines", "hours", "talkers", "users"}));
    QCOMPARE(strings(figures.value("charts").toArray(), "title"),
             QStringList({"Lines per day", "Activity by hour and day of week", "Top 10 talkers", "Most users present"}));
    QCOMPARE(strings(figures.value("periods").toArray(), "name"), QStringList({"7 days", "30 days", "All"}));
    // In a channel, the bot's own comes first, as in the window.
    QVERIFY(web->channel.enter(false));
    QCOMPARE(strings(web->client.get("/api/stats").json().value("channels").toArray()),
             QStringList({"Clan Home", "Lobby"}));
}

void tst_WebStats::chartServedAsPng_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("period");
    // One row per chart key, all on the "week" period, plus an all-time row and a row with no
    // period.
    for (const char *key : {"lines", "hours", "talkers", "users"})
        QTest::newRow(key) << QString(key) << QStringLiteral("week");
    QTest::newRow("lines, all time") << "lines" << "all";
    QTest::newRow("talkers, the window's period when none is given") << "talkers" << QString();
}

void tst_WebStats::chartServedAsPng()
{
    QFETCH(QString, key);
    QFETCH(QString, period);
    const WebReply reply = web->client.get(chartPath(key, "Lobby", period));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.header("Content-Type"), QByteArray("image/png"));
    QCOMPARE(reply.header("Cache-Control"), QByteArray("no-store"));
    const QImage image = QImage::fromData(reply.body, "PNG");
    // Every chart, whatever its key or period, comes back at the same 720 by 400 size.
    QCOMPARE(image.size(), QSize(720, 400));
}

// The same chart differs with what is asked for, so the choice reaches the queries.
void tst_WebStats::periodAndChannelChooseTheChart()
{
    const QByteArray week = web->client.get(chartPath("lines", "Lobby", "week")).body;
    const QByteArray month = web->client.get(chartPath("lines", "Lobby", "month")).body;
    const QByteArray quiet = web->client.get(chartPath("talkers", "Clan Home", "all")).body;
    const QByteArray busy = web->client.get(chartPath("talkers", "Lobby", "all")).body;
    QVERIFY(!week.isEmpty() && !quiet.isEmpty());
    QVERIFY(week != month);
    QVERIFY(quiet != busy);
    QVERIFY(quiet != web->client.get(chartPath("talkers", "Nobody", "all")).body); // the blank came through
    // Asking again gives the same bytes. So the differences above come from the request, not from
    // drawing that varies between calls.
    QCOMPARE(web->client.get(chartPath("lines", "Lobby", "week")).body, week);
}

void tst_WebStats::badChartRequestsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // A bad or missing parameter gets 400, and a path below a chart key gets 404.
    QTest::newRow("unknown chart") << chartPath("pie", "Lobby", "week") << 400;
    QTest::newRow("unknown period") << chartPath("lines", "Lobby", "year") << 400;
    QTest::newRow("no channel") << QStringLiteral("/api/stats/lines?period=week") << 400;
    QTest::newRow("line end in channel") << chartPath("lines", "Lobby\r\nx", "week") << 400;
    QTest::newRow("deeper path") << QStringLiteral("/api/stats/lines/more?channel=Lobby") << 404;
}

void tst_WebStats::badChartRequestsRefused()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QCOMPARE(web->client.get(path).status, status);
}

void tst_WebStats::nothingWithoutSessionOrWithStatsOff()
{
    // Same server, but no sign-in, so both the tab and a chart get 401.
    WebClient stranger(web->client.base());
    QCOMPARE(stranger.get("/api/stats").status, 401);
    const WebReply refused = stranger.get(chartPath("lines", "Lobby", "week"));
    QCOMPARE(refused.status, 401);
    // The refused body must not even begin with the PNG signature.
    QVERIFY(!refused.body.startsWith("\x89PNG"));
    // [Options] Stats=0 hides the tab at once; the database is left alone.
    BotFixture &f = web->channel.f;
    // Stats=0 goes straight under the header, so the header must appear exactly as "[Options]"
    // followed by CR LF. Otherwise nothing is replaced and the 404 checks fail.
    f.writeFile("Config.ini", f.readFile("Config.ini").replace("[Options]\r\n", "[Options]\r\nStats=0\r\n"));
    // 404 rather than 401, because this client is still signed in.
    QCOMPARE(web->client.get("/api/stats").status, 404);
    QCOMPARE(web->client.get(chartPath("lines", "Lobby", "week")).status, 404);
    QVERIFY(QFile::exists(f.path("Stats.sqlite")));
}

QTEST_MAIN(tst_WebStats)
#include "tst_webstats.moc"
