/*
 * Maps the Statistics tab's chart kinds and periods to and from the short keys the page puts in
 * its paths and queries, by a linear search over two small tables. Periods lists the periods for
 * the page as JSON, and Kept reads the Stats switch.
 */
#include "modules/web/WebStats.h"

#include "modules/Battlenet2.h"

#include <QJsonObject>

namespace WebStats {

namespace {

using StatsPictures::Kind;
using StatsQueries::Period;

// Key and KindOf both search this table, so a kind missing from it gets an empty key, and that
// kind's key is refused.
const std::pair<Kind, const char *> kindKeys[] = {
    {Kind::LinesPerDay, "lines"},
    {Kind::ActivityByHour, "hours"},
    {Kind::TopTalkers, "talkers"},
    {Kind::UsersPresent, "users"},
};

struct PeriodName
{
    Period period;
    const char *key;
    const char *name;
};
// Periods gives the page the periods in this order.
const PeriodName periods[] = {
    {Period::Week, "week", "7 days"},
    {Period::Month, "month", "30 days"},
    {Period::All, "all", "All"},
};

} // namespace

QString Key(Kind kind)
{
    for (const auto &[known, key] : kindKeys) {
        if (known == kind)
            return QLatin1String(key);
    }
    return QString();
}

std::optional<Kind> KindOf(const QString &key)
{
    for (const auto &[kind, known] : kindKeys) {
        if (key == QLatin1String(known))
            return kind;
    }
    return std::nullopt;
}

std::optional<Period> PeriodOf(const QString &key)
{
    // A query with no period means the month. An unlisted key such as "year" gives nullopt.
    if (key.isEmpty())
        return Period::Month;
    for (const PeriodName &known : periods) {
        if (key == QLatin1String(known.key))
            return known.period;
    }
    return std::nullopt;
}

QJsonArray Periods()
{
    QJsonArray all;
    for (const PeriodName &known : periods)
        all.append(QJsonObject{{QStringLiteral("key"), QLatin1String(known.key)},
                               {QStringLiteral("name"), QLatin1String(known.name)}});
    return all;
}

bool Kept()
{
    // Read anew on each call, so a changed option counts at once.
    return Battlenet2::ReadSwitchOption(QStringLiteral("Stats"), true);
}

} // namespace WebStats
