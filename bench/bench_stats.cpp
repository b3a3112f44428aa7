// Channel statistics, in figures:
//  - the receive path with recording on against off (goal: on at 90 % or more);
//  - !stats and !top with 1,000,000 lines counted across 10,000 users
//    (goal: under 20 ms each);
//  - the Statistics window opening, drawn, on a year of 10,000 users
//    (goal: under 200 ms);
//  - the import of 1,000,000 log lines (lines per second).
// Usage: bench_stats [receive|commands|window|import]...   (default: all)
#include "BenchSupport.h"
#include "ConfigFile.h"
#include "StatsFixture.h"

#include "forms/frmBot.h"
#include "forms/frmStats.h"
#include <QChart>
#include "modules/Battlenet.h"
#include "modules/stats/Stats.h"
#include "modules/stats/StatsCommands.h"
#include "modules/stats/StatsDatabase.h"
#include "modules/stats/StatsImport.h"
#include "platform/System.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Takes the list by value so that sorting leaves the caller's list alone. For an even count it
// picks the upper of the two middle values: 50 times give index 25. The list must not be empty.
double medianMs(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Talk most of all, users coming and going, emotes and now and then a kick.
QStringList ChannelLines(int count)
{
    // A fixed seed gives the same lines on every call, so the runs with recording on and off read
    // identical traffic.
    std::mt19937 random(1);
    QStringList lines;
    // The loop ends on the list's size, so exactly count lines come out; i itself is not used.
    for (int i = 0; lines.size() < count; ++i) {
        const QString who = QStringLiteral("user%1").arg(random() % 200);
        // Out of 0 to 99: 70 talk lines, 10 joins, 10 leaves, 7 emotes and 3 kick notices, spread
        // over 200 users.
        const unsigned kind = random() % 100;
        if (kind < 70)
            lines << QStringLiteral("1005 TALK %1 0010 \"anyone up for a game tonight? gg that was close\"").arg(who);
        else if (kind < 80)
            lines << QStringLiteral("1002 JOIN %1 0010 [CHAT]").arg(who);
        else if (kind < 90)
            lines << QStringLiteral("1003 LEAVE %1 0010").arg(who);
        else if (kind < 97)
            lines << QStringLiteral("1023 EMOTE %1 0010 \"waves\"").arg(who);
        else
            lines << QStringLiteral("1018 INFO \"%1 was kicked out of the channel by op.\"").arg(who);
    }
    return lines;
}

QStringList Blocks(const QStringList &lines)
{
    QStringList blocks;
    // Forty lines per read, each block ending in a line break so no read leaves a partial line
    // behind; 100,000 lines give 2,500 blocks, and the last one is shorter when the count is not a
    // multiple of 40.
    for (qsizetype at = 0; at < lines.size(); at += 40)
        blocks << lines.mid(at, 40).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return blocks;
}

double ReceiveSeconds(const QStringList &blocks, bool recording, bool eventsBetweenReads)
{
    // A new directory for each run, so every run starts from an empty store and not from what the
    // last run recorded.
    QTemporaryDir dir;
    platform::SetProgramDir(dir.path());
    // Only the run with recording off writes the Stats=0 line; the run with recording on writes no
    // such line.
    WriteConfig(dir.path(), {}, recording ? QByteArray() : QByteArray("Stats=0\r\n"));
    double seconds = 0;
    {
        // The window lives in an inner block so it is destroyed before the store is reset and the
        // program directory is cleared.
        frmBot window;
        window.show();
        Battlenet::ResetReceive();
        // Logon and channel are handled before the clock starts, so setting up is not counted.
        Battlenet::ReceiveData(QStringLiteral("2010 NAME bot1\r\n1007 CHANNEL \"Bench\"\r\n"));
        QCoreApplication::processEvents();
        // Processor time: other programs on the machine skew wall time.
        const double start = bench::ProcessorSeconds();
        for (const QString &block : blocks) {
            Battlenet::ReceiveData(block);
            if (eventsBetweenReads)
                QCoreApplication::processEvents();
        }
        // This last pass is inside the timing, so work queued by the final reads is counted too,
        // above all when events were not run between reads.
        QCoreApplication::processEvents();
        seconds = bench::ProcessorSeconds() - start;
    }
    Stats::Reset();
    platform::SetProgramDir(QString());
    return seconds;
}

void Receive()
{
    const int count = 100000;
    const QStringList blocks = Blocks(ChannelLines(count));
    std::printf("receive path, %d lines, processor time (best of 7 runs each, taken in turn)\n", count);
    for (const bool events : {true, false}) {
        double off = 1e9, on = 1e9;
        // Off and on take turns and the best of seven is kept for each, so a slow spell on the
        // machine weighs on both alike.
        for (int run = 0; run < 7; ++run) {
            off = std::min(off, ReceiveSeconds(blocks, false, events));
            on = std::min(on, ReceiveSeconds(blocks, true, events));
        }
        // The share is 100 * off / on: off 1.0 s and on 1.1 s give 90.9 %, which meets the 90 %
        // goal.
        std::printf("  %-34s off %9.0f lines/s   on %9.0f lines/s   on/off %5.1f %%\n",
                    events ? "events run between reads:" : "events run only at the end:", count / off, count / on,
                    100 * off / on);
    }
}

void Commands(const QString &path)
{
    QSqlDatabase db = OpenStats(path, QStringLiteral("bench commands"));
    StatsPlan plan;
    plan.lastDay = QDate::currentDate();
    plan.users = 10000;
    plan.days = 30;
    // 1,000,000 / 30 + 1 = 33,334 lines a day, so 30 days hold at least a million (1,000,020).
    plan.linesPerDay = 1000000 / plan.days + 1;
    QElapsedTimer fill;
    fill.start();
    const qint64 lines = FillStats(db, plan);
    std::printf("!stats and !top, %lld lines over %d days across %d users (counted in %.1f s, file %.1f MiB)\n",
                static_cast<long long>(lines), plan.days, plan.users, fill.elapsed() / 1000.0,
                QFile(path).size() / 1048576.0);
    QList<double> stats, top;
    for (int run = 0; run < 50; ++run) {
        QElapsedTimer clock;
        clock.start();
        // Stepping by 197 modulo 10,000 asks for 50 different users: User0, User197, User394 and
        // so on.
        const QString name = QStringLiteral("User%1").arg(run * 197 % plan.users);
        // The time covers the query and the formatting of the answer together.
        const QString answer = StatsCommands::StatsText(name, StatsQueries::User(db, plan.channel, name));
        stats << clock.nsecsElapsed() / 1e6;
        clock.restart();
        const QString best = StatsCommands::TopText(StatsQueries::TopTalkersOfWeek(db, plan.channel, plan.lastDay, 5));
        top << clock.nsecsElapsed() / 1e6;
        // Only the first answers are printed, as a check that the figures are real.
        if (run == 0)
            std::printf("  %s\n  %s\n", qPrintable(answer), qPrintable(best));
    }
    std::printf("  !stats NAME  median %6.2f ms  worst %6.2f ms\n", medianMs(stats),
                *std::max_element(stats.begin(), stats.end()));
    std::printf("  !top         median %6.2f ms  worst %6.2f ms\n", medianMs(top), *std::max_element(top.begin(), top.end()));
    // The local handle is dropped first so that this function no longer holds the named connection
    // when it is closed.
    db = QSqlDatabase();
    StatsDatabase::Close(QStringLiteral("bench commands"));
}

void Window(const QString &path)
{
    QSqlDatabase db = OpenStats(path, QStringLiteral("bench window"));
    StatsPlan plan;
    plan.lastDay = QDate::currentDate();
    plan.users = 10000;
    plan.days = 365;
    plan.linesPerDay = 5000;
    const qint64 lines = FillStats(db, plan);
    std::printf("Statistics window, a year (%lld lines) across %d users, file %.1f MiB\n",
                static_cast<long long>(lines), plan.users, QFile(path).size() / 1048576.0);
    QList<double> open, week, all;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer clock;
        clock.start();
        // The window is built inside the timing, so its queries at construction are counted.
        frmStats window(db, plan.channel);
        window.show();
        // Grabbing forces layout and painting on the offscreen platform, so the time includes
        // drawing and not just building.
        window.grab(); // all four charts drawn once
        open << clock.nsecsElapsed() / 1e6;
        clock.restart();
        // Each switch is timed with a grab, so it covers the new queries and the redraw.
        window.cboPeriod->setCurrentIndex(0);
        window.grab();
        week << clock.nsecsElapsed() / 1e6;
        clock.restart();
        window.cboPeriod->setCurrentIndex(2);
        window.grab();
        all << clock.nsecsElapsed() / 1e6;
    }
    for (StatsCharts::Kind kind : StatsCharts::Kinds) {
        QElapsedTimer clock;
        clock.start();
        // Each chart is built alone and deleted at once, to show which of them costs most.
        delete StatsCharts::Make(db, kind, plan.channel, StatsQueries::Period::Month);
        std::printf("  %-34s %6.1f ms to query and build (30 days)\n", qPrintable(StatsCharts::Title(kind)),
                    clock.nsecsElapsed() / 1e6);
    }
    std::printf("  opened and drawn (30 days)  median %6.1f ms  worst %6.1f ms\n", medianMs(open),
                *std::max_element(open.begin(), open.end()));
    std::printf("  switched to 7 days          median %6.1f ms\n", medianMs(week));
    std::printf("  switched to all             median %6.1f ms\n", medianMs(all));
    db = QSqlDatabase();
    StatsDatabase::Close(QStringLiteral("bench window"));
}

