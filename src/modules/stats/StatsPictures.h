#pragma once
// The charts of the statistics as PNG images, for any part of the bot that
// serves them (such as the web page). The drawing lives with the windows
// (forms/StatsCharts, over Qt Charts), which provide it here when the main
// window is made; the modules only ask.
#include "modules/stats/StatsQueries.h"

#include <QByteArray>
#include <QSize>
#include <functional>

namespace StatsPictures {

enum class Kind { LinesPerDay, ActivityByHour, TopTalkers, UsersPresent };
inline constexpr Kind Kinds[] = {Kind::LinesPerDay, Kind::ActivityByHour, Kind::TopTalkers, Kind::UsersPresent};

using Renderer = std::function<QByteArray(Kind, const QString &channel, StatsQueries::Period, const QSize &)>;
void SetRenderer(Renderer renderer);

// One chart of the channel over the period, drawn at size pixels from what
// the bot's database holds (at most a few seconds behind); empty when
// nothing draws charts or there is no database.
QByteArray RenderPng(Kind kind, const QString &channel, StatsQueries::Period period, const QSize &size);

} // namespace StatsPictures
