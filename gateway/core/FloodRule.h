#pragma once

#include <QByteArray>
#include <QList>

// The message quota of the servers this gateway stands in for. In any 5
// seconds a connection may send 4 units; the line that brings the count to
// 5 is refused, refused lines still count, and at 10 the connection is
// closed. A line costs one unit for each started 40 bytes, an emote twice.
class FloodRule
{
public:
    enum class Verdict { Pass, Refuse, Disconnect };

    static constexpr int RefuseAt = 5;
    static constexpr int DisconnectAt = 10;
    static constexpr qint64 WindowMs = 5000;
    static constexpr qsizetype BytesPerUnit = 40;

    // The line as received, without its line end.
    static int cost(const QByteArray &line);
    Verdict take(const QByteArray &line, qint64 nowMs);

private:
    struct Counted
    {
        qint64 at;
        int units;
    };
    QList<Counted> m_recent; // oldest first
};
