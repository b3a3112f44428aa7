/*
 * Builds statistics databases by feeding generated joins and talk through the real StatsCounts
 * counter, whose write callback hands its counts to StatsWriter. The fixed seed of 7 makes every
 * fill with the same plan produce identical data.
 */
#include "StatsFixture.h"

#include "modules/stats/StatsCounts.h"
#include "modules/stats/StatsDatabase.h"
#include "modules/stats/StatsWriter.h"

#include <random>

QSqlDatabase OpenStats(const QString &path, const QString &connectionName)
{
    return StatsDatabase::Open(path, connectionName).db;
}

namespace {
QString nameOf(int user)
{
    return QStringLiteral("user%1").arg(user);
}
} // namespace

qint64 FillStats(QSqlDatabase &db, const StatsPlan &plan)
{
    QString problem, code;
    StatsCounts::Counter counter;
    auto write = [&] {
        StatsWriter::Write(db, counter, problem, code);
        counter.Written();
    };
    // The write lambda refers to the counter itself, so the counter is assigned only after the
    // lambda exists. problem and code collect what the writer reports, and nothing here reads
    // them.
    counter = StatsCounts::Counter(write);
    counter.Channel(plan.channel);
    std::mt19937 random(7);
    const QString text = QStringLiteral("a line of five words");
    qint64 lines = 0;
    for (int d = plan.days - 1; d >= 0; --d) {
        const QDate day = plan.lastDay.addDays(-d);
        const qint64 start = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
        db.transaction();
        for (qint64 i = 0; i < plan.linesPerDay; ++i) {
            const qint64 ms = start + i * 86'400'000 / plan.linesPerDay + 1000;
            // Squaring a uniform pick favours the low numbers.
            const double pick = double(random() % 1'000'000) / 1e6;
            // pick lies in [0,1). When skewed, 0.5 becomes 0.25, which with 20 users picks user5
            // instead of user10.
            const int user = int((plan.skewed ? pick * pick : pick) * plan.users);
            if (i % 10 == 0)
                counter.Join(nameOf(user), ms);
            counter.Talk(nameOf(user), text, ms);
            ++lines;
        }
        // The day's remaining counts are written inside that day's transaction, before the commit.
        write();
        db.commit();
    }
    return lines;
}
