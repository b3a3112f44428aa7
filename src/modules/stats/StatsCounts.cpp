/*
 * Keeps a day's counts per channel and per user in memory, fed one event at a time by Listed,
 * Join, Leave, Talk, Emote and Info. Each event first goes through at(), which returns the current
 * channel and, when the time falls outside the day held, runs the beforeNewDay callback and resets
 * the per-day tallies. user() then marks the name dirty. Channel must be called before any event,
 * or every event is dropped. After the owner stores the counts, Written zeroes them but keeps
 * presence and the last hour and day spoken.
 */
#include "modules/stats/StatsCounts.h"

#include <QDateTime>

namespace StatsCounts {

namespace {
const QString KickedBy = QStringLiteral(" was kicked out of the channel by ");
const QString BannedBy = QStringLiteral(" was banned by ");

// The name before a server's "NAME was kicked ..." or "NAME was banned ...".
QString actedOn(const QString &text, const QString &phrase)
{
    // The phrase must start exactly at the first space. For example, "bob was banned by op" with
    // BannedBy has blank 3, the text from there matches, and "bob" is returned. blank <= 0 rejects
    // lines with no space or a leading one.
    const qsizetype blank = text.indexOf(u' ');
    if (blank <= 0 || QStringView(text).mid(blank, phrase.size()) != phrase)
        return QString();
    return text.left(blank);
}
} // namespace

// The hour starts come from QDateTime on the local date, so a day whose clock changes gets its
// real hour lengths.
Period PeriodAt(qint64 ms)
{
    Period period;
    period.date = QDateTime::fromMSecsSinceEpoch(ms).date();
    for (int hour = 0; hour < 24; ++hour)
        period.hourStart[hour] = QDateTime(period.date, QTime(hour, 0)).toMSecsSinceEpoch();
    period.hourStart[24] = QDateTime(period.date.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    // The span is widened to contain ms, so ms always falls in [startMs, endMs) and at() does not
    // rebuild the period again for the same time.
    period.startMs = qMin(period.hourStart[0], ms);
    period.endMs = qMax(period.hourStart[24], ms + 1);
    period.day = period.date.toString(Qt::ISODate);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) steps back 2 days to
    // its Monday.
    period.week = period.date.addDays(1 - period.date.dayOfWeek()).toString(Qt::ISODate);
    return period;
}

// This is a linear scan over the hour starts. Anything before hourStart[1] is hour 0, and anything
// from hourStart[23] on is hour 23, so the result is always 0 to 23.
int Period::HourOf(qint64 ms) const
{
    int hour = 0;
    while (hour < 23 && ms >= hourStart[hour + 1])
        ++hour;
    return hour;
}

qint64 CountWords(QStringView text)
{
    qint64 words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        // Plain ASCII first: this runs for every talk line.
        const char16_t u = c.unicode();
        // In ASCII, only space and 0x09 to 0x0d count as blanks. Other characters go through
        // QChar::isSpace.
        const bool blank = u < 0x80 ? (u == u' ' || (u >= 0x09 && u <= 0x0d)) : c.isSpace();
        // A word is counted on each step from a blank to a non-blank. For example, "  hi  there"
        // gives 2.
        words += !blank && !inWord;
        inWord = !blank;
    }
    return words;
}

Counter::Counter(std::function<void()> beforeNewDay) : beforeNewDay_(std::move(beforeNewDay)) {}

// Presence is cleared in every channel, not only the old one, because only the new channel is
// being watched.
void Counter::Channel(const QString &name)
{
    for (StatsCounts::Channel &channel : channels_) {
        for (User &user : channel.users)
            user.present = false;
        channel.present = 0;
    }
    channels_[name]; // made here, so current_ stays valid until the next channel
    current_ = &channels_[name];
}

// Returns null until Channel has been called.
StatsCounts::Channel *Counter::at(qint64 ms)
{
    if (!current_)
        return nullptr;
    // This is the fast path: the time falls inside the hour span cached by the previous call.
    if (ms >= hourFromMs_ && ms < hourToMs_)
        return current_;
    // The time belongs to another day. Whatever is held is handed to the callback first, while
    // period_ still names the day it belongs to.
    if (ms < period_.startMs || ms >= period_.endMs) {
        if (HasCounts() && beforeNewDay_)
            beforeNewDay_();
        period_ = PeriodAt(ms);
        for (StatsCounts::Channel &channel : channels_) {
            channel.hourSpeakers.fill(0);
            channel.daySpeakers = 0;
            // The new day's peak starts from those already present.
            channel.mostUsers = channel.present;
            // Only those still here need remembering into the new day.
            channel.users.removeIf([](const QHash<QString, User>::iterator it) { return !it->present && !it->dirty; });
        }
    }
    hour_ = period_.HourOf(ms);
    hourFromMs_ = qMax(period_.startMs, period_.hourStart[hour_]);
    // Hour 23 runs to endMs, so times that PeriodAt stretched the day to cover still land in it.
    hourToMs_ = hour_ == 23 ? period_.endMs : period_.hourStart[hour_ + 1];
    if (ms < hourFromMs_ || ms >= hourToMs_) // a clock that jumped: no fast path
        hourFromMs_ = hourToMs_ = 0;
    return current_;
}

