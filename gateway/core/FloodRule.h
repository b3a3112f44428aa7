#pragma once

#include <QByteArray>
#include <QList>

// The message quota of the servers this gateway stands in for. A line over
// 200 bytes is refused whatever the count. Otherwise each line costs one
// unit for each started 40 bytes (at least one); a command line ("/w",
// "/me", ...) is counted whole, and an emote once more for its text. In any
// 5 seconds a connection may send 4 units: the count that reaches 5 is
// refused, refused lines still count, and at 10 the connection is closed.
class FloodRule
{
public:
    enum class Verdict {
        Pass,
        Refuse,         // "Your message quota has been exceeded!"
        RefuseCommand,  // "You are sending commands to ... too quickly ..."
        RefuseLength,   // "Your line length quota has been exceeded!"
        Disconnect,
    };

    static constexpr int RefuseAt = 5;
    static constexpr int DisconnectAt = 10;
    static constexpr qint64 WindowMs = 5000;
    static constexpr qsizetype BytesPerUnit = 40;
    static constexpr qsizetype MaxLineBytes = 200;

    // Units for a text of this many bytes.
    static int units(qsizetype bytes);
    // The line as received, without its line end.
    Verdict take(const QByteArray &line, qint64 nowMs);

private:
    struct Counted
    {
        qint64 at;
        int units;
    };
    // Adds the units and says how the count stands.
    Verdict count(int units, qint64 nowMs, Verdict over);

    QList<Counted> m_recent; // oldest first
    int m_total = 0;
};
