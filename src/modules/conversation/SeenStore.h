#pragma once
// Where and when each name was last seen in a channel the bot was in, kept
// across restarts in Seen.txt beside Config.ini: one line per name, oldest
// first, "milliseconds since 1970 UTC<TAB>name<TAB>channel". A missing file,
// or lines that cannot be read, count as names never seen.
#include <QDateTime>
#include <QString>
#include <optional>

namespace SeenStore {

// Beyond this many names the one seen longest ago is forgotten.
inline constexpr qsizetype MaxNames = 10000;
// A busy channel changes the store all the time; the file follows this often.
inline constexpr qint64 SaveEverySeconds = 60;
inline const QString FileName = QStringLiteral("Seen.txt");

struct Sighting
{
    QString name; // as last seen, in its own case
    QString channel;
    QDateTime when;
};

// Reads the file now, if it has not been read yet: at logon, so what it
// passes over is told with the other files.
void Open();
void Record(const QString &name, const QString &channel);
// Any case of the name finds it.
std::optional<Sighting> Find(const QString &name);
qsizetype Count();

// Writes the file when something changed and the last write (or the read)
// is a minute old.
void SaveIfDue();
// Writes the file now if something changed since the last write; runs also
// when the program ends.
void Save();
// Forgets what is in memory; the next use reads the file again.
void Reset();

} // namespace SeenStore
