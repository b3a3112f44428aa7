#pragma once
// The counts of what happened in channels since they were last written:
// kept in memory, so a flood costs no disk write per line. All counts held
// at one time belong to one local day; the owner writes them out (and calls
// Written) before the first line of the next day is counted.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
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
    qint64 firstMs = 0;    // first and last seen since the last write
    qint64 lastMs = 0;
    std::array<qint32, 24> hourLines{}; // lines by hour of day
    // Kept across writes: whether the user is listed now, and the hour and
    // day in which the user last spoke.
    bool present = false;
    qint64 spokeHour = -1;
    qint64 spokeDay = -1;
    bool dirty = false;
};

struct Channel
{
    QHash<QString, User> users; // by the name as written
    QList<QString> dirty;       // names with counts to write
    std::array<qint64, 24> hourLines{}; // talk and emotes, since the last write
    qint64 joins = 0;
    qint64 leaves = 0;
    // Absolute for the running day, written as the larger of this and what
    // the database holds.
    std::array<qint64, 24> hourSpeakers{};
    qint64 daySpeakers = 0;
    qint64 present = 0;
    qint64 mostUsers = 0;
    bool touched = false;
};

// The local day the counts belong to, with the start of each of its hours.
struct Period
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    QDate date;
    QString day;    // "YYYY-MM-DD"
    QString week;   // the week's Monday, "YYYY-MM-DD"
    std::array<qint64, 25> hourStart{}; // [24] is the next day's start
    int HourOf(qint64 ms) const;
};
Period PeriodAt(qint64 ms);

class Counter
{
public:
    // beforeNewDay runs when a line belongs to another day than the counts
    // held: it writes them and calls Written.
    explicit Counter(std::function<void()> beforeNewDay = {});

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
    void spoke(StatsCounts::Channel &channel, User &user, int hour);

    std::function<void()> beforeNewDay_;
    QHash<QString, StatsCounts::Channel> channels_;
    StatsCounts::Channel *current_ = nullptr;
    Period period_;
    bool held_ = false;       // any channel touched since the last write
    int hour_ = 0;            // of the last line, and its span
    qint64 hourFromMs_ = 0;
    qint64 hourToMs_ = 0;
};

// Words in a line: runs of characters between blanks.
qint64 CountWords(QStringView text);

} // namespace StatsCounts