// The first touch since a write records the server's spelling and first time and queues the name
// for writing. Every touch moves lastMs and marks the counter as holding counts. Names are keyed
// exactly as given.
User &Counter::user(StatsCounts::Channel &channel, const QString &name, qint64 ms)
{
    User &user = channel.users[name];
    if (!user.dirty) {
        user.dirty = true;
        user.shown = name;
        user.firstMs = ms;
        channel.dirty << name;
    }
    user.lastMs = ms;
    channel.touched = true;
    held_ = true;
    return user;
}

void Counter::spoke(StatsCounts::Channel &channel, User &user, int hour)
{
    ++channel.hourLines[hour];
    // Julian day times 24 plus the hour is unique across days. With spokeDay, this lets a user
    // raise hourSpeakers once per hour and daySpeakers once per day. Both survive Written, so a
    // mid-hour write does not count anyone twice.
    const qint64 hourIndex = period_.date.toJulianDay() * 24 + hour;
    if (user.spokeHour != hourIndex) {
        user.spokeHour = hourIndex;
        ++channel.hourSpeakers[hour];
    }
    if (user.spokeDay != period_.date.toJulianDay()) {
        user.spokeDay = period_.date.toJulianDay();
        ++channel.daySpeakers;
    }
}

namespace {
// A second arrival of someone already present changes nothing; mostUsers keeps the peak of
// present.
void cameIn(StatsCounts::Channel &channel, User &user)
{
    if (user.present)
        return;
    user.present = true;
    channel.mostUsers = qMax(channel.mostUsers, ++channel.present);
}
} // namespace

void Counter::Listed(const QString &name, qint64 ms)
{
    if (StatsCounts::Channel *channel = at(ms))
        cameIn(*channel, user(*channel, name, ms));
}

void Counter::Join(const QString &name, qint64 ms)
{
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    ++channel->joins;
    User &joined = user(*channel, name, ms);
    ++joined.joins;
    cameIn(*channel, joined);
}

void Counter::Leave(const QString &name, qint64 ms)
{
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    ++channel->leaves;
    User &left = user(*channel, name, ms);
    // A leave from someone not listed as present still counts as a leave, but does not lower
    // present.
    if (left.present) {
        left.present = false;
        --channel->present;
    }
}

void Counter::Talk(const QString &name, const QString &text, qint64 ms)
{
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    User &talker = user(*channel, name, ms);
    ++talker.lines;
    // hour_ was set by at() for this same time.
    ++talker.hourLines[hour_];
    talker.words += CountWords(text);
    spoke(*channel, talker, hour_);
}

void Counter::Emote(const QString &name, qint64 ms)
{
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    User &emoter = user(*channel, name, ms);
    ++emoter.emotes;
    spoke(*channel, emoter, hour_);
}

void Counter::Info(const QString &text, qint64 ms)
{
    // This is a cheap filter before at(), so other information lines never move the day.
    if (!text.contains(u" was "))
        return;
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    // Kicks are tested before bans.
    if (const QString kicked = actedOn(text, KickedBy); !kicked.isEmpty())
        ++user(*channel, kicked, ms).kicks;
    else if (const QString banned = actedOn(text, BannedBy); !banned.isEmpty())
        ++user(*channel, banned, ms).bans;
}

bool Counter::HasCounts() const
{
    return held_;
}

// Only dirty users are reset. Users who are absent and were not dirty stay until the next day
// prunes them.
void Counter::Written()
{
    for (StatsCounts::Channel &channel : channels_) {
        for (const QString &name : std::as_const(channel.dirty)) {
            User &user = channel.users[name];
            const User kept = user;
            user = User();
            user.present = kept.present;
            user.spokeHour = kept.spokeHour;
            user.spokeDay = kept.spokeDay;
        }
        channel.dirty.clear();
        channel.hourLines.fill(0);
        // hourSpeakers, daySpeakers, present and mostUsers are left alone: they are absolute for
        // the running day.
        channel.joins = channel.leaves = 0;
        channel.touched = false;
    }
    held_ = false;
}

} // namespace StatsCounts
