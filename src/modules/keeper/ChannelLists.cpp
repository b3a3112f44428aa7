/*
 * Holds the ban list, the safe list and the phrase list as three ListFiles, with a lower-cased
 * copy of each in Parsed, so that matching a name or a line never splits the files again. Every
 * path that reads or changes a file (LoadLists, Saved, the LoadIfEdited checks, ResetLists,
 * TakeUpEdits) calls Parse after it, and the lookups read Parsed alone, so Parsed must be rebuilt
 * whenever entries change. Changes compare entries through a keyOf function: FirstWord for
 * patterns, Whole for phrases.
 */
#include "modules/keeper/ChannelLists.h"

#include "modules/Words.h"
#include "modules/keeper/ListFile.h"
#include "modules/keeper/Patterns.h"
#include "modules/mistakes/Mistakes.h"

#include <QHash>

#include <algorithm>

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
    return Words::First(entry);
}

struct Ban
{
    QString pattern; // lower-cased
    QString reason;
    QString written; // the pattern as the file has it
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
        p.bans.append({FirstWord(entry).toLower(), Words::AfterFirst(entry), FirstWord(entry)});
    for (const QString &entry : safeFile().Entries())
        p.safe << FirstWord(entry).toLower();
    for (const QString &entry : phraseFile().Entries())
        p.phrases << entry.toLower();
}

// A pattern with more words than one, and a line that says again what an
// earlier one said, are told.
void TellMistakes(const ListFile &file, QString (*keyOf)(const QString &), bool onePattern)
{
    QHash<QString, int> firstLine;
    const QStringList &entries = file.Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int line = file.LineNumberOf(i);
        const QString key = keyOf(entries[i]).toLower();
        if (onePattern && Words::Split(entries[i]).size() > 1)
            Mistakes::TellLine(file.FileName(), line, entries[i], QStringLiteral("a pattern is one word: the rest is not used"));
        if (firstLine.contains(key))
            Mistakes::TellLine(file.FileName(), line, entries[i],
                               QStringLiteral("the same as line %1").arg(firstLine.value(key)));
        else
            firstLine.insert(key, line);
    }
}

// Declared ahead because TellAllMistakes passes it before its body further down.
QString Whole(const QString &entry);

void TellAllMistakes()
{
    TellMistakes(banFile(), FirstWord, false);
    TellMistakes(safeFile(), FirstWord, true);
    TellMistakes(phraseFile(), Whole, false);
}

bool Holds(const ListFile &file, const QString &key, QString (*keyOf)(const QString &))
{
    const QStringList &entries = file.Entries();
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString &entry) {
        return keyOf(entry).compare(key, Qt::CaseInsensitive) == 0;
    });
}

Change Saved(ListFile &file)
{
    // Parse runs whether or not the save worked, so Parsed follows whatever entries the ListFile
    // holds after Save.
    const bool saved = file.Save();
    Parse();
    return saved ? Change::Done : Change::NotSaved;
}

Change Append(ListFile &file, const QString &key, const QString &entry, QString (*keyOf)(const QString &))
{
    // A reread file is parsed again before the check, so Holds and the append work on the entries
    // just read.
    if (file.LoadIfEdited())
        Parse();
    // With "bob* spam" in the list, adding "Bob*" with any reason gives AlreadyThere and writes
    // nothing.
    if (Holds(file, key, keyOf))
        return Change::AlreadyThere;
    file.AppendEntry(entry);
    return Saved(file);
}

Change RemoveAll(ListFile &file, const QString &key, QString (*keyOf)(const QString &))
{
    if (file.LoadIfEdited())
        Parse();
    const auto matches = [&](const QString &entry) { return keyOf(entry).compare(key, Qt::CaseInsensitive) == 0; };
    // Every entry whose key matches in any case goes; when none does, NotThere comes back and
    // nothing is saved.
    if (file.RemoveEntries(matches) == 0)
        return Change::NotThere;
    return Saved(file);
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
    TellAllMistakes();
}

Counts Count()
{
    const Parsed &p = parsed();
    return {p.bans.size(), p.safe.size(), p.phrases.size()};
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

std::optional<QString> BanPatternFor(const QString &name)
{
    const QString lowered = name.toLower();
    for (const Ban &ban : std::as_const(parsed().bans)) {
        if (Patterns::MatchesLowered(ban.pattern, lowered))
            return ban.written;
    }
    return std::nullopt;
}

QStringList BanEntries()
{
    return banFile().Entries();
}

QStringList SafeEntries()
{
    return safeFile().Entries();
}

QStringList PhraseEntries()
{
    return phraseFile().Entries();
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
    // No phrases: the text is not lowered at all.
    if (phrases.isEmpty())
        return false;
    const QString lowered = text.toLower();
    for (const QString &phrase : phrases) {
        // A plain substring test: "free gold" is found in "get FREE GOLD now" once that is
        // lowered, and also inside longer words.
        if (lowered.contains(phrase))
            return true;
    }
    return false;
}

Change AddBan(const QString &pattern, const QString &reason)
{
    // The key is the pattern alone, so a second AddBan of the same pattern with another reason
    // gives AlreadyThere.
    return Append(banFile(), pattern, reason.isEmpty() ? pattern : pattern + QLatin1Char(' ') + reason, FirstWord);
}

Change RemoveBan(const QString &pattern)
{
    // The argument is trimmed before comparing, so spaces around it do not stop a match.
    return RemoveAll(banFile(), Words::Trimmed(pattern), FirstWord);
}

Change AddSafe(const QString &pattern)
{
    return Append(safeFile(), pattern, pattern, FirstWord);
}

Change RemoveSafe(const QString &pattern)
{
    return RemoveAll(safeFile(), Words::Trimmed(pattern), FirstWord);
}

Change AddPhrase(const QString &phrase)
{
    return Append(phraseFile(), phrase, phrase, Whole);
}

Change RemovePhrase(const QString &phrase)
{
    return RemoveAll(phraseFile(), Words::Trimmed(phrase), Whole);
}

void TakeUpEdits()
{
    bool read = false;
    for (ListFile *file : {&banFile(), &safeFile(), &phraseFile()})
        read = file->LoadIfTouched() || read;
    if (!read)
        return;
    Parse();
    TellAllMistakes();
}

} // namespace ChannelLists
