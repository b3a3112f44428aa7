// Channel statistics: what the server's lines count, when the counts reach
// the disk, what survives a crash or a damaged file, the log import, the
// answers in the channel, the report file and the window's charts.
#include "BotFixture.h"
#include "ConfigFile.h"
#include "ScriptedGateway.h"
#include "StatsFixture.h"

#include "forms/StatsReport.h"
#include "forms/frmStats.h"
#include "modules/Battlenet.h"
#include "modules/conversation/Clock.h"
#include "modules/stats/Stats.h"
#include "modules/stats/StatsCommands.h"
#include "modules/stats/StatsDatabase.h"
#include "modules/stats/StatsImport.h"
#include "modules/stats/StatsPictures.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"
#include "platform/System.h"

#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QProcess>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <csignal>

namespace {

// Sunday 2026-03-01, noon local time.
const QDateTime T0(QDate(2026, 3, 1), QTime(12, 0, 0));

// Hands text to Battlenet::ReceiveData as though it had come from the server, so it runs through
// the same parsing and counting path.
void receive(const QString &lines)
{
    Battlenet::ReceiveData(lines);
}

// The NAME line sets the bot's own name and the CHANNEL line enters the channel; counts that
// follow are booked under that channel.
void logOn(const QString &channel = QStringLiteral("Lobby"))
{
    receive(QStringLiteral("2010 NAME bot1\r\n1007 CHANNEL \"%1\"\r\n").arg(channel));
}

// One query's rows, fields joined by blanks.
QStringList rows(const QSqlDatabase &db, const QString &sql)
{
    // Rows come back as strings with their fields joined by single blanks, which lets expected
    // results be written as plain string lists.
    QSqlQuery query(db);
    QStringList all;
    // A failed query yields one entry that holds the SQL, so a comparison shows which statement
    // failed instead of an empty list.
    if (!query.exec(sql))
        return {QStringLiteral("failed: ") + sql};
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        all << fields.join(u' ');
    }
    return all;
}

QStringList users(const QSqlDatabase &db)
{
    // The column order fixes how expected rows read: "Lobby alice 2 4 0 0 0 0" is channel, name as
    // shown, 2 lines, 4 words, then emotes, joins, kicks and bans.
    return rows(db, QStringLiteral("SELECT channel, shown, lines, words, emotes, joins, kicks, bans FROM users"
                                   " ORDER BY channel, name"));
}

QStringList days(const QSqlDatabase &db)
{
    return rows(db, QStringLiteral("SELECT channel, lines, joins, leaves, speakers, most_users FROM days"
                                   " ORDER BY channel, day"));
}

qint64 linesOf(const QSqlDatabase &db, const QString &name)
{
    const QStringList found = rows(db, QStringLiteral("SELECT lines FROM users WHERE name = '%1'").arg(name));
    // A user with no row counts as zero lines.
    return found.isEmpty() ? 0 : found.first().toLongLong();
}

// The child of the crash test: records five batches of ten lines at a held
// clock, says how far it got, and waits to be killed.
int crashChild(const QString &dir)
{
    // Runs in a child process started by killedProcessLosesAtMostTheLastBatch; the program
    // directory is the parent's temporary directory, so the database lands where the parent opens
    // it.
    BotFixture f;
    platform::SetProgramDir(dir);
    qint64 tick = 1000;
    // The tick count only moves when the loop moves it, so the write interval passes exactly at
    // the first line of each batch.
    platform::SetTickCountHandler([&tick] { return tick; });
    logOn();
    for (int batch = 0; batch < 5; ++batch) {
        // Worked counts: the first line of batch 1 writes 1, batch 2 writes 11, and so on up to 41
        // at batch 5; the last nine lines are only held in memory.
        tick += Stats::WriteEveryMs;
        for (int line = 0; line < 10; ++line)
            receive(QStringLiteral("1005 TALK alice 0010 \"line\"\r\n"));
    }
    std::puts("recorded");
    // Flushed at once so the parent sees the word through the pipe despite stdout's buffering.
    std::fflush(stdout);
    // Never returns, so only the parent's SIGKILL ends it and no end-of-program flush can run.
    for (;;)
        QTest::qWait(1000);
}

} // namespace

// Each test builds its own fixture or temporary database; init holds the clock at T0 before every
// test function.
class tst_Stats : public QObject
{
    Q_OBJECT
private slots:
    // The fixture's reset lets the clock run again: tests that need it still set it after.
    void init() { Clock::Set(T0); }
    // Clears the held time after each test, the counterpart of init.
    void cleanup() { Clock::Set(QDateTime()); }

