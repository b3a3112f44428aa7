#pragma once
// Whom the bot banned: Bans.txt beside Config.ini, one line a ban,
// "milliseconds since 1970 UTC<TAB>name<TAB>channel<TAB>why", oldest first,
// at most MaxEntries (the oldest go). Why is "ban list PATTERN", "phrase",
// "lockdown", "flood" or "!ban by NAME". Written like the other lists.
#include <QList>
#include <QString>
#include <QStringList>

namespace BanRecord {

inline constexpr qsizetype MaxEntries = 10000;

struct Entry
{
    qint64 whenMs = 0;
    QString name;
    QString channel;
    QString why;
};

void Load();
void Add(const QString &name, const QString &channel, const QString &why);
// The newest count entries, newest first.
QList<Entry> Last(qsizetype count);
// Takes out the bans made in channel for the ban-list pattern (any case);
// the names they were made for.
QStringList TakeForPattern(const QString &pattern, const QString &channel);
// Takes out every ban of name (any case); false when there was none.
bool Drop(const QString &name);
void Reset();

} // namespace BanRecord
