/*
 * Builds the Qt Charts pictures of one channel's statistics: Make picks a builder by kind, fetches
 * the rows from StatsQueries from the period's first day to today, and returns a chart the caller
 * owns. The heat map sizes its square markers through FitCells, which is connected to plot area
 * changes. RenderPng lays a chart out in a temporary scene and writes it as PNG bytes, and
 * ProvidePictures registers that renderer with StatsPictures.
 */
#include "forms/StatsCharts.h"

#include "modules/conversation/Clock.h"
#include "modules/stats/Stats.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace StatsCharts {

namespace {

QDate today()
{
    return Clock::Now().date();
}

// Every day from the period's first (or the first counted) to today, with
// the days nothing was counted on as 0, so the line does not skip them.
QList<StatsQueries::DayCount> everyDay(const QList<StatsQueries::DayCount> &counted, const QDate &since)
{
    // Counted rows must be in ascending day order, because the walk below advances one index
    // through them alongside the days. An invalid since starts at the first counted day, or at
    // today when nothing was counted.
    QDate day = since.isValid() ? since : (counted.isEmpty() ? today() : counted.first().day);
    // The last day is today or a later counted day, whichever is later.
    const QDate last = qMax(today(), counted.isEmpty() ? today() : counted.last().day);
    QList<StatsQueries::DayCount> days;
    qsizetype next = 0;
    // Example: rows for the 3rd (5) and the 5th (2), since the 2nd, with today the 5th, give 2nd
    // 0, 3rd 5, 4th 0, 5th 2.
    for (; day <= last; day = day.addDays(1)) {
        while (next < counted.size() && counted[next].day < day)
            ++next;
        const bool has = next < counted.size() && counted[next].day == day;
        days.append({day, has ? counted[next].count : 0});
    }
    return days;
}

void dayAxes(QChart *chart, QXYSeries *series, qint64 most)
{
    auto *x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("MM-dd"));
    x->setTickCount(8);
    auto *y = new QValueAxis;
    // At least 1, so a series of zeros still gets a usable range; the nice numbers then round the
    // top up.
    y->setRange(0, double(qMax<qint64>(most, 1)));
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

void daySeries(QChart *chart, const QList<StatsQueries::DayCount> &days, const QString &name)
{
    auto *series = new QLineSeries;
    series->setName(name);
    qint64 most = 0;
    for (const StatsQueries::DayCount &day : days) {
        // Each point sits at midday of its day, as milliseconds since the epoch for the date-time
        // axis.
        series->append(double(QDateTime(day.day, QTime(12, 0)).toMSecsSinceEpoch()), double(day.count));
        most = qMax(most, day.count);
    }
    chart->addSeries(series);
    dayAxes(chart, series, most);
}

// Cells in a few shades, one series each: the busiest hour is the brightest.
constexpr int Shades = 6;

QColor shade(int level)
{
    static const QColor shades[Shades] = {QColor(0x1c, 0x20, 0x2c), QColor(0x1b, 0x3a, 0x6b), QColor(0x1f, 0x5f, 0xa8),
                                          QColor(0x2f, 0x8f, 0xd8), QColor(0x8c, 0xc8, 0x6a), QColor(0xff, 0xe0, 0x40)};
    // level must be 0 to Shades - 1.
    return shades[level];
}

void heatMap(QChart *chart, const StatsQueries::WeekGrid &grid)
{
    // Starting at 1 keeps the ratio below defined when every hour is zero.
    qint64 most = 1;
    for (const auto &day : grid)
        most = qMax(most, *std::max_element(day.begin(), day.end()));
    QList<QScatterSeries *> levels;
    for (int level = 0; level < Shades; ++level) {
        auto *cells = new QScatterSeries;
        cells->setName(level == 0 ? QStringLiteral("none") : QStringLiteral("level %1").arg(level));
        cells->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        chart->addSeries(cells);
        // After adding: the theme colours a series as it joins the chart.
        cells->setColor(shade(level));
        cells->setBorderColor(shade(level));
        levels << cells;
    }
    for (int weekday = 0; weekday < 7; ++weekday) {
        for (int hour = 0; hour < 24; ++hour) {
            const qint64 lines = grid[weekday][hour];
            // On a square-root scale, quiet hours still show against the busiest.
            const int level = lines == 0 ? 0 : 1 + int((Shades - 2) * std::sqrt(double(lines) / double(most)));
            // Weekday 0 lands on row 6, labelled Mon; weekday 6 lands on row 0, labelled Sun.
            levels[level]->append(hour, 6 - weekday); // Monday on top
        }
    }
    auto *x = new QCategoryAxis;
    x->setStartValue(-0.5);
    // Half a unit beyond the first and last hour, so cells centred on whole numbers are not cut.
    x->setRange(-0.5, 23.5);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int hour = 0; hour < 24; hour += 3)
        x->append(QStringLiteral("%1:00").arg(hour), hour);
    auto *y = new QCategoryAxis;
    y->setStartValue(-0.5);
    y->setRange(-0.5, 6.5);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const QStringList names{"Sun", "Sat", "Fri", "Thu", "Wed", "Tue", "Mon"};
    for (int row = 0; row < 7; ++row)
        y->append(names[row], row);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QScatterSeries *cells : levels) {
        cells->attachAxis(x);
        cells->attachAxis(y);
    }
    chart->legend()->hide();
    // Marker sizes depend on the plot area, so they are refitted whenever it changes.
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { FitCells(chart); });
}