    void counting_data();
    void counting();
    void writesAtMostEveryFiveSeconds();
    void killedProcessLosesAtMostTheLastBatch();
    void damagedDatabaseIsMovedAside_data();
    void damagedDatabaseIsMovedAside();
    void offLeavesNoTrace();
    void importTwiceCountsOnce();
    void answers_data();
    void answers();
    void answersGoThroughTheChat();
    void reportHoldsTheFourCharts();
    void windowShowsTheSeries();
    void picturesForOtherPages();
};

void tst_Stats::counting_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("days");

    // Users listed at entry raise the most-users figure but count as neither joins nor speakers.
    const QString listed = "1001 USER alice 0010 [CHAT]\r\n1001 USER bob 0010 [CHAT]\r\n";
    // The double blank does not make an extra word: 3 words plus 1 gives 4 words over 2 lines,
    // with one speaker.
    QTest::newRow("talk counts lines and words")
        << "1005 TALK alice 0010 \"hello  there you\"\r\n1005 TALK alice 0010 \"x\"\r\n"
        << QStringList{"Lobby alice 2 4 0 0 0 0"} << QStringList{"Lobby 2 0 0 1 0"};
    // An emote goes to its own column rather than lines or words, yet counts as a line and a
    // speaker for the day.
    QTest::newRow("emote counts apart from talk")
        << "1023 EMOTE bob 0010 \"waves at all\"\r\n1005 TALK alice 0010 \"hi\"\r\n"
        << QStringList{"Lobby alice 1 1 0 0 0 0", "Lobby bob 0 0 1 0 0 0"} << QStringList{"Lobby 2 0 0 2 0"};
    // Present users go 2 listed, 3 after carol joins, then 2, then 1, then 2 with dave: the peak
    // is 3, with 2 joins and 2 leaves.
    QTest::newRow("joins and leaves, most users listed")
        << listed + "1002 JOIN carol 0010 [CHAT]\r\n1003 LEAVE bob 0010\r\n1003 LEAVE carol 0010\r\n"
                    "1002 JOIN dave 0010 [CHAT]\r\n"
        << QStringList{"Lobby alice 0 0 0 0 0 0", "Lobby bob 0 0 0 0 0 0", "Lobby carol 0 0 0 1 0 0",
                       "Lobby dave 0 0 0 1 0 0"}
        << QStringList{"Lobby 0 2 2 0 3"};
    // Kicks and bans are matched by the sentence form alone: both kick sentences count, with or
    // without a reason, an unban counts nothing, and "this" is booked a ban.
    QTest::newRow("kicks and bans as the server tells them")
        << "1018 INFO \"bob was kicked out of the channel by alice (spam).\"\r\n"
           "1018 INFO \"carol was banned by alice.\"\r\n1018 INFO \"bob was kicked out of the channel by alice.\"\r\n"
           "1018 INFO \"dave was unbanned by alice.\"\r\n1018 INFO \"this was banned by nobody\"\r\n"
        << QStringList{"Lobby bob 0 0 0 0 2 0", "Lobby carol 0 0 0 0 0 1", "Lobby this 0 0 0 0 0 1"}
        << QStringList{"Lobby 0 0 0 0 0"};
    // After the CHANNEL line, alice's second line and carol's listing are booked under Clan Test,
    // each channel with a day row of its own.
    QTest::newRow("a new channel counts apart")
        << listed + "1005 TALK alice 0010 \"one\"\r\n1007 CHANNEL \"Clan Test\"\r\n1001 USER carol 0010 [CHAT]\r\n"
                    "1005 TALK alice 0010 \"two words\"\r\n"
        << QStringList{"Clan Test alice 1 2 0 0 0 0", "Clan Test carol 0 0 0 0 0 0", "Lobby alice 1 1 0 0 0 0",
                       "Lobby bob 0 0 0 0 0 0"}
        << QStringList{"Clan Test 1 0 0 1 1", "Lobby 1 0 0 1 2"};
    // Neither line creates a user or a day row.
    QTest::newRow("whispers and the bot's own lines count nothing")
        << "1004 WHISPER alice 0010 \"psst\"\r\n1010 WHISPERSENT alice 0010 \"hi\"\r\n" << QStringList{}
        << QStringList{};
}

