/*
 * Read-only queries over the statistics tables for commands and charts: one user's totals, top
 * talkers over a period or week, lines and users per day, lines by weekday and hour, and the list
 * of channels. Each query is prepared, bound by position and run forward-only through run(). A
 * failing query yields no rows, so callers see empty lists or nullopt. Days and hours are compared
 * as ISO text.
 */
#include "modules/stats/StatsQueries.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

namespace StatsQueries {

namespace {

// Days are kept as "YYYY-MM-DD", which sorts as dates do; "" is before all.
QString dayKey(const QDate &day)
{
    // FirstDay gives an invalid date for Period::All, and "day >= ''" then matches every row.
    return day.isValid() ? day.toString(Qt::ISODate) : QString(QLatin1String(""));
}

// The values bind to the '?' marks in order, so the list must follow the SQL's order.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    query.exec();
    return query;
}

QList<DayCount> perDay(const QSqlDatabase &db, const QString &column, const QString &channel, const QDate &since)
{
    // column is spliced in as text; the only callers pass the fixed names lines and most_users.
    QSqlQuery query = run(db, QStringLiteral("SELECT day, %1 FROM days WHERE channel = ? AND day >= ? ORDER BY day").arg(column),
                          {channel, dayKey(since)});
    QList<DayCount> days;
    while (query.next())
        days.append({QDate::fromString(query.value(0).toString(), Qt::ISODate), query.value(1).toLongLong()});
    return days;
}

int busiestHour(const QSqlDatabase &db, const QString &channel, const QString &key)
{
    // Ties go to the earliest hour. A user with no hour rows gives -1.
    QSqlQuery query = run(db, QStringLiteral("SELECT hour FROM user_hours WHERE channel = ? AND name = ?"
                                             " ORDER BY lines DESC, hour LIMIT 1"),
                          {channel, key});
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

QDate FirstDay(Period period, const QDate &today)
{
    switch (period) {
    // Both ranges include today: 7 and 30 days.
    case Period::Week: return today.addDays(-6);
    case Period::Month: return today.addDays(-29);
    case Period::All: break;
    }
    return QDate();
}

std::optional<UserSummary> User(const QSqlDatabase &db, const QString &channel, const QString &name)
{
    // The row is looked up by the lowered name, while shown keeps the spelling to display.
    const QString key = name.toLower();
    QSqlQuery query = run(db, QStringLiteral("SELECT shown, lines, words, emotes, joins, kicks, bans, first_seen"
                                             " FROM users WHERE channel = ? AND name = ?"),
                          {channel, key});
    if (!query.next())
        return std::nullopt;
    UserSummary user;
    user.shown = query.value(0).toString();
    user.lines = query.value(1).toLongLong();
    user.words = query.value(2).toLongLong();
    user.emotes = query.value(3).toLongLong();
    user.joins = query.value(4).toLongLong();
    user.kicks = query.value(5).toLongLong();
    user.bans = query.value(6).toLongLong();
    // first_seen is milliseconds since the epoch, shown as its local date.
    user.firstSeen = QDateTime::fromMSecsSinceEpoch(query.value(7).toLongLong()).date();
    user.busiestHour = busiestHour(db, channel, key);
    return user;
}

// With a start date, lines are summed from user_days and the top count are chosen before joining
// users for the displayed name. Ties are broken by name in both branches.
QList<Count> TopTalkers(const QSqlDatabase &db, const QString &channel, const QDate &since, int count)
{
    // All time reads the running totals, not every day of every user.
    QSqlQuery query = since.isValid()
                          ? run(db, QStringLiteral("SELECT u.shown, d.total FROM (SELECT name, SUM(lines) AS total"
                                                   " FROM user_days WHERE channel = ? AND day >= ? GROUP BY name"
                                                   " ORDER BY total DESC, name LIMIT ?) AS d"
                                                   " JOIN users AS u ON u.channel = ? AND u.name = d.name"
                                                   " ORDER BY d.total DESC, d.name"),
                                {channel, dayKey(since), count, channel})
                          : run(db, QStringLiteral("SELECT shown, lines FROM users WHERE channel = ? AND lines > 0"
                                                   " ORDER BY lines DESC, name LIMIT ?"),
                                {channel, count});
    QList<Count> top;
    while (query.next())
        top.append({query.value(0).toString(), query.value(1).toLongLong()});
    return top;
}

QList<Count> TopTalkersOfWeek(const QSqlDatabase &db, const QString &channel, const QDate &day, int count)
{
    // This is the same Monday key PeriodAt uses for the week, so it matches user_weeks.week.
    const QString monday = day.addDays(1 - day.dayOfWeek()).toString(Qt::ISODate);
    QSqlQuery query = run(db, QStringLiteral("SELECT u.shown, w.lines FROM user_weeks AS w"
                                             " JOIN users AS u ON u.channel = w.channel AND u.name = w.name"
                                             " WHERE w.channel = ? AND w.week = ? ORDER BY w.lines DESC, w.name LIMIT ?"),
                          {channel, monday, count});
    QList<Count> top;
    while (query.next())
        top.append({query.value(0).toString(), query.value(1).toLongLong()});
    return top;
}

QList<DayCount> LinesPerDay(const QSqlDatabase &db, const QString &channel, const QDate &since)
{
    return perDay(db, QStringLiteral("lines"), channel, since);
}

QList<DayCount> UsersPerDay(const QSqlDatabase &db, const QString &channel, const QDate &since)
{
    return perDay(db, QStringLiteral("most_users"), channel, since);
}

WeekGrid LinesByHour(const QSqlDatabase &db, const QString &channel, const QDate &since)
{
    WeekGrid grid{};
    QSqlQuery query = run(db, QStringLiteral("SELECT hour, lines FROM hours WHERE channel = ? AND hour >= ?"),
                          {channel, dayKey(since)});
    while (query.next()) {
        const QString hour = query.value(0).toString();
        // The key's first 10 characters are the date, and characters 11 and 12 are the hour.
        const QDate day = QDate::fromString(hour.left(10), Qt::ISODate);
        const int hourOfDay = hour.mid(11, 2).toInt();
        // Rows are weekdays from Monday at 0, so a Sunday key at hour 21 adds to grid[6][21]. Rows
        // from different weeks add up in the same cell.
        if (day.isValid() && hourOfDay >= 0 && hourOfDay < 24)
            grid[day.dayOfWeek() - 1][hourOfDay] += query.value(1).toLongLong();
    }
    return grid;
}

QStringList Channels(const QSqlDatabase &db)
{
    // Only channels with rows in days are listed, busiest first by total lines, then by name.
    QSqlQuery query = run(db, QStringLiteral("SELECT channel FROM days GROUP BY channel ORDER BY SUM(lines) DESC, channel"),
                          {});
    QStringList channels;
    while (query.next())
        channels << query.value(0).toString();
    return channels;
}

} // namespace StatsQueries
