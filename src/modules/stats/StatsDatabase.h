#pragma once
// The statistics database: Stats.sqlite beside Config.ini, reached through
// Qt SQL with plain SQL, so another driver can take its place later. Its
// schema grows by numbered migrations recorded in the table schema_version.
#include <QSqlDatabase>
#include <QString>

namespace StatsDatabase {

inline const QString FileName = QStringLiteral("Stats.sqlite");

struct Opened
{
    QSqlDatabase db;  // invalid when even a fresh file could not be opened
    QString problem;  // what went wrong, for the chat log in red; empty when all went well
};

// Opens (creating when missing, owner-only) the database at path under the
// given connection name and brings its schema up to date. A file that cannot
// be read as a database is moved aside as "<path>.damaged-YYYY-MM-DD" and a
// new one started; problem then tells so.
Opened Open(const QString &path, const QString &connectionName);
// Closes and forgets the connection.
void Close(const QString &connectionName);
// Moves the damaged file aside and opens a new one in its place.
Opened StartAfresh(const QString &path, const QString &connectionName, const QString &reason);

// The schema version the migrations lead to.
int LatestVersion();
// Whether an error means the file itself is damaged, rather than busy or full.
bool IsDamage(const QString &nativeErrorCode);

} // namespace StatsDatabase
