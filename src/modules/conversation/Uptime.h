#pragma once
// How long the program and the connection have been up, as people read it.
#include <QDateTime>
#include <QString>

namespace Uptime {

// "D days, H hours, M minutes", leading units that are zero left out;
// "0 minutes" under a minute.
QString Span(qint64 seconds);

// The logon of the connection now up was confirmed.
void ConnectionLoggedOn();
void Reset();

// "Up ...; connected ...."
QString Text();

} // namespace Uptime