// Thirty days of a busy channel in the bot's own log format.
qint64 WriteLogs(const QString &folder, qint64 count)
{
    QDir().mkpath(folder);
    // A different seed from ChannelLines, and 10,000 users rather than 200.
    std::mt19937 random(3);
    const int days = 30;
    qint64 written = 0;
    for (int d = 0; d < days; ++d) {
        // One file a day, named by the day's ISO date, counting on from a fixed first day.
        QFile file(QDir(folder).filePath(QDate(2026, 1, 1).addDays(d).toString(Qt::ISODate) + QStringLiteral(".txt")));
        if (!file.open(QIODevice::WriteOnly))
            return written;
        // Only the first day's file opens with the logon and channel lines; the later files hold
        // channel lines only.
        QByteArray text = d == 0 ? QByteArray("[00:00:00] Logged on as: bot1\n[00:00:00] Joined Channel: Bench\n") : QByteArray();
        // Integer division drops the remainder: 1,000,000 / 30 = 33,333 a day, so 999,990 lines
        // are written.
        const qint64 perDay = count / days;
        for (qint64 i = 0; i < perDay; ++i, ++written) {
            const qint64 second = i * 86399 / perDay;
            const QByteArray time = QStringLiteral("[%1:%2:%3] ").arg(second / 3600, 2, 10, QLatin1Char('0'))
                                        .arg(second / 60 % 60, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0')).toLatin1();
            const QByteArray who = "user" + QByteArray::number(random() % 10000);
            const unsigned kind = random() % 100;
            if (kind < 80)
                text += time + '<' + who + "> anyone up for a game tonight? gg that was close\n";
            else if (kind < 88)
                text += time + who + " has joined the channel.\n";
            else if (kind < 96)
                text += time + who + " has left the channel.\n";
            else
                text += time + '<' + who + " waves>\n";
        }
        file.write(text);
    }
    return written;
}

void Import(const QString &dir)
{
    const QString folder = QDir(dir).filePath(QStringLiteral("logs"));
    const qint64 lines = WriteLogs(folder, 1000000);
    QSqlDatabase db = OpenStats(QDir(dir).filePath(QStringLiteral("import.sqlite")), QStringLiteral("bench import"));
    QElapsedTimer clock;
    clock.start();
    const StatsImport::Result result = StatsImport::Import(db, folder);
    const double seconds = clock.nsecsElapsed() / 1e9;
    clock.restart();
    // A second import of the same folder on the same database; its daysPassedOver count and its
    // time are printed as the cost of a repeat over days already imported.
    const StatsImport::Result again = StatsImport::Import(db, folder);
    std::printf("import of %lld log lines in %d files\n  %.2f s, %.0f lines/s%s\n  again: %d days passed over in %.2f s\n",
                static_cast<long long>(lines), result.daysRead, seconds, double(result.lines) / seconds,
                result.problem.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + result.problem + u')'),
                again.daysPassedOver, clock.nsecsElapsed() / 1e9);
    db = QSqlDatabase();
    StatsDatabase::Close(QStringLiteral("bench import"));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::SetEndProgramHandler([] {});
    // Parts run in the order given; a name given twice runs twice, and unknown names run nothing.
    QStringList asked = app.arguments().mid(1);
    if (asked.isEmpty())
        asked = {QStringLiteral("receive"), QStringLiteral("commands"), QStringLiteral("window"), QStringLiteral("import")};
    // One directory for all parts, and each part uses a file of its own in it.
    QTemporaryDir dir;
    for (const QString &what : asked) {
        if (what == u"receive")
            Receive();
        else if (what == u"commands")
            Commands(dir.filePath(QStringLiteral("commands.sqlite")));
        else if (what == u"window")
            Window(dir.filePath(QStringLiteral("window.sqlite")));
        else if (what == u"import")
            Import(dir.path());
        // Flushed after each part, so results appear as they come even when output goes to a pipe.
        std::fflush(stdout);
    }
    return 0;
}
