/*
 * Builds the statistics page as one HTML string and writes it to disk. Html walks every channel
 * that StatsQueries::Channels returns. For each kind in StatsCharts::Kinds, chart() renders a PNG,
 * embeds it as base64 and puts beside it a table built by table() from the matching query, both
 * using ReportPeriod. row() escapes each cell, and dayTable, topTable and heatTable turn query
 * results into rows. Write sends the finished text through QSaveFile.
 */
#include "forms/StatsReport.h"

#include "forms/StatsCharts.h"
#include "modules/conversation/Clock.h"

#include <QLocale>
#include <QSaveFile>

namespace StatsReport {

namespace {
using StatsCharts::Kind;
using StatsQueries::Period;

// The one period given to both the chart renderer and the tables; the page heading in Html states
// its span in words and does not read this value.
constexpr Period ReportPeriod = Period::Month;
const QSize ChartSize(720, 400);

const char *const Style =
    "body{background:#111;color:#ddd;font-family:sans-serif;margin:2em}"
    "h1,h2{color:#fc4}section{display:flex;flex-wrap:wrap;gap:1.5em;align-items:flex-start;margin-bottom:2em}"
    "img{max-width:100%}table{border-collapse:collapse;font-size:0.85em}"
    "td,th{border:1px solid #444;padding:0.2em 0.5em;text-align:right}th{background:#222}"
    ".heat td{padding:0.15em 0.3em}";

// Every cell passes through toHtmlEscaped, so names from the server cannot add markup:
// row({"a<b"}) gives <tr><td>a&lt;b</td></tr>. Passing "th" makes header cells instead.
QString row(const QStringList &cells, const char *cell = "td")
{
    QString html = QStringLiteral("<tr>");
    for (const QString &text : cells)
        html += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(cell), text.toHtmlEscaped());
    return html + QStringLiteral("</tr>");
}

QString dayTable(const QList<StatsQueries::DayCount> &days, const QString &what)
{
    QString html = QStringLiteral("<table>") + row({QStringLiteral("Day"), what}, "th");
    for (const StatsQueries::DayCount &day : days)
        html += row({day.day.toString(Qt::ISODate), QString::number(day.count)});
    return html + QStringLiteral("</table>");
}

QString topTable(const QList<StatsQueries::Count> &top)
{
    QString html = QStringLiteral("<table>") + row({QStringLiteral("Name"), QStringLiteral("Lines")}, "th");
    for (const StatsQueries::Count &talker : top)
        html += row({talker.name, QString::number(talker.count)});
    return html + QStringLiteral("</table>");
}

// The header is an empty corner cell followed by hours 0 to 23, 25 cells in all; each of the 7
// rows writes as many cells as its grid entry holds.
QString heatTable(const StatsQueries::WeekGrid &grid)
{
    QStringList head{QString()};
    for (int hour = 0; hour < 24; ++hour)
        head << QString::number(hour);
    QString html = QStringLiteral("<table class=\"heat\">") + row(head, "th");
    for (int weekday = 0; weekday < 7; ++weekday) {
        // QLocale::dayName counts 1 to 7 from Monday, so grid index 0 is labelled Monday; the C
        // locale keeps the names the same on every system.
        QStringList cells{QLocale::c().dayName(weekday + 1, QLocale::ShortFormat)};
        for (qint64 lines : grid[weekday])
            cells << QString::number(lines);
        html += row(cells);
    }
    return html + QStringLiteral("</table>");
}

QString table(const QSqlDatabase &db, Kind kind, const QString &channel)
{
    // The first day is worked out again from Clock::Now for each table, separately from the image
    // that chart() renders.
    const QDate since = StatsQueries::FirstDay(ReportPeriod, Clock::Now().date());
    switch (kind) {
    case Kind::LinesPerDay: return dayTable(StatsQueries::LinesPerDay(db, channel, since), QStringLiteral("Lines"));
    case Kind::ActivityByHour: return heatTable(StatsQueries::LinesByHour(db, channel, since));
    case Kind::TopTalkers: return topTable(StatsQueries::TopTalkers(db, channel, since, StatsCharts::TopCount));
    case Kind::UsersPresent: return dayTable(StatsQueries::UsersPerDay(db, channel, since), QStringLiteral("Users"));
    }
    // Reached only for a Kind value that no case names, which gives an empty table.
    return QString();
}

QString chart(const QSqlDatabase &db, Kind kind, const QString &channel)
{
    const QByteArray png = StatsCharts::RenderPng(db, kind, channel, ReportPeriod, ChartSize);
    // %1 fills both the heading and the alt text with the escaped title; base64 is plain ASCII, so
    // fromLatin1 loses nothing, and the page needs no files beside it.
    return QStringLiteral("<h3>%1</h3><section><img alt=\"%1\" src=\"data:image/png;base64,%2\">%3</section>")
        .arg(StatsCharts::Title(kind).toHtmlEscaped(), QString::fromLatin1(png.toBase64()), table(db, kind, channel));
}
} // namespace

QString Html(const QSqlDatabase &db, const QString &title)
{
    // The title is escaped once and used for both the tab title and the h1; the stamp uses
    // Clock::Now, the same clock the queries count back from.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title><style>%2</style>"
                                  "</head><body><h1>%1</h1><p>The last 30 days, as of %3.</p>\n")
                       .arg(title.toHtmlEscaped(), QLatin1String(Style),
                            Clock::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const QStringList channels = StatsQueries::Channels(db);
    // With no channels, the notice is the only body text and the loop below adds nothing.
    if (channels.isEmpty())
        html += QStringLiteral("<p>No channel has been recorded yet.</p>\n");
    for (const QString &channel : channels) {
        html += QStringLiteral("<h2>%1</h2>\n").arg(channel.toHtmlEscaped());
        for (Kind kind : StatsCharts::Kinds)
            html += chart(db, kind, channel) + u'\n';
    }
    return html + QStringLiteral("</body></html>\n");
}

QString Write(const QSqlDatabase &db, const QString &path, const QString &title)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed run
    // leaves any earlier report as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(Html(db, title).toUtf8());
    // A failed write() is not checked on its own; commit then returns false and errorString says
    // why.
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace StatsReport
