#include "modules/stats/StatsCounts.h"

#include <QDateTime>

namespace StatsCounts {

namespace {
const QString KickedBy = QStringLiteral(" was kicked out of the channel by ");
const QString BannedBy = QStringLiteral(" was banned by ");

// The name before a server's "NAME was kicked ..." or "NAME was banned ...".
QString actedOn(const QString &text, const QString &phrase)
{
    const qsizetype blank = text.indexOf(u' ');
    if (blank <= 0 || QStringView(text).mid(blank, phrase.size()) != phrase)
        return QString();
    return text.left(blank);
}
} // namespace

Period PeriodAt(qint64 ms)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    const QDate date = local.date();
    Period period;
    period.hourOfDay = local.time().hour();
    const QDateTime start(date, QTime(period.hourOfDay, 0));
    period.startMs = qMin(start.toMSecsSinceEpoch(), ms);
    period.endMs = qMax(start.addSecs(3600).toMSecsSinceEpoch(), ms + 1);
    period.dayIndex = date.toJulianDay();
    period.hourIndex = period.dayIndex * 24 + period.hourOfDay;
    period.day = date.toString(Qt::ISODate);
    period.hour = period.day + u' ' + QStringLiteral("%1").arg(period.hourOfDay, 2, 10, QLatin1Char('0'));
    return period;
}

qint64 CountWords(QStringView text)
{
    qint64 words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool blank = c.isSpace();
        words += !blank && !inWord;
        inWord = !blank;
    }
    return words;
}

Counter::Counter(std::function<void()> beforeNewHour) : beforeNewHour_(std::move(beforeNewHour)) {}

void Counter::Channel(const QString &name)
{
    for (StatsCounts::Channel &channel : channels_) {
        for (User &user : channel.users)
            user.present = false;
        channel.present = 0;
    }
    channel_ = name;
    channels_[name]; // made here, so current_ stays valid until the next channel
    current_ = &channels_[name];
}

StatsCounts::Channel *Counter::at(qint64 ms)
{
    if (!current_)
        return nullptr;
    if (ms >= period_.startMs && ms < period_.endMs)
        return current_;
    if (HasCounts() && beforeNewHour_)
        beforeNewHour_();
    const Period next = PeriodAt(ms);
    const bool newDay = next.dayIndex != period_.dayIndex;
    period_ = next;
    for (StatsCounts::Channel &channel : channels_) {
        channel.hourSpeakers = 0;
        if (!newDay)
            continue;
        channel.daySpeakers = 0;
        channel.mostUsers = channel.present;
        // Only those still here need remembering into the new day.
        channel.users.removeIf([](const QHash<QString, User>::iterator it) { return !it->present && !it->dirty; });
    }
    return current_;
}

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
    return user;
}

void Counter::spoke(StatsCounts::Channel &channel, User &user)
{
    ++channel.lines;
    if (user.spokeHour != period_.hourIndex) {
        user.spokeHour = period_.hourIndex;
        ++channel.hourSpeakers;
    }
    if (user.spokeDay != period_.dayIndex) {
        user.spokeDay = period_.dayIndex;
        ++channel.daySpeakers;
    }
}

void Counter::Listed(const QString &name, qint64 ms)
{
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    User &listed = user(*channel, name, ms);
    if (listed.present)
        return;
    listed.present = true;
    channel->mostUsers = qMax(channel->mostUsers, ++channel->present);
}

void Counter::Join(const QString &name, qint64 ms)
{
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    ++channel->joins;
    ++user(*channel, name, ms).joins;
    Listed(name, ms);
}

void Counter::Leave(const QString &name, qint64 ms)
{
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    ++channel->leaves;
    User &left = user(*channel, name, ms);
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
    talker.words += CountWords(text);
    spoke(*channel, talker);
}

void Counter::Emote(const QString &name, qint64 ms)
{
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    User &emoter = user(*channel, name, ms);
    ++emoter.emotes;
    spoke(*channel, emoter);
}

void Counter::Info(const QString &text, qint64 ms)
{
    if (!text.contains(u" was "))
        return;
    StatsCounts::Channel *channel = at(ms);
    if (!channel)
        return;
    if (const QString kicked = actedOn(text, KickedBy); !kicked.isEmpty())
        ++user(*channel, kicked, ms).kicks;
    else if (const QString banned = actedOn(text, BannedBy); !banned.isEmpty())
        ++user(*channel, banned, ms).bans;
}

bool Counter::HasCounts() const
{
    for (const StatsCounts::Channel &channel : channels_) {
        if (channel.touched)
            return true;
    }
    return false;
}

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
        channel.lines = channel.joins = channel.leaves = 0;
        channel.touched = false;
    }
}

} // namespace StatsCounts
