/*
 * Applies the message quota to one connection's lines. take first checks the length limit, then
 * charges the line through count, which drops entries older than the window from the running total
 * before adding the new one. An emote is charged a second time for its text, unless the whole line
 * was already refused.
 */
#include "FloodRule.h"

#include <optional>

namespace {

// The bytes of an emote's text, after its command word and the blanks that
// follow; nothing for any other line.
std::optional<qsizetype> emoteTextBytes(const QByteArray &line)
{
    if (!line.startsWith('/'))
        return std::nullopt;
    qsizetype end = 1;
    while (end < line.size() && line[end] != ' ')
        ++end;
    const QByteArray word = line.mid(1, end - 1).toLower();
    if (word != "me" && word != "emote")
        return std::nullopt;
    while (end < line.size() && line[end] == ' ')
        ++end;
    return line.size() - end;
}

} // namespace

int FloodRule::units(qsizetype bytes)
{
    // Rounds up: 0 bytes cost 1 unit, 40 cost 1, 41 cost 2 and 200 cost 5.
    return int(qMax<qsizetype>(1, (bytes + BytesPerUnit - 1) / BytesPerUnit));
}

FloodRule::Verdict FloodRule::count(int units, qint64 nowMs, Verdict over)
{
    while (!m_recent.isEmpty() && nowMs - m_recent.first().at >= WindowMs)
        m_total -= m_recent.takeFirst().units;
    m_recent.append({nowMs, units});
    m_total += units;
    if (m_total >= DisconnectAt)
        return Verdict::Disconnect;
    return m_total >= RefuseAt ? over : Verdict::Pass;
}

FloodRule::Verdict FloodRule::take(const QByteArray &line, qint64 nowMs)
{
    if (line.size() > MaxLineBytes)
        return Verdict::RefuseLength;
    if (!line.startsWith('/'))
        return count(units(line.size()), nowMs, Verdict::Refuse);
    const Verdict whole = count(units(line.size()), nowMs, Verdict::RefuseCommand);
    const std::optional<qsizetype> text = emoteTextBytes(line);
    // Example: "/me waves" costs 1 unit for the whole line and 1 more for "waves", so it adds 2 to
    // the count.
    if (whole != Verdict::Pass || !text)
        return whole;
    return count(units(*text), nowMs, Verdict::Refuse);
}
