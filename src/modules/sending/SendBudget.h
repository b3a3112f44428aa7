#pragma once
// What the server lets one connection send: each line costs units, and no
// more than a set number of units may leave within any window of time.
#include <QList>
#include <QString>

namespace SendBudget {

// Units the server counts for a line as it goes out, without its CR LF: one
// for each started 40 bytes (an empty line still one), twice that for an emote.
int LineCost(const QString &line);

class Budget
{
public:
    // units 0: no limit at all.
    Budget(int units, qint64 windowMs);

    // Milliseconds from now until a line of this cost may leave; 0: at once.
    // A line dearer than the whole budget leaves alone, into an empty window.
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