void tst_Stats::counting()
{
    QFETCH(QString, lines);
    BotFixture f;
    f.writeConfig();
    logOn();
    receive(lines);
    // Held counts reach the disk only when written, so they are forced out before the database is
    // read.
    Stats::Flush();
    const QSqlDatabase db = Stats::Database();
    QTEST(users(db), "users");
    QTEST(days(db), "days");
}

void tst_Stats::writesAtMostEveryFiveSeconds()
{
    BotFixture f;
    f.writeConfig();
    qint64 tick = 1000;
    platform::SetTickCountHandler([&tick] { return tick; });
    logOn();
    const QSqlDatabase db = Stats::Database();
    receive("1005 TALK alice 0010 \"one\"\r\n1005 TALK alice 0010 \"two\"\r\n");
    // One millisecond short of the interval: the third line is still only held, so nothing is on
    // disk yet.
    tick += Stats::WriteEveryMs - 1;
    receive("1005 TALK alice 0010 \"three\"\r\n");
    QCOMPARE(linesOf(db, "alice"), 0);
    tick += 1;
    receive("1005 TALK alice 0010 \"four\"\r\n");
    // Reaching the interval exactly writes everything held, including the line that triggered it.
    QCOMPARE(linesOf(db, "alice"), 4);
    receive("1005 TALK alice 0010 \"five\"\r\n");
    QCOMPARE(linesOf(db, "alice"), 4);
    // Whatever is held is written when the program ends.
    platform::EndProgram();
    // The fixture counts EndProgram calls; exactly one shows the end of the program ran once.
    QCOMPARE(f.endProgramCalls, 1);
    QCOMPARE(linesOf(db, "alice"), 5);
    // The -wal file beside the database and the journal mode together show the database is in
    // write-ahead-log mode.
    QVERIFY(QFile::exists(f.path("Stats.sqlite-wal")));
    QCOMPARE(rows(db, "PRAGMA journal_mode"), QStringList{"wal"});
}

void tst_Stats::killedProcessLosesAtMostTheLastBatch()
{
    QTemporaryDir dir;
    QVERIFY(WriteConfig(dir.path()));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("STATS_CRASH_CHILD", dir.path());
    child.setProcessEnvironment(environment);
    // Starts this same executable with STATS_CRASH_CHILD set, which main turns into a call to
    // crashChild.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Output may arrive in pieces, so it is gathered until "recorded" appears, for up to 30
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("recorded"), 30000);
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QSqlDatabase db = OpenStats(QDir(dir.path()).filePath("Stats.sqlite"), "after crash");
    // Killing the child mid-run left the file consistent.
    QCOMPARE(rows(db, "PRAGMA integrity_check"), QStringList{"ok"});
    // Each batch's first line wrote it: only the last batch's other nine are lost.
    QCOMPARE(linesOf(db, "alice"), 41);
    // The local handle is dropped first, so no copy of the connection is still held when it is
    // closed.
    db = QSqlDatabase();
    StatsDatabase::Close("after crash");
}

void tst_Stats::damagedDatabaseIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a database") << QByteArray("these are not the pages of a database\n").repeated(200);
    QByteArray header("SQLite format 3");
    header.append('\0');
    // Starts with the 16-byte SQLite header, including its NUL, so the file looks like a database
    // until its pages are read.
    QTest::newRow("a header and garbage") << header + QByteArray(8192, '\x5a');
}

void tst_Stats::damagedDatabaseIsMovedAside()
{
    QFETCH(QByteArray, content);
    BotFixture f;
    f.writeConfig();
    // Written before logon, so the damaged file is what the bot finds when it opens its database.
    f.writeFile("Stats.sqlite", content);
    logOn();
    receive("1005 TALK alice 0010 \"still counted\"\r\n");
    Stats::Flush();

    // The name carries the real current date in ISO form, not the held clock.
    const QString aside = "Stats.sqlite.damaged-" + QDate::currentDate().toString(Qt::ISODate);
    // The damaged file is moved aside unchanged, and counting goes on in a fresh database.
    QCOMPARE(f.readFile(aside), content);
    QCOMPARE(linesOf(Stats::Database(), "alice"), 1);
    int told = 0;
    for (const RichTextBox::Segment &segment : f.bot->txtChannel->Segments()) {
        if (segment.text.contains(aside)) {
            ++told;
            QCOMPARE(segment.color, quint32(platform::Red));
        }
    }
    // Exactly one red line in the channel names the moved file.
    QCOMPARE(told, 1);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // The new database grants no read or write to group or others.
    QCOMPARE(QFile::permissions(f.path("Stats.sqlite")) & others, QFile::Permissions());
}

