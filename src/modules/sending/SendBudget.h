#pragma once
// What the server lets one connection send: each line costs units, no more
// than a set number of units may leave within any window of time, and a line
// that costs too much, or is too long, is refused outright.
#include <QList>
#include <QString>
#include <QStringList>

namespace SendBudget {

// The longest line the server takes, in bytes without its CR LF.
inline constexpr qsizetype MaxLineBytes = 200;
// The units of the server's own window; one more and it refuses the line.
inline constexpr int ServerUnits = 4;

// Units the server counts for a line as it goes out, without its CR LF: one
// for each started 40 bytes, at least one. A server command ("/w", "/me",
// ...) is counted whole, and an emote once more for its text.
int LineCost(const QString &line);

// The line in pieces that each cost at most units (ServerUnits when units is
// 0) and hold at most MaxLineBytes: talk as talk, an emote as emotes, a
// whisper as whispers to the same name, cut at blanks where it can and inside
// a word where it must, never inside a character. Other commands are only
// cut short. A line that fits comes back alone.
QStringList Split(const QString &line, int units);

class Budget
{
public:
    // units 0: no limit at all.
    Budget(int units, qint64 windowMs);

    // Milliseconds from now until a line of this cost may leave; 0: at once.
    qint64 WaitFor(int cost, qint64 now) const;
    void Spend(int cost, qint64 now);
    void Forget() { spent_.clear(); }

    int Units() const { return units_; }
    qint64 WindowMs() const { return windowMs_; }

private:
    struct Spent
    {
        qint64 at;
        int units;
    };
    int units_;
    qint64 windowMs_;
    QList<Spent> spent_; // oldest first
};

} // namespace SendBudget
