/*
 * Answers the two statistics commands for the current channel from the statistics database, as one
 * reply line each. While recording is off, neither command answers at all. StatsText and TopText
 * only format what the queries return, and they take no database.
 */
#include "modules/stats/StatsCommands.h"

#include "modules/Battlenet.h"
#include "modules/conversation/Clock.h"
#include "modules/conversation/ReplyContext.h"
#include "modules/modCommands.h"
#include "modules/stats/Stats.h"

#include <QLocale>

namespace StatsCommands {

namespace {
constexpr int TopCount = 5;

QString number(qint64 value)
{
    // A fixed English locale groups digits the same way on every system, so 1234567 becomes
    // "1,234,567".
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return grouped.toString(value);
}

// "1 join", "12 joins"
QString counted(qint64 value, const QString &what)
{
    // Only exactly 1 takes the singular, so 0 gives "0 lines".
    return number(value) + u' ' + what + (value == 1 ? QString() : QStringLiteral("s"));
}

QString hourSpan(int hour)
{
    // Example: hour 9 gives "09:00-10:00", and hour 23 wraps to "23:00-00:00".
    return QStringLiteral("%1:00-%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg((hour + 1) % 24, 2, 10, QLatin1Char('0'));
}
} // namespace

QString StatsText(const QString &asked, const std::optional<StatsQueries::UserSummary> &user)
{
    if (!user)
        return QStringLiteral("No statistics for ") + asked + u'.';
    QString text = QStringLiteral("%1: %2, %3, %4 since %5")
                       .arg(user->shown, counted(user->lines, QStringLiteral("line")),
                            counted(user->words, QStringLiteral("word")), counted(user->joins, QStringLiteral("join")),
                            user->firstSeen.toString(Qt::ISODate));
    // A negative busiestHour means no hour is known, so the clause is left out.
    if (user->busiestHour >= 0)
        text += QStringLiteral("; most active ") + hourSpan(user->busiestHour);
    return text + u'.';
}

QString TopText(const QList<StatsQueries::Count> &top)
{
    if (top.isEmpty())
        return QStringLiteral("Nobody has talked this week.");
    QStringList names;
    for (const StatsQueries::Count &talker : top)
        names << talker.name + u' ' + number(talker.count);
    return QStringLiteral("Top talkers this week: ") + names.join(QStringLiteral(", ")) + u'.';
}

void StatsCommand(const QString &argument)
{
    if (!Stats::Enabled())
        return;
    // Only the first word of the argument counts as the name. With no argument, the speaker is
    // looked up.
    QString name = argument.trimmed().section(u' ', 0, 0);
    if (name.isEmpty())
        name = ReplyContext::Speaker();
    const QSqlDatabase db = Stats::Database();
    // When nothing is found, the reply repeats the name as it was asked; otherwise it uses
    // user->shown.
    modCommands::Reply(StatsText(name, StatsQueries::User(db, Battlenet::strChannel, name)));
}

void Top()
{
    if (!Stats::Enabled())
        return;
    const QSqlDatabase db = Stats::Database();
    // Clock::Now's date chooses the week, and at most TopCount talkers are listed.
    modCommands::Reply(TopText(StatsQueries::TopTalkersOfWeek(db, Battlenet::strChannel, Clock::Now().date(), TopCount)));
}

} // namespace StatsCommands