void tst_Stats::offLeavesNoTrace()
{
    BotFixture f;
    f.writeConfigWithOptions("Stats=0\r\n");
    logOn();
    receive("1005 TALK alice 0010 \"hello\"\r\n");
    Stats::Flush();
    // With Stats=0, even a talk line followed by a flush creates no database file.
    QVERIFY(!Stats::Enabled());
    QVERIFY(!QFile::exists(f.path("Stats.sqlite")));
}

void tst_Stats::importTwiceCountsOnce()
{
    BotFixture f;
    QDir(f.dir.path()).mkdir("logs");
    f.writeFile("logs/2026-02-27.txt", "[09:00:00] Logged on as: bot1\n[09:00:01] Joined Channel: Lobby\n"
                                       "[09:00:02] alice has joined the channel.\n[09:05:00] <alice> good morning all\n"
                                       "[09:06:00] <bot1> an answer of the bot\n[09:07:00] <bob waves>\n"
                                       "[09:08:00] <From: carol> a whisper\n[09:09:00] <To: carol> back\n"
                                       "[09:10:00] bob was kicked out of the channel by alice.\n"
                                       "[09:10:00] bob has left the channel.\n"
                                       "[21:30:00] <alice> evening\n[21:31:00] alice has left the channel.\n");
    // The channel carries over into the next day's file.
    f.writeFile("logs/2026-02-28.txt", "[10:00:00] <alice> next day\r\n[10:00:01] no time stamp\n");
    // Not named after a day, so the import skips it: daysRead is 2.
    f.writeFile("logs/notes.txt", "[10:00:00] <alice> not a day's log\n");
    QSqlDatabase db = OpenStats(f.path("Stats.sqlite"), "import");
    const StatsImport::Result first = StatsImport::Import(db, f.path("logs"));
    QCOMPARE(first.daysRead, 2);
    QVERIFY(first.problem.isEmpty());
    // alice has 3 lines and 6 words over both days and one join; bob has only an emote and a kick,
    // while the bot's own lines and whispers count nothing.
    const QStringList expected{"Lobby alice 3 6 0 1 0 0", "Lobby bob 0 0 1 0 1 0"};
    QCOMPARE(users(db), expected);
    // The second day's line is booked under Lobby, carried over from the first day, and the line
    // with no time stamp is skipped.
    QCOMPARE(days(db), (QStringList{"Lobby 3 1 2 2 2", "Lobby 1 0 0 1 1"}));
    QCOMPARE(rows(db, "SELECT hour, lines FROM user_hours ORDER BY hour"), (QStringList{"9 1", "10 1", "21 1"}));

    const StatsImport::Result again = StatsImport::Import(db, f.path("logs"));
    QCOMPARE(again.daysRead, 0);
    // Days already imported are recognised and passed over, so the counts stay as they were.
    QCOMPARE(again.daysPassedOver, 2);
    QCOMPARE(users(db), expected);
    db = QSqlDatabase();
    StatsDatabase::Close("import");
}

void tst_Stats::answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");

    // Counts get thousands separators, and busiest hour 21 becomes the span 21:00-22:00.
    StatsQueries::UserSummary alice{"Alice", 1234, 5678, 3, 12, 0, 0, QDate(2026, 11, 2), 21};
    QTest::newRow("stats") << StatsCommands::StatsText("alice", alice)
                           << "Alice: 1,234 lines, 5,678 words, 12 joins since 2026-11-02; most active 21:00-22:00.";
    alice.busiestHour = 23;
    // Hour 23 wraps to 00:00 at the end of its span.
    QTest::newRow("the last hour of the day") << StatsCommands::StatsText("alice", alice)
                                              << "Alice: 1,234 lines, 5,678 words, 12 joins since 2026-11-02; most active 23:00-00:00.";
    StatsQueries::UserSummary quiet{"bob", 0, 0, 0, 1, 0, 0, QDate(2026, 1, 5), -1};
    // Busiest hour -1 leaves out the most-active part, and one join is written in the singular.
    QTest::newRow("never talked, one join") << StatsCommands::StatsText("bob", quiet)
                                  << "bob: 0 lines, 0 words, 1 join since 2026-01-05.";
    QTest::newRow("unknown") << StatsCommands::StatsText("nobody", std::nullopt) << "No statistics for nobody.";
    const QList<StatsQueries::Count> six{{"alice", 512}, {"bob", 300}, {"carol", 120}, {"dave", 80}, {"erin", 12}};
    QTest::newRow("top") << StatsCommands::TopText(six)
                         << "Top talkers this week: alice 512, bob 300, carol 120, dave 80, erin 12.";
    QTest::newRow("top of two") << StatsCommands::TopText({{"alice", 1500}, {"bob", 3}})
                                << "Top talkers this week: alice 1,500, bob 3.";
    // An empty list gets its own sentence.
    QTest::newRow("nobody") << StatsCommands::TopText({}) << "Nobody has talked this week.";
}

