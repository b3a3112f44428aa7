/*
 * Keeps one process-wide State: whether recording is on, whether the "stats" connection is open,
 * the in-memory Counter and a single-shot timer. Record starts recording on a logon and hands each
 * line it sees to the Counter. Then it writes at once if WriteEveryMs have passed since the last
 * write, and otherwise arms the timer for the rest of that time. Flush writes the held counts in
 * one transaction, and a failure with a damage code starts the file afresh and tries once more. A
 * failure is told in red once until a write succeeds.
 */
#include "modules/stats/Stats.h"

#include "modules/Battlenet2.h"
#include "modules/conversation/Clock.h"
#include "modules/stats/StatsCounts.h"
#include "modules/stats/StatsDatabase.h"
#include "modules/stats/StatsWriter.h"
#include "platform/Colors.h"
#include "platform/System.h"

#include <QSqlError>
#include <QTimer>
#include <memory>

namespace Stats {

namespace {
const QString ConnectionName = QStringLiteral("stats");

struct State
{
    bool enabled = false;
    bool open = false;
    // Set once a failure is told, so the same failure is not told on every write; a success clears
    // it.
    bool failureTold = false;
    // Tick of the last write attempt, whether it succeeded or not; writeLater measures its wait
    // from it.
    qint64 lastWrite = 0;
    std::unique_ptr<StatsCounts::Counter> counter;
    std::unique_ptr<QTimer> timer;
};

State &state()
{
    static State s;
    return s;
}

void tell(const QString &problem)
{
    Battlenet2::WriteChat(problem + QStringLiteral("\r\n"), platform::Red);
}

QString path()
{
    return platform::ProgramFile(StatsDatabase::FileName);
}

bool openDatabase()
{
    State &s = state();
    if (s.open)
        return true;
    // A problem is told even when the database still opened, because open follows the database
    // alone.
    const StatsDatabase::Opened opened = StatsDatabase::Open(path(), ConnectionName);
    if (!opened.problem.isEmpty())
        tell(opened.problem);
    s.open = opened.db.isOpen();
    return s.open;
}

bool writeOnce(QString &problem, QString &code)
{
    // false: fetches the connection registered under ConnectionName without opening it again.
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    if (!db.transaction()) {
        problem = db.lastError().text();
        code = db.lastError().nativeErrorCode();
        return false;
    }
    // When the write or the commit fails, Write's own problem text is kept, and only when it left
    // none is the database's last error used. In both cases the transaction is rolled back.
    if (StatsWriter::Write(db, *state().counter, problem, code) && db.commit())
        return true;
    if (problem.isEmpty()) {
        problem = db.lastError().text();
        code = db.lastError().nativeErrorCode();
    }
    db.rollback();
    return false;
}

void write()
{
    State &s = state();
    QString problem, code;
    bool ok = s.open && writeOnce(problem, code);
    // Only a failure on an open database whose code StatsDatabase counts as damage gets the file
    // started afresh, and then exactly one more attempt.
    if (!ok && s.open && StatsDatabase::IsDamage(code)) {
        const StatsDatabase::Opened fresh = StatsDatabase::StartAfresh(path(), ConnectionName, problem);
        tell(fresh.problem);
        s.open = fresh.db.isOpen();
        problem.clear();
        ok = s.open && writeOnce(problem, code);
        s.failureTold = !ok; // the move aside was told already
    }
    // A failure that comes with no problem text is never told.
    if (!ok && !s.failureTold && !problem.isEmpty()) {
        s.failureTold = true;
        tell(QStringLiteral("Could not write %1: %2").arg(StatsDatabase::FileName, problem));
    }
    if (ok)
        s.failureTold = false;
    // Counts that could not be written are let go: holding them would let
    // memory grow for as long as the disk stays full.
    s.counter->Written();
    // Stamped on failure too, so Record and writeLater retry a failing disk at most every
    // WriteEveryMs.
    s.lastWrite = platform::TickCount();
}

void writeLater()
{
    State &s = state();
    if (!s.timer) {
        s.timer = std::make_unique<QTimer>();
        s.timer->setSingleShot(true);
        // The timer calls Flush, which stops the timer and writes only when counts are held.
        QObject::connect(s.timer.get(), &QTimer::timeout, [] { Flush(); });
    }
    // A timer already armed covers the counts held now.
    if (s.timer->isActive())
        return;
    // Example: 2000 ms after the last write the wait is 3000 ms. After 7000 ms it is -2000, which
    // the bound raises to 0.
    const qint64 wait = WriteEveryMs - (platform::TickCount() - s.lastWrite);
    s.timer->start(int(qBound<qint64>(0, wait, WriteEveryMs)));
}

void start()
{
    State &s = state();
    s.enabled = Battlenet2::ReadSwitchOption(QStringLiteral("Stats"), true);
    // The Counter is made only once. A later logon reads the option again, but keeps the counts
    // and the database as they are.
    if (!s.enabled || s.counter)
        return;
    openDatabase();
    s.counter = std::make_unique<StatsCounts::Counter>(write);
    // Counting from the start keeps the first write WriteEveryMs away.
    s.lastWrite = platform::TickCount();
    // The static runs its initializer once per program, so the final Flush is registered only
    // once, even after a Reset and a new start.
    static const bool writeAtEnd = [] {
        platform::AtEndProgram([] { Flush(); });
        return true;
    }();
    Q_UNUSED(writeAtEnd);
}

void count(StatsCounts::Counter &counter, Seen what, const QString &name, const QString &text)
{
    const qint64 now = Clock::NowMs();
    switch (what) {
    case Seen::LoggedOn: break;
    case Seen::Channel: counter.Channel(text); break;
    case Seen::Listed: counter.Listed(name, now); break;
    case Seen::Join: counter.Join(name, now); break;
    case Seen::Leave: counter.Leave(name, now); break;
    case Seen::Talk: counter.Talk(name, text, now); break;
    case Seen::Emote: counter.Emote(name, now); break;
    case Seen::Info: counter.Info(text, now); break;
    }
}

} // namespace

void Record(Seen what, const QString &name, const QString &text)
{
    State &s = state();
    // The option is read again at each logon, so a change to Stats takes effect at the next one.
    if (what == Seen::LoggedOn)
        start();
    if (!s.enabled || !s.counter)
        return;
    count(*s.counter, what, name, text);
    // With nothing held there is nothing to write or to schedule.
    if (!s.counter->HasCounts())
        return;
    if (platform::TickCount() - s.lastWrite >= WriteEveryMs)
        Flush();
    else
        writeLater();
}

bool Enabled()
{
    return state().enabled;
}

void Flush()
{
    State &s = state();
    if (s.timer)
        s.timer->stop();
    if (s.counter && s.counter->HasCounts())
        write();
}

QSqlDatabase Database()
{
    // Gives an invalid QSqlDatabase when the file cannot be opened.
    if (!openDatabase())
        return QSqlDatabase();
    return QSqlDatabase::database(ConnectionName, false);
}

void Reset()
{
    State &s = state();
    // Counts still held are dropped, not written.
    s.timer.reset();
    s.counter.reset();
    s.enabled = false;
    s.failureTold = false;
    if (s.open)
        StatsDatabase::Close(ConnectionName);
    s.open = false;
}

} // namespace Stats
