#pragma once
// The ban list (Banlist.txt: "pattern [reason...]"), the safe list
// (Safelist.txt: "pattern") and the banned phrases (Phrases.txt: one phrase a
// line). Read at every logon; each change is saved at once.
#include <QString>

#include <optional>

namespace ChannelLists {

void LoadLists();
void ResetLists();

// The reason of the first ban-list entry the name matches ("Banned" when the
// entry gives none); nothing when the name matches none.
std::optional<QString> BanReasonFor(const QString &name);
bool IsSafe(const QString &name);
// Whether the text holds a banned phrase, without regard to case.
bool HasBannedPhrase(const QString &text);

// Add: false only when the file could not be saved. Remove: false when the
// pattern or phrase was not on the list (compared without regard to case).
bool AddBan(const QString &pattern, const QString &reason);
bool RemoveBan(const QString &pattern);
bool AddSafe(const QString &pattern);
bool RemoveSafe(const QString &pattern);
bool AddPhrase(const QString &phrase);
bool RemovePhrase(const QString &phrase);

} // namespace ChannelLists
