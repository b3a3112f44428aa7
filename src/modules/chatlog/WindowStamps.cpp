#include "modules/chatlog/WindowStamps.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"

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

bool turnedOn(const QString &value)
{
    const QString v = value.trimmed().toLower();
    return v == u"1" || v == u"on" || v == u"yes" || v == u"true";
}

// The breaks the window and the log files both start a new line at.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Where the line that starts at from ends, its break included.
qsizetype lineEnd(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        return i + 1;
    }
    return text.size();
}
} // namespace

void ReadOption()
{
    state().on = turnedOn(Battlenet2::ReadOption(QStringLiteral("Timestamps")));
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
        atStart = isLineBreak(text[end - 1]);
        from = end;
    }
    s.atLineStart = atStart;
    return pieces;
}

} // namespace WindowStamps
