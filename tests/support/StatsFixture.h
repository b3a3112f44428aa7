#pragma once
// Statistics databases made to order, for tests and benchmarks: the lines go
// through the real counter and writer, at the moments the plan gives.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

struct StatsPlan
{
    QString channel = QStringLiteral("Lobby");
    QDate lastDay;          // the last day counted
    int days = 30;
    int users = 20;         // named user0, user1, ...
    qint64 linesPerDay = 100;
    // Talk goes mostly to the first users: user0 says the most.
    bool skewed = true;
};

// Opens (creating) a database file at path under connection name.
QSqlDatabase OpenStats(const QString &path, const QString &connectionName);
// Counts the plan's talk, joins and leaves into db in one transaction per
// day; the number of lines counted.
qint64 FillStats(QSqlDatabase &db, const StatsPlan &plan);
