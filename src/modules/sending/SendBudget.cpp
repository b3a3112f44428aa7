#include "modules/sending/SendBudget.h"

namespace SendBudget {

namespace {
constexpr qsizetype BytesPerUnit = 40;

bool IsEmote(const QString &line)
{
    if (!line.startsWith(QLatin1Char('/')))
        return false;
    const QString word = line.mid(1).trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    return word == QLatin1String("me") || word == QLatin1String("emote");
}
} // namespace

// Bytes as the socket encodes them (UTF-8): never fewer than the characters,
// so the count is safe whichever of the two the server goes by.
int LineCost(const QString &line)
{
    const qsizetype bytes = line.toUtf8().size();
    const int units = int(qMax<qsizetype>(1, (bytes + BytesPerUnit - 1) / BytesPerUnit));
    return IsEmote(line) ? 2 * units : units;
}

Budget::Budget(int units, qint64 windowMs) : units_(units), windowMs_(windowMs)
{
}

qint64 Budget::WaitFor(int cost, qint64 now) const
{
    if (units_ <= 0)
        return 0;
    const int room = cost > units_ ? 0 : units_ - cost;
    int inWindow = 0;
    for (const Spent &s : spent_) {
        if (s.at + windowMs_ > now)
            inWindow += s.units;
    }
    qint64 ready = now;
    for (const Spent &s : spent_) {
        if (inWindow <= room)
            break;
        if (s.at + windowMs_ <= now)
            continue;
        inWindow -= s.units;
        ready = s.at + windowMs_;
    }
    return ready - now;
}

void Budget::Spend(int cost, qint64 now)
{
    if (units_ <= 0)
        return;
    while (!spent_.isEmpty() && spent_.first().at + windowMs_ <= now)
        spent_.removeFirst();
    spent_.append({now, cost});
}

} // namespace SendBudget
