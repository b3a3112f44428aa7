/*
 * Splits each segment for the window at its line ends and puts a grey time stamp before every line
 * that begins in it. The shared State carries over from one segment to the next whether the log is
 * at a line start, whether stamps are on (read on first use) and which clock gives the time.
 */
#include "modules/chatlog/WindowStamps.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/LineEnds.h"

#include <optional>

namespace WindowStamps {

namespace {
struct State
{
    std::optional<bool> on; // unread until the first line
    bool atLineStart = true;
    ChatSinks::Clock clock = &ChatSinks::LocalTime;
};

State &state()
{
    static State s;
    return s;
}

// Where the line that starts at from ends, its end included.
qsizetype lineEnd(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (const qsizetype length = platform::LineEndLength(text, i))
            return i + length;
    }
    return text.size();
}
} // namespace

void ReadOption()
{
    state().on = Battlenet2::ReadSwitchOption(QStringLiteral("Timestamps"), false);
}

bool Enabled()
{
    if (!state().on)
        ReadOption();
    return *state().on;
}

void Reset()
{
    state() = State();
}

void SetClock(ChatSinks::Clock clock)
{
    state().clock = std::move(clock);
}

QList<Piece> Pieces(const QString &text, quint32 color, bool logEmpty)
{
    // With stamps off or an empty segment, the segment passes unchanged and the line-start state
    // is left as it is.
    if (!Enabled() || text.isEmpty())
        return {{text, color}};
    State &s = state();
    QList<Piece> pieces;
    bool atStart = logEmpty || s.atLineStart;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = lineEnd(text, from);
        if (atStart)
            pieces.append({ChatSinks::LineSink::TimePrefix(s.clock()), platform::Grey});
        pieces.append({text.sliced(from, end - from), color});
        // For a, a line end, then b, starting at a line start: stamp, a with its end, stamp, b.
        // atLineStart is then false, so the first line of the next segment gets no stamp.
        atStart = platform::EndsLine(text[end - 1]);
        from = end;
    }
    s.atLineStart = atStart;
    return pieces;
}

} // namespace WindowStamps
