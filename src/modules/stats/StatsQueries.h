#pragma once
// What the database knows, as plain data: for the commands, the window's
// charts, the report and the web page. Every function reads one channel.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace StatsQueries {

enum class Period { Week, Month, All };
// The first day a period covers, counting today; invalid for All.
QDate FirstDay(Period period, const QDate &today);

struct UserSummary
{
    QString shown;
    qint64 lines = 0;
    qint64 words = 0;
    qint64 emotes = 0;
    qint64 joins = 0;
    qint64 kicks = 0;
    qint64 bans = 0;
    QDate firstSeen;
    int busiestHour = -1; // the hour of day the user talks most in; -1 when never
};

struct Count
{
    QString name;
    qint64 count = 0;
};

struct DayCount
{
    QDate day;
    qint64 count = 0;
};

// Lines by day of week (0 Monday ... 6 Sunday) and hour of day.
using WeekGrid = std::array<std::array<qint64, 24>, 7>;

// Any case of name finds the user.
std::optional<UserSummary> User(const QSqlDatabase &db, const QString &channel, const QString &name);
// The users with the most lines from since on (all time when invalid), most first.
QList<Count> TopTalkers(const QSqlDatabase &db, const QString &channel, const QDate &since, int count);
// The same for the calendar week (from Monday) that holds day.
QList<Count> TopTalkersOfWeek(const QSqlDatabase &db, const QString &channel, const QDate &day, int count);
QList<DayCount> LinesPerDay(const QSqlDatabase &db, const QString &channel, const QDate &since);
// The most users listed at once, each day.
QList<DayCount> UsersPerDay(const QSqlDatabase &db, const QString &channel, const QDate &since);
WeekGrid LinesByHour(const QSqlDatabase &db, const QString &channel, const QDate &since);
// Every channel with counts, the busiest first.
QStringList Channels(const QSqlDatabase &db);

} // namespace StatsQueries
