#pragma once
// The counts of what happened in channels since they were last written:
// kept in memory, so a flood costs no disk write per line. All counts held
// at one time belong to one local hour; the owner writes them out (and
// calls Written) before the first line of the next hour is counted.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace StatsCounts {

struct User
{
    QString shown;         // the name as the server wrote it
    qint64 lines = 0;      // since the last write, as every count below
    qint64 words = 0;
    qint64 emotes = 0;
    qint64 joins = 0;
    qint64 kicks = 0;
    qint64 bans = 0;
    qint64 firstMs = 0;    // first and last seen since the last write; 0 when not
    qint64 lastMs = 0;
    // Kept across writes: whether the user is listed now, and the hour and
    // day (counted from 1970) in which the user last spoke.
    bool present = false;
    qint64 spokeHour = -1;
    qint64 spokeDay = -1;
    bool dirty = false;
};

struct Channel
{
    QHash<QString, User> users; // by the name as written
    QList<QString> dirty;       // names with counts to write
    qint64 lines = 0;           // talk and emotes, this hour and day
    qint64 joins = 0;
    qint64 leaves = 0;
    // Absolute for the running hour and day, written as the larger of
    // this and what the database holds.
    qint64 hourSpeakers = 0;
    qint64 daySpeakers = 0;
    qint64 present = 0;
    qint64 mostUsers = 0;
    bool touched = false;
};

// The local hour the counts belong to.
struct Period
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    qint64 hourIndex = -1; // hours since 1970, local
    qint64 dayIndex = -1;  // days since 1970, local
    QString day;           // "YYYY-MM-DD"
    QString hour;          // "YYYY-MM-DD HH"
    int hourOfDay = 0;
};
Period PeriodAt(qint64 ms);

class Counter
{
public:
    // beforeNewHour runs when a line belongs to a later hour than the counts
    // held: it writes them and calls Written.
    explicit Counter(std::function<void()> beforeNewHour = {});

    // A new channel: everybody listed in the old one is gone from view.
    void Channel(const QString &name);
    void Listed(const QString &name, qint64 ms);
    void Join(const QString &name, qint64 ms);
    void Leave(const QString &name, qint64 ms);
    void Talk(const QString &name, const QString &text, qint64 ms);
    void Emote(const QString &name, qint64 ms);
    // Information lines: kicks and bans are told this way.
    void Info(const QString &text, qint64 ms);

    bool HasCounts() const;
    const QHash<QString, StatsCounts::Channel> &Channels() const { return channels_; }
    const Period &CurrentPeriod() const { return period_; }
    // Everything held has been written: counts start again from zero.
    void Written();

private:
    StatsCounts::Channel *at(qint64 ms);
    User &user(StatsCounts::Channel &channel, const QString &name, qint64 ms);
    void spoke(StatsCounts::Channel &channel, User &user);

    std::function<void()> beforeNewHour_;
    QHash<QString, StatsCounts::Channel> channels_;
    QString channel_;
    StatsCounts::Channel *current_ = nullptr;
    Period period_;
};

// Words in a line: runs of characters between blanks.
qint64 CountWords(QStringView text);

} // namespace StatsCounts