void tst_Stats::answers()
{
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    QCOMPARE(answer, expected);
}

void tst_Stats::answersGoThroughTheChat()
{
    BotFixture f;
    Clock::Set(T0);
    platform::SetTickCountHandler([] { return qint64(1000); });
    ScriptedGateway gateway;
    QVERIFY(gateway.listen());
    f.writeConfigWithOptions("PaceUnits=0\r\n");
    f.writeFile("Users.txt", "alice\r\n");
    f.bot->mnuConnect->trigger();
    QVERIFY(gateway.waitForReceived("/join Lobby\r\n"));
    QString talk;
    // i % 7 is i for 0 to 6, so user0 talks 7 times, user1 6 times, and so on down to user6 once,
    // giving the top five from 7 down to 3.
    for (int i = 0; i < 7; ++i)
        talk += QStringLiteral("1005 TALK user%1 0010 \"words\"\r\n").arg(i % 7).repeated(7 - i);
    gateway.send("2010 NAME bot1\r\n1007 CHANNEL \"Lobby\"\r\n1005 TALK alice 0010 \"hello there\"\r\n" + talk.toUtf8());
    // Waits until the last talk line is shown, so every line has been counted before the flush.
    QTRY_VERIFY(f.bot->txtChannel->Text().contains("<user6> words"));
    Stats::Flush();
    gateway.clearReceived();
    // "!stats" with no name answers for the one who asked, and a name such as "/quit" is only
    // quoted, so the reply starts with text rather than a slash and goes out as chat.
    gateway.send("1005 TALK alice 0010 \"!top\"\r\n1005 TALK alice 0010 \"!stats\"\r\n"
                 "1005 TALK alice 0010 \"!stats /quit\"\r\n");
    QVERIFY(gateway.waitForReceived("No statistics for /quit.\r\n"));
    // The tick count is held at 1000, so the command lines are never written: alice still has the
    // flushed 1 line of 2 words, and T0's date and noon hour appear in her answer.
    QCOMPARE(gateway.received(), QByteArray("Top talkers this week: user0 7, user1 6, user2 5, user3 4, user4 3.\r\n"
                                            "alice: 1 line, 2 words, 0 joins since 2026-03-01; most active 12:00-13:00.\r\n"
                                            "No statistics for /quit.\r\n"));
}

void tst_Stats::reportHoldsTheFourCharts()
{
    QTemporaryDir dir;
    QSqlDatabase db = OpenStats(dir.filePath("Stats.sqlite"), "report");
    StatsPlan plan;
    plan.lastDay = T0.date();
    FillStats(db, plan);
    // The second channel's name holds < and >, which must come out escaped in the HTML.
    plan.channel = "Clan <Test>";
    FillStats(db, plan);
    const QString path = dir.filePath("report.html");
    QCOMPARE(StatsReport::Write(db, path, "Statistics & more"), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains("<title>Statistics &amp; more</title>"));
    QVERIFY(html.contains("<h2>Clan &lt;Test&gt;</h2>"));
    // No image is fetched from a web address.
    QVERIFY(!html.contains("src=\"http"));
    // Each chart is inlined as a base64 PNG whose alt text is its title.
    const QRegularExpression image("<img alt=\"([^\"]+)\" src=\"data:image/png;base64,([^\"]+)\">");
    QStringList titles;
    for (const QRegularExpressionMatch &match : image.globalMatch(html)) {
        const QImage picture = QImage::fromData(QByteArray::fromBase64(match.captured(2).toLatin1()), "PNG");
        QCOMPARE(picture.size(), QSize(720, 400));
        titles << match.captured(1);
    }
    const QStringList four{"Lines per day", "Activity by hour and day of week", "Top 10 talkers", "Most users present"};
    // Four charts per channel, in the same order for both.
    QCOMPARE(titles, four + four);
    QVERIFY(html.contains("<tr><td>user0</td>"));
    db = QSqlDatabase();
    StatsDatabase::Close("report");
}

