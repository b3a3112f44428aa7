#pragma once
// Channel statistics: the chat handlers hand every line they see here once.
// Counts are held in memory and written to Stats.sqlite in one transaction
// at most every WriteEveryMs and when the program ends. [Options] Stats=0
// turns it off (read at each logon).
#include <QSqlDatabase>
#include <QString>

namespace Stats {

inline constexpr qint64 WriteEveryMs = 5000;

enum class Seen {
    LoggedOn, // reads the option, opens the database
    Channel,  // text: the channel's name
    Listed,   // name: a user in the list on entering
    Join,
    Leave,
    Talk,     // name and text
    Emote,
    Info,     // text: an information line (kicks and bans are told so)
};

void Record(Seen what, const QString &name = QString(), const QString &text = QString());

// Whether recording is on since the last logon.
bool Enabled();
// Writes the counts held now.
void Flush();
// The database the commands, the window and the report read: what was
// written, at most WriteEveryMs behind (Flush first to read everything).
// Opens it when needed; invalid when it cannot be.
QSqlDatabase Database();

// Forgets everything held and closes the database.
void Reset();

} // namespace Stats
