/*
 * Keeps the record of the bot's bans in one ListFile for Bans.txt, reached through file(). Add
 * writes a tab-joined line stamped with Clock::NowMs, trims the oldest lines past MaxEntries and
 * saves. Last reads lines back from the newest. TakeForPattern and Drop take out matching lines
 * and save only when any went. Each change first calls LoadIfEdited on the file before touching
 * its entries.
 */
#include "modules/keeper/BanRecord.h"

#include "modules/conversation/Clock.h"
#include "modules/keeper/ListFile.h"

#include <optional>

namespace BanRecord {

namespace {

// Must match the text Keeper::Consider writes before a pattern, or TakeForPattern finds no line to
// take out.
const QString BanListWhy = QStringLiteral("ban list ");

ListFile &file()
{
    static ListFile f(QStringLiteral("Bans.txt"), true);
    return f;
}

// A tab or line end in a text would break the line it is written in.
QString Field(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

std::optional<Entry> Parse(const QString &line)
{
    const QStringList fields = line.split(u'\t');
    bool ok = false;
    // "123\tbob\tlobby\tflood" splits into four fields and gives an Entry; a line of three fields
    // or a first field that is no number leaves ok false and gives nothing.
    const qint64 when = fields.size() == 4 ? fields[0].toLongLong(&ok) : 0;
    if (!ok)
        return std::nullopt;
    return Entry{when, fields[1], fields[2], fields[3]};
}

void Trim()
{
    const qsizetype over = file().Entries().size() - MaxEntries;
    if (over <= 0)
        return;
    qsizetype dropped = 0;
    // The predicate is true for its first over calls and false after: with 10002 entries and
    // MaxEntries 10000, the first two lines it is asked about go.
    file().RemoveEntries([&](const QString &) { return dropped++ < over; });
}

} // namespace

void Load()
{
    file().Load();
}

void Add(const QString &name, const QString &channel, const QString &why)
{
    file().LoadIfEdited();
    file().AppendEntry(QStringLiteral("%1\t%2\t%3\t%4")
                           .arg(QString::number(Clock::NowMs()), Field(name), Field(channel), Field(why)));
    Trim();
    file().Save();
}

QList<Entry> Last(qsizetype count)
{
    QList<Entry> last;
    const QStringList &entries = file().Entries();
    // Walks back from the end and skips lines Parse rejects, so count 5 gives at most the five
    // newest readable entries.
    for (qsizetype i = entries.size() - 1; i >= 0 && last.size() < count; --i) {
        if (const std::optional<Entry> entry = Parse(entries[i]))
            last << *entry;
    }
    return last;
}

QStringList TakeForPattern(const QString &pattern, const QString &channel)
{
    file().LoadIfEdited();
    QStringList names;
    const qsizetype removed = file().RemoveEntries([&](const QString &line) {
        const std::optional<Entry> entry = Parse(line);
        // Both the channel and the whole why ("ban list " plus the pattern) must be equal, in any
        // case; names holds each name once however many lines it had.
        const bool match = entry && entry->channel.compare(channel, Qt::CaseInsensitive) == 0
                           && entry->why.compare(BanListWhy + pattern, Qt::CaseInsensitive) == 0;
        if (match && !names.contains(entry->name, Qt::CaseInsensitive))
            names << entry->name;
        return match;
    });
    if (removed > 0)
        file().Save();
    return names;
}

bool Drop(const QString &name)
{
    file().LoadIfEdited();
    const qsizetype removed = file().RemoveEntries([&](const QString &line) {
        const std::optional<Entry> entry = Parse(line);
        return entry && entry->name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (removed > 0)
        file().Save();
    return removed > 0;
}

void Reset()
{
    file().Clear();
}

} // namespace BanRecord
