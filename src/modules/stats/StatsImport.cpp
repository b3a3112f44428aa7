/*
 * Replays the bot's daily log files through a Counter and stores each day with StatsWriter, one
 * transaction per day. Files are read in name order, so the channel joined and the bot's name
 * carry into later days, even across days passed over. A day found in imported_days or days is
 * skipped. Each day written is added to imported_days. The import stops at the first day whose
 * write fails.
 */
#include "modules/stats/StatsImport.h"

#include "modules/stats/StatsCounts.h"
#include "modules/stats/StatsWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace StatsImport {

namespace {

// These are the log's fixed wordings that Reader matches against the text after the time.
const QString JoinedChannel = QStringLiteral("Joined Channel: ");
const QString LoggedOnAs = QStringLiteral("Logged on as: ");
const QString HasJoined = QStringLiteral(" has joined the channel.");
const QString HasLeft = QStringLiteral(" has left the channel.");

// The moment of "HH:MM:SS" on the file's day, through the start of each
// local hour, so a day that changes its clock is still read right.
class DayClock
{
public:
    // Only the hour starts are kept. Minutes and seconds are added as an offset within the hour.
    explicit DayClock(const QDate &day)
    {
        for (int hour = 0; hour < 24; ++hour)
            hourStart_[hour] = QDateTime(day, QTime(hour, 0)).toMSecsSinceEpoch();
    }
    // -1 when the text holds no time.
    qint64 At(QStringView time) const
    {
        if (time.size() != 8 || time[2] != u':' || time[5] != u':')
            return -1;
        const int hour = time.left(2).toInt(), minute = time.mid(3, 2).toInt(), second = time.mid(6, 2).toInt();
        if (hour < 0 || hour > 23)
            return -1;
        // For example, "14:05:30" gives hourStart_[14] + 330000.
        return hourStart_[hour] + (minute * 60 + second) * 1000;
    }

private:
    std::array<qint64, 24> hourStart_{};
};

// Holds the counter it feeds and the bot's own name, which is learned from "Logged on as:" lines
// and used to leave the bot's talk uncounted.
struct Reader
{
    StatsCounts::Counter &counter;
    QString botName;

    // Only what carries over into the next day: the channel and the name.
    bool Follow(const QString &text)
    {
        // Switching channel clears everyone's presence, as in Counter::Channel.
        if (text.startsWith(JoinedChannel)) {
            counter.Channel(text.mid(JoinedChannel.size()));
            return true;
        }
        if (text.startsWith(LoggedOnAs)) {
            botName = text.mid(LoggedOnAs.size());
            return true;
        }
        return false;
    }

    void Count(const QString &text, qint64 ms)
    {
        if (Follow(text))
            return;
        if (text.startsWith(u'<'))
            return said(text, ms);
        if (text.endsWith(HasJoined))
            return counter.Join(nameBefore(text, HasJoined), ms);
        if (text.endsWith(HasLeft))
            return counter.Leave(nameBefore(text, HasLeft), ms);
        // Anything else may be a kick or ban, which Info recognises itself.
        counter.Info(text, ms);
    }

private:
    // For example, "bob has joined the channel." gives "bob".
    static QString nameBefore(const QString &text, const QString &end)
    {
        return text.left(text.size() - end.size());
    }

