/*
 * Formats the ban, safe, phrase and level lists and the recent bans as whispers to the speaker of
 * the running command. Each list view gathers its items from ChannelLists, AccessLevels or
 * Users.txt and hands them to Whisper. Whisper sends the empty message on its own, or else the
 * packed lines from Lines. Bans sends one whisper per recorded ban instead.
 */
#include "modules/keeper/ListViews.h"

#include "modules/Battlenet2.h"
#include "modules/Words.h"
#include "modules/conversation/ReplyContext.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/keeper/BanRecord.h"
#include "modules/keeper/ChannelLists.h"
#include "modules/keeper/Patterns.h"
#include "modules/modCommands.h"

#include <QDateTime>

namespace ListViews {

namespace {

constexpr qsizetype LastBans = 10;

qsizetype Bytes(const QString &text)
{
    // Length is counted in UTF-8 bytes, not characters, so a non-ASCII letter counts for more than
    // one.
    return text.toUtf8().size();
}

// A list is the asker's business: it never fills the channel.
void Whisper(const QString &title, const QStringList &items, const QString &empty)
{
    const QString asker = ReplyContext::Speaker();
    if (items.isEmpty()) {
        Battlenet2::SendWhisper(asker, empty);
        return;
    }
    for (const QString &line : Lines(title, items))
        Battlenet2::SendWhisper(asker, line);
}

} // namespace

QStringList Lines(const QString &title, const QStringList &items)
{
    QStringList lines;
    QString line = title;
    qsizetype shown = 0;
    for (const QString &item : items) {
        const QString joined = shown > 0 && line != title ? QStringLiteral(", ") + item : item;
        // A line is closed only when it already holds more than the title, so a single item longer
        // than MaxLineBytes still goes out on its own, over the limit. With the title "Levels: "
        // (8 bytes) and 20-byte items, the first line holds 7 items (8+20+6×22 = 160); the 8th
        // would make 182 and starts a new line.
        if (line != title && Bytes(line + joined) > MaxLineBytes) {
            lines << line;
            // When the MaxLines-th line is closed, the item that did not fit is dropped and
            // counted below with the rest.
            if (lines.size() == MaxLines)
                break;
            line = item;
        } else {
            line += joined;
        }
        ++shown;
    }
    // The last, partly filled line is added unless the limit was already reached; with no items it
    // is the title alone.
    if (lines.size() < MaxLines)
        lines << line;
    // 25 items with 12 shown add "... and 13 more." as a line beyond the MaxLines limit.
    if (shown < items.size())
        lines << QStringLiteral("... and %1 more.").arg(items.size() - shown);
    return lines;
}

// "pattern (reason)" for each entry; with an argument, the entries whose
// pattern it matches.
void BanList(const QString &argument)
{
    const QString wanted = Words::First(argument);
    QStringList items;
    for (const QString &entry : ChannelLists::BanEntries()) {
        const QString pattern = Words::First(entry);
        // Only the first word of the argument filters. It is passed as the pattern and each stored
        // pattern's text as the name, so "a*" lists stored patterns that begin with a.
        if (!wanted.isEmpty() && !Patterns::Matches(wanted, pattern))
            continue;
        const QString reason = Words::AfterFirst(entry);
        items << (reason.isEmpty() ? pattern : QStringLiteral("%1 (%2)").arg(pattern, reason));
    }
    Whisper(QStringLiteral("Ban list: "), items,
            wanted.isEmpty() ? QStringLiteral("The ban list is empty.")
                             : QStringLiteral("No ban pattern matches %1.").arg(wanted));
}

void SafeList()
{
    QStringList items;
    for (const QString &entry : ChannelLists::SafeEntries())
        items << Words::First(entry);
    Whisper(QStringLiteral("Safe list: "), items, QStringLiteral("The safe list is empty."));
}

void Phrases()
{
    Whisper(QStringLiteral("Banned phrases: "), ChannelLists::PhraseEntries(), QStringLiteral("No phrases are banned."));
}

// Users.txt first, at 100, then Access.txt, highest first.
void Levels()
{
    QStringList items;
    // Before Users.txt is first loaded varUsers holds no array, and nobody is listed from it.
    if (modCommands::varUsers) {
        for (const QString &name : *modCommands::varUsers) {
            if (!Words::Trimmed(name).isEmpty())
                items << name + QStringLiteral(" 100");
        }
    }
    for (const auto &[name, level] : AccessLevels::Grants())
        items << name + u' ' + QString::number(level);
    Whisper(QStringLiteral("Levels: "), items, QStringLiteral("Nobody has a level."));
}

void Bans()
{
    const QString asker = ReplyContext::Speaker();
    const QList<BanRecord::Entry> last = BanRecord::Last(LastBans);
    // With no records only this line is sent; the loop below then has nothing to do.
    if (last.isEmpty())
        Battlenet2::SendWhisper(asker, QStringLiteral("The bot has banned nobody."));
    for (const BanRecord::Entry &entry : last) {
        // The time is shown in local time to the minute.
        const QString when = QDateTime::fromMSecsSinceEpoch(entry.whenMs).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        Battlenet2::SendWhisper(asker, QStringLiteral("%1 in %2: %3, %4").arg(entry.name, entry.channel, entry.why, when));
    }
}

} // namespace ListViews
