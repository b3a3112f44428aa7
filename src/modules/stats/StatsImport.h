#pragma once
// Reads the bot's own daily log files (logs/YYYY-MM-DD.txt, lines as
// "[HH:MM:SS] text") into the statistics, so past months count at once.
// A day already imported, or already recorded live, is passed over, so
// importing again changes nothing.
#include <QSqlDatabase>
#include <QString>

namespace StatsImport {

struct Result
{
    int daysRead = 0;
    int daysPassedOver = 0; // imported before, or recorded live
    qint64 lines = 0;       // lines read from the days imported
    QString problem;        // empty unless the database refused a write
};

Result Import(QSqlDatabase &db, const QString &logsFolder);

} // namespace StatsImport
