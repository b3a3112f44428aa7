/*
 * Reads FloodLines and FloodSeconds from [Protect] into one shared Options; Count then keeps a
 * user's tick stamps trimmed to that window and limit. Reset clears the options, so On is false
 * until ReadOptions runs again.
 */
#include "modules/keeper/FloodGuard.h"

#include "modules/Battlenet2.h"
#include "platform/System.h"

namespace FloodGuard {

namespace {

struct Options
{
    int lines = 0;
    qint64 windowMs = 0;
};

Options &options()
{
    static Options o;
    return o;
}

int ReadWhole(const QString &key)
{
    bool ok = false;
    const int value = Battlenet2::ReadSetting(QStringLiteral("Protect"), key).trimmed().toInt(&ok);
    // Text that is no number, zero and negatives all give 0, which turns the guard off.
    return ok && value > 0 ? value : 0;
}

} // namespace

void ReadOptions()
{
    Options &o = options();
    o.lines = ReadWhole(QStringLiteral("FloodLines"));
    o.windowMs = qint64(ReadWhole(QStringLiteral("FloodSeconds"))) * 1000;
}

bool On()
{
    return options().lines > 0 && options().windowMs > 0;
}

QString Describe()
{
    if (!On())
        return QStringLiteral("flood guard off");
    return QStringLiteral("flood guard %1 lines in %2 s").arg(options().lines).arg(options().windowMs / 1000);
}

bool Count(Lines &lines)
{
    const Options &o = options();
    if (!On())
        return false;
    const qint64 now = platform::TickCount();
    lines.append(now);
    // One more than the limit is all it takes to tell.
    while (!lines.isEmpty() && (now - lines.first() >= o.windowMs || lines.size() > o.lines + 1))
        lines.removeFirst();
    return lines.size() > o.lines;
}

void Reset()
{
    options() = Options();
}

} // namespace FloodGuard
