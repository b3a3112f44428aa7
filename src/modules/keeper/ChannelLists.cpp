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

// Removes the first entry whose key (by keyOf) is text, and saves.
bool RemoveFirst(ListFile &file, const QString &text, QString (*keyOf)(const QString &))
{
    const QStringList entries = file.Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (keyOf(entries[i]).compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            file.RemoveEntry(i);
            file.Save();
            return true;
        }
    }
    return false;
}

bool Append(ListFile &file, const QString &entry)
{
    file.AppendEntry(entry);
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
}

void ResetLists()
{
    banFile().Clear();
    safeFile().Clear();
    phraseFile().Clear();
}

std::optional<QString> BanReasonFor(const QString &name)
{
    for (const QString &entry : banFile().Entries()) {
        if (Patterns::Matches(FirstWord(entry), name)) {
            const QString reason = AfterFirstWord(entry);
            return reason.isEmpty() ? QStringLiteral("Banned") : reason;
        }
    }
    return std::nullopt;
}

bool IsSafe(const QString &name)
{
    for (const QString &entry : safeFile().Entries()) {
        if (Patterns::Matches(FirstWord(entry), name))
            return true;
    }
    return false;
}

bool HasBannedPhrase(const QString &text)
{
    for (const QString &phrase : phraseFile().Entries()) {
        if (text.contains(phrase, Qt::CaseInsensitive))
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
