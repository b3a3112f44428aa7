#pragma once
// The statistics as one self-contained HTML file: for every recorded
// channel the four charts as embedded PNG images, each with its figures in a
// table beside it. Needs no display (the offscreen platform will do).
#include <QSqlDatabase>
#include <QString>

namespace StatsReport {

// The whole page.
QString Html(const QSqlDatabase &db, const QString &title);
// Writes it to path; an empty text when written, else what went wrong.
QString Write(const QSqlDatabase &db, const QString &path, const QString &title);

} // namespace StatsReport
