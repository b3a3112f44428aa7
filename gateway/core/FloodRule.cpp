#include "FloodRule.h"

namespace {

bool isEmote(const QByteArray &line)
{
    if (!line.startsWith('/'))
        return false;
    const QByteArray word = line.mid(1).trimmed().split(' ').first().toLower();
    return word == "me" || word == "emote";
}

} // namespace

int FloodRule::cost(const QByteArray &line)
{
    const int units = int((line.size() + BytesPerUnit - 1) / BytesPerUnit);
    return isEmote(line) ? 2 * units : units;
}

FloodRule::Verdict FloodRule::take(const QByteArray &line, qint64 nowMs)
{
    while (!m_recent.isEmpty() && nowMs - m_recent.first().at >= WindowMs)
        m_recent.removeFirst();
    m_recent.append({nowMs, cost(line)});
    int count = 0;
    for (const Counted &c : m_recent)
        count += c.units;
    if (count >= DisconnectAt)
        return Verdict::Disconnect;
    return count >= RefuseAt ? Verdict::Refuse : Verdict::Pass;
}
