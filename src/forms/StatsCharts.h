#pragma once
// The four pictures of a channel's life, drawn with Qt Charts from the
// statistics queries: for the Statistics window, the report file and the
// web page alike.
#include "modules/stats/StatsPictures.h"
#include "modules/stats/StatsQueries.h"

#include <QByteArray>
#include <QSize>

class QChart;

namespace StatsCharts {

using StatsPictures::Kind;
using StatsPictures::Kinds;
inline constexpr int TopCount = 10;

QString Title(Kind kind);
// A new chart (the caller owns it) of one channel over the period.
QChart *Make(const QSqlDatabase &db, Kind kind, const QString &channel, StatsQueries::Period period);
// The heat map's cells fill the plot area whatever its size.
void FitCells(QChart *chart);

// The chart drawn into a PNG image of size pixels, from the bot's own
// statistics database (what is written, at most a few seconds behind).
// Empty when there is no database.
QByteArray RenderPng(Kind kind, const QString &channel, StatsQueries::Period period, const QSize &size);
QByteArray RenderPng(const QSqlDatabase &db, Kind kind, const QString &channel, StatsQueries::Period period,
                     const QSize &size);
// Makes RenderPng above the one StatsPictures::RenderPng draws with.
void ProvidePictures();

} // namespace StatsCharts
