#pragma once
// The ban list (Banlist.txt: "pattern [reason...]"), the safe list
// (Safelist.txt: "pattern") and the banned phrases (Phrases.txt: one phrase a
// line). Read at every logon; each change is saved at once.
#include <QString>
#include <QStringList>

#include <optional>

namespace ChannelLists {

// Reads the three files; lines that repeat an earlier one, and safe-list
// lines of more than one word, are told.
void LoadLists();

struct Counts
{
    qsizetype bans = 0;
    qsizetype safe = 0;
    qsizetype phrases = 0;
};
Counts Count();
void ResetLists();

// The reason of the first ban-list entry the name matches ("Banned" when the
// entry gives none); nothing when the name matches none.
std::optional<QString> BanReasonFor(const QString &name);
// The pattern of that entry, as the file writes it.
std::optional<QString> BanPatternFor(const QString &name);
bool IsSafe(const QString &name);
// The entries as the files hold them, for showing.
QStringList BanEntries();
QStringList SafeEntries();
QStringList PhraseEntries();
// Whether the text holds a banned phrase, without regard to case.
bool HasBannedPhrase(const QString &text);

// What became of a change: patterns and phrases are compared without regard
// to case, a pattern by itself (its reason aside).
enum class Change { Done, AlreadyThere, NotThere, NotSaved };

// Every change first takes up an edit made by hand, so it never writes over
// one; a change that cannot be saved leaves the list as the file holds it.
Change AddBan(const QString &pattern, const QString &reason);
// Removes every line of the pattern.
Change RemoveBan(const QString &pattern);
Change AddSafe(const QString &pattern);
Change RemoveSafe(const QString &pattern);
Change AddPhrase(const QString &phrase);
Change RemovePhrase(const QString &phrase);

// Reads the lists again that changed since the bot last read or wrote them.
void TakeUpEdits();

} // namespace ChannelLists