void topBars(QChart *chart, const QList<StatsQueries::Count> &top)
{
    auto *set = new QBarSet(QStringLiteral("lines"));
    QStringList names;
    // Bars grow upwards from the axis: the most lines go last, on top.
    for (auto talker = top.crbegin(); talker != top.crend(); ++talker) {
        *set << double(talker->count);
        names << talker->name;
    }
    auto *series = new QHorizontalBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *y = new QBarCategoryAxis;
    y->append(names);
    // Laid out first at a small size, the names would stay cut to "...".
    y->setTruncateLabels(false);
    auto *x = new QValueAxis;
    x->setLabelFormat(QStringLiteral("%d"));
    // top must be ordered most first: its first count sets the axis's end, or 1 when there are no
    // talkers.
    x->setRange(0, top.isEmpty() ? 1 : double(top.first().count));
    x->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(y);
    series->attachAxis(x);
    chart->legend()->hide();
}

} // namespace

QString Title(Kind kind)
{
    switch (kind) {
    case Kind::LinesPerDay: return QStringLiteral("Lines per day");
    case Kind::ActivityByHour: return QStringLiteral("Activity by hour and day of week");
    // With TopCount 10 this reads Top 10 talkers; a value outside the four kinds falls through to
    // an empty title.
    case Kind::TopTalkers: return QStringLiteral("Top %1 talkers").arg(TopCount);
    case Kind::UsersPresent: return QStringLiteral("Most users present");
    }
    return QString();
}

QChart *Make(const QSqlDatabase &db, Kind kind, const QString &channel, StatsQueries::Period period)
{
    auto *chart = new QChart;
    chart->setTitle(Title(kind));
    chart->setTheme(QChart::ChartThemeDark);
    const QDate since = StatsQueries::FirstDay(period, today());
    switch (kind) {
    case Kind::LinesPerDay:
        daySeries(chart, everyDay(StatsQueries::LinesPerDay(db, channel, since), since), QStringLiteral("lines"));
        break;
    case Kind::ActivityByHour: heatMap(chart, StatsQueries::LinesByHour(db, channel, since)); break;
    case Kind::TopTalkers: topBars(chart, StatsQueries::TopTalkers(db, channel, since, TopCount)); break;
    case Kind::UsersPresent:
        daySeries(chart, everyDay(StatsQueries::UsersPerDay(db, channel, since), since), QStringLiteral("users"));
        break;
    }
    // These have one series each, so a legend would add nothing; the other two kinds hide their
    // own.
    if (kind == Kind::LinesPerDay || kind == Kind::UsersPresent)
        chart->legend()->hide();
    return chart;
}

void FitCells(QChart *chart)
{
    for (QAbstractSeries *series : chart->series()) {
        if (auto *cells = qobject_cast<QScatterSeries *>(series)) {
            const QRectF area = chart->plotArea();
            // A cell is the smaller of a 24th of the width and a 7th of the height, less 1 for a
            // gap, never under 2: a 480 by 210 plot gives 19.
            cells->setMarkerSize(qMax(2.0, qMin(area.width() / 24, area.height() / 7) - 1));
        }
    }
}

QByteArray RenderPng(const QSqlDatabase &db, Kind kind, const QString &channel, StatsQueries::Period period,
                     const QSize &size)
{
    QGraphicsScene scene;
    QChart *chart = Make(db, kind, channel, period);
    scene.addItem(chart); // the scene owns it now
    chart->resize(size);
    // No animation, so the single render shows the finished chart rather than a first frame.
    chart->setAnimationOptions(QChart::NoAnimation);
    FitCells(chart);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void ProvidePictures()
{
    StatsPictures::SetRenderer([](Kind kind, const QString &channel, StatsQueries::Period period, const QSize &size) {
        // Calls the overload that opens the bot's database for each picture.
        return StatsCharts::RenderPng(kind, channel, period, size);
    });
}

QByteArray RenderPng(Kind kind, const QString &channel, StatsQueries::Period period, const QSize &size)
{
    const QSqlDatabase db = Stats::Database();
    if (!db.isOpen())
        return QByteArray();
    return RenderPng(db, kind, channel, period, size);
}

} // namespace StatsCharts
