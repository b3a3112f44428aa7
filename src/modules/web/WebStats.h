#pragma once
// The Statistics tab's names: the charts and periods as the page's paths and
// queries give them, and whether statistics are kept at all.
#include "modules/stats/StatsPictures.h"

#include <QJsonArray>
#include <QSize>
#include <optional>

namespace WebStats {

// What the page asks for, drawn this large.
inline constexpr QSize ChartSize{720, 400};

QString Key(StatsPictures::Kind kind);
std::optional<StatsPictures::Kind> KindOf(const QString &key);
// "week", "month" or "all"; an empty key is the month, as the window opens.
std::optional<StatsQueries::Period> PeriodOf(const QString &key);
// Each period's key and the name the window gives it, in its order.
QJsonArray Periods();
// [Options] Stats, read now: with it off the page has no statistics.
bool Kept();

} // namespace WebStats
