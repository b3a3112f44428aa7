#pragma once
// The words stats and top (this calendar week, from Monday): answers about
// the current channel, through the command's own reply. Quiet when
// recording is off.
#include "modules/stats/StatsQueries.h"

#include <QString>

namespace StatsCommands {

// "!stats NAME", or the speaker's own when argument is blank.
void StatsCommand(const QString &argument);
void Top();

QString StatsText(const QString &asked, const std::optional<StatsQueries::UserSummary> &user);
QString TopText(const QList<StatsQueries::Count> &top);

} // namespace StatsCommands
