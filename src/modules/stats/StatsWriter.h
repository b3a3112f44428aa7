#pragma once
// Adds a counter's counts to the database. The caller holds the transaction.
#include "modules/stats/StatsCounts.h"

#include <QSqlDatabase>

namespace StatsWriter {

// False, with problem and its native error code set, when a statement failed.
bool Write(QSqlDatabase &db, const StatsCounts::Counter &counter, QString &problem, QString &code);

} // namespace StatsWriter