    // "<NAME> text" is talk, "<NAME text>" an emote; whispers are neither.
    void said(const QString &text, qint64 ms)
    {
        const qsizetype blank = text.indexOf(u' ');
        if (blank < 0)
            return;
        // The text starts with '<', so blank is at least 1 and blank - 1 is a valid index.
        if (text[blank - 1] == u'>') {
            // This strips '<' and '>'. For example, "<bob> hi" has blank 5 and gives "bob".
            const QString name = text.mid(1, blank - 2);
            // "From:" and "To:" mark whispers, and the bot's own lines are left out, whatever
            // their case.
            if (name.isEmpty() || name == u"From:" || name == u"To:" || name.compare(botName, Qt::CaseInsensitive) == 0)
                return;
            counter.Listed(name, ms); // who talks is there
            return counter.Talk(name, text.mid(blank + 1), ms);
        }
        if (text.endsWith(u'>')) {
            // For example, "<bob waves>" has blank 4 and gives "bob".
            const QString name = text.mid(1, blank - 1);
            counter.Listed(name, ms);
            counter.Emote(name, ms);
        }
    }
};

// Looks in both imported_days and days. A query that fails reads as known, so that day is passed
// over rather than counted.
bool dayKnown(QSqlDatabase &db, const QString &day)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT (SELECT COUNT(*) FROM imported_days WHERE day = ?)"
                                 " + (SELECT COUNT(*) FROM days WHERE day = ?)"));
    query.addBindValue(day);
    query.addBindValue(day);
    return !query.exec() || !query.next() || query.value(0).toLongLong() > 0;
}

QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An unreadable file gives no lines. A trailing '\r' is removed later, in importDay.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// "[HH:MM:SS] text": the time and the text, or no time.
QStringView timeOf(const QString &line)
{
    // The bracketed time plus one space is 11 characters, so the text starts at index 11.
    if (line.size() < 11 || line[0] != u'[' || line[9] != u']' || line[10] != u' ')
        return {};
    return QStringView(line).mid(1, 8);
}

// Runs inside importDay's transaction, so the counts and the imported_days row are kept or undone
// together.
bool writeDay(QSqlDatabase &db, StatsCounts::Counter &counter, const QString &day, QString &problem)
{
    QString code;
    if (counter.HasCounts() && !StatsWriter::Write(db, counter, problem, code))
        return false;
    counter.Written();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO imported_days (day) VALUES (?)"));
    query.addBindValue(day);
    if (!query.exec()) {
        problem = query.lastError().text();
        return false;
    }
    return true;
}

qint64 importDay(QSqlDatabase &db, Reader &reader, const QDate &date, const QStringList &text, QString &problem)
{
    const DayClock clock(date);
    db.transaction();
    QString failed;
    StatsCounts::Counter &counter = reader.counter;
    qint64 read = 0;
    for (const QString &line : text) {
        const qint64 ms = clock.At(timeOf(line));
        if (ms < 0)
            continue;
        // The '\r' left by CRLF files is chopped.
        reader.Count(line.mid(11).chopped(line.endsWith(u'\r') ? 1 : 0), ms);
        ++read;
    }
    // On failure, the counter is emptied as well, so this day's counts do not leak into the next
    // one.
    if (!writeDay(db, counter, date.toString(Qt::ISODate), failed) || !db.commit()) {
        problem = failed.isEmpty() ? db.lastError().text() : failed;
        db.rollback();
        counter.Written();
    }
    return read;
}

} // namespace

Result Import(QSqlDatabase &db, const QString &logsFolder)
{
    Result result;
    QString failed;
    // Runs only when a line falls outside a day still holding counts. Only the first failure is
    // kept as the problem.
    StatsCounts::Counter counter([&] {
        QString code;
        if (!StatsWriter::Write(db, counter, failed, code) && result.problem.isEmpty())
            result.problem = failed;
        counter.Written();
    });
    Reader reader{counter, QString()};
    const QDir folder(logsFolder);
    // Names of the form YYYY-MM-DD.txt sort by date under QDir::Name.
    for (const QString &name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QDate date = QDate::fromString(name.left(10), Qt::ISODate);
        // 14 is the 10 date characters plus ".txt".
        if (!date.isValid() || name.size() != 14)
            continue;
        const QStringList text = lines(folder.filePath(name));
        if (dayKnown(db, date.toString(Qt::ISODate))) {
            ++result.daysPassedOver;
            // Days passed over are still followed, so later days know their channel and the bot's
            // name.
            for (const QString &line : text)
                reader.Follow(line.mid(11).trimmed());
            continue;
        }
        result.lines += importDay(db, reader, date, text, result.problem);
        ++result.daysRead;
        // importDay writes any failure into result.problem, which ends the import.
        if (!result.problem.isEmpty())
            break;
    }
    return result;
}

} // namespace StatsImport
