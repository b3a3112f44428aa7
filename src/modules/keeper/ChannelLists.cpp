#include "modules/keeper/ChannelLists.h"

#include "modules/keeper/ListFile.h"
#include "modules/keeper/Patterns.h"

namespace ChannelLists {

namespace {

ListFile &banFile()
{
    static ListFile file(QStringLiteral("Banlist.txt"), true);
    return file;
}

ListFile &safeFile()
{
    static ListFile file(QStringLiteral("Safelist.txt"), true);
    return file;
}

// A phrase may well begin with '#': no comments here.
ListFile &phraseFile()
{
    static ListFile file(QStringLiteral("Phrases.txt"), false);
    return file;
}

QString FirstWord(const QString &entry)
{
    return entry.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QString AfterFirstWord(const QString &entry)
{
    return entry.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty).trimmed();
}

struct Ban
{
    QString pattern; // lower-cased
    QString reason;
};

// The ban and safe lists split once, not at every user line.
struct Parsed
{
    QList<Ban> bans;
    QStringList safe;    // lower-cased
    QStringList phrases; // lower-cased
};

Parsed &parsed()
{
    static Parsed p;
    return p;
}

void Parse()
{
    Parsed &p = parsed();
    p.bans.clear();
    p.safe.clear();
    p.phrases.clear();
    for (const QString &entry : banFile().Entries())
        p.bans.append({FirstWord(entry).toLower(), AfterFirstWord(entry)});
    for (const QString &entry : safeFile().Entries())
        p.safe << FirstWord(entry).toLower();
    for (const QString &entry : phraseFile().Entries())
        p.phrases << entry.toLower();
}

// Removes the first entry whose key (by keyOf) is text, and saves.
bool RemoveFirst(ListFile &file, const QString &text, QString (*keyOf)(const QString &))
{
    const QStringList entries = file.Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (keyOf(entries[i]).toLower() == text.trimmed().toLower()) {
            file.RemoveEntry(i);
            Parse();
            file.Save();
            return true;
        }
    }
    return false;
}

bool Append(ListFile &file, const QString &entry)
{
    file.AppendEntry(entry);
    Parse();
    return file.Save();
}

QString Whole(const QString &entry)
{
    return entry;
}

} // namespace

void LoadLists()
{
    banFile().Load();
    safeFile().Load();
    phraseFile().Load();
    Parse();
}

void ResetLists()
{
    banFile().Clear();
    safeFile().Clear();
    phraseFile().Clear();
    Parse();
}

std::optional<QString> BanReasonFor(const QString &name)
{
    const QString lowered = name.toLower();
    for (const Ban &ban : std::as_const(parsed().bans)) {
        if (Patterns::MatchesLowered(ban.pattern, lowered))
            return ban.reason.isEmpty() ? QStringLiteral("Banned") : ban.reason;
    }
    return std::nullopt;
}

bool IsSafe(const QString &name)
{
    const QString lowered = name.toLower();
    for (const QString &pattern : std::as_const(parsed().safe)) {
        if (Patterns::MatchesLowered(pattern, lowered))
            return true;
    }
    return false;
}

bool HasBannedPhrase(const QString &text)
{
    const QStringList &phrases = parsed().phrases;
    if (phrases.isEmpty())
        return false;
    const QString lowered = text.toLower();
    for (const QString &phrase : phrases) {
        if (lowered.contains(phrase))
            return true;
    }
    return false;
}

bool AddBan(const QString &pattern, const QString &reason)
{
    return Append(banFile(), reason.isEmpty() ? pattern : pattern + QLatin1Char(' ') + reason);
}

bool RemoveBan(const QString &pattern)
{
    return RemoveFirst(banFile(), pattern, FirstWord);
}

bool AddSafe(const QString &pattern)
{
    return Append(safeFile(), pattern);
}

bool RemoveSafe(const QString &pattern)
{
    return RemoveFirst(safeFile(), pattern, FirstWord);
}

bool AddPhrase(const QString &phrase)
{
    return Append(phraseFile(), phrase);
}

bool RemovePhrase(const QString &phrase)
{
    return RemoveFirst(phraseFile(), phrase, Whole);
}

} // namespace ChannelLists
