/*
 * Adds a counter's counts for its touched channels to the database through upserts: each statement
 * inserts a row or, when the key already exists, adds the new counts to the stored ones, or keeps
 * the larger value where the column is a maximum. Write prepares all six statements once in a
 * Statements object, then walks the channels, writing each dirty user's totals, day, week and hour
 * lines, and then the channel's hour and day rows. The first statement that fails stops the walk,
 * and its error is reported to the caller.
 */
#include "modules/stats/StatsWriter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace StatsWriter {

namespace {

// Users are keyed by channel and lower-cased name: shown takes the latest spelling, the counts add
// up, and first_seen and last_seen widen to cover both the stored and the new span.
const QString UserSql = QStringLiteral(
    "INSERT INTO users (channel, name, shown, lines, words, emotes, joins, kicks, bans, first_seen, last_seen)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (channel, name) DO UPDATE SET"
    " shown = excluded.shown, lines = lines + excluded.lines, words = words + excluded.words,"
    " emotes = emotes + excluded.emotes, joins = joins + excluded.joins, kicks = kicks + excluded.kicks,"
    " bans = bans + excluded.bans, first_seen = MIN(first_seen, excluded.first_seen),"
    " last_seen = MAX(last_seen, excluded.last_seen)");
const QString UserDaySql = QStringLiteral(
    "INSERT INTO user_days (channel, day, name, lines) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (channel, day, name) DO UPDATE SET lines = lines + excluded.lines");
const QString UserWeekSql = QStringLiteral(
    "INSERT INTO user_weeks (channel, week, name, lines) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (channel, week, name) DO UPDATE SET lines = lines + excluded.lines");
const QString UserHourSql = QStringLiteral(
    "INSERT INTO user_hours (channel, name, hour, lines) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (channel, name, hour) DO UPDATE SET lines = lines + excluded.lines");
// Lines add up, but speakers keeps the larger of the stored and new values; days treat speakers
// and most_users the same way.
const QString HourSql = QStringLiteral(
    "INSERT INTO hours (channel, hour, lines, speakers) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (channel, hour) DO UPDATE SET lines = lines + excluded.lines,"
    " speakers = MAX(speakers, excluded.speakers)");
const QString DaySql = QStringLiteral(
    "INSERT INTO days (channel, day, lines, joins, leaves, speakers, most_users) VALUES (?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (channel, day) DO UPDATE SET lines = lines + excluded.lines, joins = joins + excluded.joins,"
    " leaves = leaves + excluded.leaves, speakers = MAX(speakers, excluded.speakers),"
    " most_users = MAX(most_users, excluded.most_users)");

// The six prepared queries for one Write; ok is false when any prepare failed, and failed keeps
// the error of the step that failed.
class Statements
{
public:
    explicit Statements(QSqlDatabase &db) : user(db), userDay(db), userWeek(db), userHour(db), hour(db), day(db)
    {
        // && stops at the first failed prepare and leaves the later queries unprepared, which is
        // why firstError scans the queries in this same order.
        ok = user.prepare(UserSql) && userDay.prepare(UserDaySql) && userWeek.prepare(UserWeekSql)
             && userHour.prepare(UserHourSql)
             && hour.prepare(HourSql) && day.prepare(DaySql);
        if (!ok)
            failed = firstError();
    }

    // Binds by position from 0, so values must list the columns in the order of the statement's ?
    // placeholders.
    bool run(QSqlQuery &query, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        if (query.exec())
            return true;
        failed = query.lastError();
        return false;
    }

    QSqlQuery user, userDay, userWeek, userHour, hour, day;
    bool ok = false;
    QSqlError failed;

private:
    QSqlError firstError() const
    {
        for (const QSqlQuery *query : {&user, &userDay, &userWeek, &userHour, &hour, &day}) {
            if (query->lastError().isValid())
                return query->lastError();
        }
        return QSqlError();
    }
};

bool writeUser(Statements &s, const QString &channel, const StatsCounts::Period &period, const StatsCounts::User &u)
{
    // The lower-cased name is the row key, so any case of a name adds to one row, while shown
    // keeps the spelling as it came.
    const QString key = u.shown.toLower();
    if (!s.run(s.user, {channel, key, u.shown, u.lines, u.words, u.emotes, u.joins, u.kicks, u.bans, u.firstMs,
                        u.lastMs}))
        return false;
    // A user with no lines, for instance one who only joined, gets no day, week or hour rows; the
    // users row above is still written.
    if (u.lines == 0)
        return true;
    if (!s.run(s.userDay, {channel, period.day, key, u.lines}) || !s.run(s.userWeek, {channel, period.week, key, u.lines}))
        return false;
    // Only hours with lines get a row: a user who talked only at 9 and at 22 writes two user_hours
    // rows.
    for (int hour = 0; hour < 24; ++hour) {
        if (u.hourLines[hour] > 0 && !s.run(s.userHour, {channel, key, hour, u.hourLines[hour]}))
            return false;
    }
    return true;
}

bool writeChannel(Statements &s, const QString &name, const StatsCounts::Channel &channel,
                  const StatsCounts::Period &period)
{
    for (const QString &user : channel.dirty) {
        if (!writeUser(s, name, period, channel.users.value(user)))
            return false;
    }
    // The day's lines are the sum of the 24 hours, so the days row agrees with the hour rows
    // written in this loop.
    qint64 lines = 0;
    for (int hour = 0; hour < 24; ++hour) {
        lines += channel.hourLines[hour];
        // The key is the period's day, a space and a two-digit hour: day text D and hour 7 give "D
        // 07", and the padding makes the keys sort by hour as text.
        const QString key = QStringLiteral("%1 %2").arg(period.day).arg(hour, 2, 10, QLatin1Char('0'));
        if (channel.hourLines[hour] > 0
            && !s.run(s.hour, {name, key, channel.hourLines[hour], channel.hourSpeakers[hour]}))
            return false;
    }
    // The day row is written even when no line was counted, since joins, leaves and the maxima may
    // still have changed.
    return s.run(s.day, {name, period.day, lines, channel.joins, channel.leaves, channel.daySpeakers,
                         channel.mostUsers});
}

} // namespace

bool Write(QSqlDatabase &db, const StatsCounts::Counter &counter, QString &problem, QString &code)
{
    // When a prepare failed, ok starts false, the loop never runs, and the prepare error is
    // reported.
    Statements statements(db);
    bool ok = statements.ok;
    const auto &channels = counter.Channels();
    for (auto it = channels.cbegin(); ok && it != channels.cend(); ++it) {
        if (it->touched)
            ok = writeChannel(statements, it.key(), *it, counter.CurrentPeriod());
    }
    // problem and code are set only on failure; on success they are left as the caller passed
    // them.
    if (!ok) {
        problem = statements.failed.text();
        code = statements.failed.nativeErrorCode();
    }
    return ok;
}

} // namespace StatsWriter