void tst_Stats::windowShowsTheSeries()
{
    QTemporaryDir dir;
    QSqlDatabase db = OpenStats(dir.filePath("Stats.sqlite"), "window");
    StatsPlan plan;
    // Lobby gets 40 days up to yesterday at 48 lines a day; Quiet gets 3 days.
    plan.lastDay = T0.date().addDays(-1);
    plan.days = 40;
    plan.linesPerDay = 48;
    FillStats(db, plan);
    plan.channel = "Quiet";
    plan.days = 3;
    FillStats(db, plan);

    frmStats window(db, "Quiet");
    // The window opens on the channel it was given.
    QCOMPARE(window.cboChannel->currentText(), QStringLiteral("Quiet"));
    window.cboChannel->setCurrentText("Lobby");
    auto points = [&](int chart) {
        QList<qreal> values;
        for (const QPointF &point : qobject_cast<QXYSeries *>(window.views[chart]->chart()->series().first())->points())
            values << point.y();
        return values;
    };
    // Thirty days to today, which has nothing yet.
    QList<qreal> perDay(29, 48);
    perDay << 0;
    QCOMPARE(points(0), perDay);
    QList<qreal> present = points(3);
    QCOMPARE(present.size(), 30);
    // The most-users series has a point for each day, and the first day had at least one user.
    QVERIFY(present.first() >= 1);

    const QList<QAbstractSeries *> cells = window.views[1]->chart()->series();
    qsizetype cellCount = 0;
    for (QAbstractSeries *series : cells)
        cellCount += qobject_cast<QScatterSeries *>(series)->count();
    // The activity cells, spread over several scatter series, add up to one for each hour of each
    // weekday: 7 × 24 = 168.
    QCOMPARE(cellCount, 7 * 24);

    auto *bars = qobject_cast<QHorizontalBarSeries *>(window.views[2]->chart()->series().first());
    QCOMPARE(bars->barSets().first()->count(), 10);
    // Ten bars, the last at least as large as the first.
    QVERIFY(bars->barSets().first()->at(9) >= bars->barSets().first()->at(0)); // the most on top

    window.cboPeriod->setCurrentIndex(0);
    // Period index 0 shows 7 daily points.
    QCOMPARE(points(0).size(), 7);
    // Two lines every hour of the last six days, none yet today (Sunday).
    const QList<QAbstractSeries *> week = window.views[1]->chart()->series();
    QCOMPARE(qobject_cast<QScatterSeries *>(week.first())->count(), 24);
    // The last series holds 6 × 24 = 144 cells for the six past days.
    QCOMPARE(qobject_cast<QScatterSeries *>(week.last())->count(), 6 * 24);
    for (const QPointF &cell : qobject_cast<QScatterSeries *>(week.first())->points())
        QCOMPARE(cell.y(), 0.0);
    window.cboPeriod->setCurrentIndex(2);
    // Period index 2 shows 41 points: the 40 filled days plus today.
    QCOMPARE(points(0).size(), 41);
    window.show();
    QVERIFY(window.SaveAsPng(dir.filePath("charts.png")));
    // The saved file must load as an image.
    QVERIFY(!QImage(dir.filePath("charts.png")).isNull());
    db = QSqlDatabase();
    StatsDatabase::Close("window");
}

// What a page of the bot's own (the web page) gets from the modules: the
// window's charts, from the bot's database.
void tst_Stats::picturesForOtherPages()
{
    BotFixture f;
    f.writeConfig();
    logOn();
    receive("1005 TALK alice 0010 \"hello\"\r\n");
    Stats::Flush();
    // Each kind renders from the bot's own database, after one talk line, at exactly the size
    // asked for.
    for (StatsPictures::Kind kind : StatsPictures::Kinds) {
        const QByteArray png = StatsPictures::RenderPng(kind, "Lobby", StatsQueries::Period::Week, QSize(320, 200));
        QCOMPARE(QImage::fromData(png, "PNG").size(), QSize(320, 200));
    }
}

int main(int argc, char *argv[])
{
    // QApplication rather than QCoreApplication, since the tests build chart widgets and render
    // pictures.
    QApplication app(argc, argv);
    // The crash test's child runs crashChild instead of the tests and never comes back.
    if (qEnvironmentVariableIsSet("STATS_CRASH_CHILD"))
        return crashChild(qEnvironmentVariable("STATS_CRASH_CHILD"));
    tst_Stats test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stats.moc"
