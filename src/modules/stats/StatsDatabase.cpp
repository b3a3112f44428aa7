#include "modules/stats/StatsDatabase.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace StatsDatabase {

namespace {

// Each entry is one migration: its statements, run in one transaction.
// Entry n (counted from 1) brings the schema to version n. Never edit one
// that has shipped; add the next.
const QList<QStringList> &migrations()
{
    static const QList<QStringList> all = {
        {
            QStringLiteral("CREATE TABLE users (channel TEXT NOT NULL, name TEXT NOT NULL, shown TEXT NOT NULL,"
                           " lines INTEGER NOT NULL DEFAULT 0, words INTEGER NOT NULL DEFAULT 0,"
                           " emotes INTEGER NOT NULL DEFAULT 0, joins INTEGER NOT NULL DEFAULT 0,"
                           " kicks INTEGER NOT NULL DEFAULT 0, bans INTEGER NOT NULL DEFAULT 0,"
                           " first_seen INTEGER NOT NULL, last_seen INTEGER NOT NULL,"
                           " PRIMARY KEY (channel, name)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE user_days (channel TEXT NOT NULL, day TEXT NOT NULL, name TEXT NOT NULL,"
                           " lines INTEGER NOT NULL, PRIMARY KEY (channel, day, name)) WITHOUT ROWID"),
            // Weeks start on Monday, named by it: "this week" is one look-up.
            QStringLiteral("CREATE TABLE user_weeks (channel TEXT NOT NULL, week TEXT NOT NULL, name TEXT NOT NULL,"
                           " lines INTEGER NOT NULL, PRIMARY KEY (channel, week, name)) WITHOUT ROWID"),
            QStringLiteral("CREATE INDEX user_weeks_by_lines ON user_weeks (channel, week, lines)"),
            QStringLiteral("CREATE TABLE user_hours (channel TEXT NOT NULL, name TEXT NOT NULL, hour INTEGER NOT NULL,"
                           " lines INTEGER NOT NULL, PRIMARY KEY (channel, name, hour)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE hours (channel TEXT NOT NULL, hour TEXT NOT NULL, lines INTEGER NOT NULL,"
                           " speakers INTEGER NOT NULL, PRIMARY KEY (channel, hour)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE days (channel TEXT NOT NULL, day TEXT NOT NULL, lines INTEGER NOT NULL,"
                           " joins INTEGER NOT NULL, leaves INTEGER NOT NULL, speakers INTEGER NOT NULL,"
                           " most_users INTEGER NOT NULL, PRIMARY KEY (channel, day)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE imported_days (day TEXT PRIMARY KEY NOT NULL)"),
        },
    };
    return all;
}

// The native code of the last failure, to tell a busy file from a damaged one.
QString lastCode;

bool run(QSqlDatabase &db, const QString &sql, QString &problem)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    problem = query.lastError().text();
    lastCode = query.lastError().nativeErrorCode();
    return false;
}

// -1 when the file cannot be read as a database at all.
int currentVersion(QSqlDatabase &db, QString &problem)
{
    if (!run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"), problem))
        return -1;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"))) {
        problem = query.lastError().text();
        lastCode = query.lastError().nativeErrorCode();
        return -1;
    }
    return query.next() ? query.value(0).toInt() : 0;
}

bool migrate(QSqlDatabase &db, QString &problem)
{
    const int from = currentVersion(db, problem);
    if (from < 0)
        return false;
    for (int version = from + 1; version <= LatestVersion(); ++version) {
        db.transaction();
        bool ok = true;
        for (const QString &sql : migrations()[version - 1])
            ok = ok && run(db, sql, problem);
        ok = ok && run(db, QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(version), problem);
        if (!ok || !db.commit()) {
            db.rollback();
            return false;
        }
    }
    return true;
}

// SQLite makes its -wal and -shm files with the database's own permissions.
void createOwnerOnly(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    else
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

Opened tryOpen(const QString &path, const QString &connectionName)
{
    createOwnerOnly(path);
    Opened opened;
    opened.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    opened.db.setDatabaseName(path);
    opened.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!opened.db.open()) {
        opened.problem = opened.db.lastError().text();
        return opened;
    }
    QString problem;
    // A damaged file fails here already: its header is read on first use.
    if (!run(opened.db, QStringLiteral("PRAGMA journal_mode=WAL"), problem)
        || !run(opened.db, QStringLiteral("PRAGMA synchronous=NORMAL"), problem) || !migrate(opened.db, problem))
        opened.problem = problem.isEmpty() ? QStringLiteral("unknown error") : problem;
    return opened;
}

QString asideName(const QString &path)
{
    const QString base = path + QStringLiteral(".damaged-") + QDate::currentDate().toString(Qt::ISODate);
    QString name = base;
    for (int n = 2; QFile::exists(name); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

} // namespace

int LatestVersion()
{
    return int(migrations().size());
}

bool IsDamage(const QString &nativeErrorCode)
{
    // SQLITE_CORRUPT and SQLITE_NOTADB.
    return nativeErrorCode == u"11" || nativeErrorCode == u"26";
}

void Close(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

Opened StartAfresh(const QString &path, const QString &connectionName, const QString &reason)
{
    Close(connectionName);
    const QString aside = asideName(path);
    QFile::rename(path, aside);
    // What these hold belongs to the damaged file and would spoil the new one.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    Opened fresh = tryOpen(path, connectionName);
    const QString told = QStringLiteral("%1 could not be read (%2); it was moved aside as %3 and a new one started.")
                             .arg(FileName, reason, QFileInfo(aside).fileName());
    fresh.problem = fresh.problem.isEmpty() ? told : told + QStringLiteral(" The new one failed too: ") + fresh.problem;
    return fresh;
}

Opened Open(const QString &path, const QString &connectionName)
{
    lastCode.clear();
    Opened opened = tryOpen(path, connectionName);
    // Another program holding the file a while is no damage: it stays.
    if (opened.problem.isEmpty() || lastCode == u"5" || lastCode == u"6")
        return opened;
    opened.db = QSqlDatabase(); // let go, so the connection can be removed
    return StartAfresh(path, connectionName, opened.problem);
}

} // namespace StatsDatabase
