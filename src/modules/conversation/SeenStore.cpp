#include "modules/conversation/SeenStore.h"

#include "modules/Battlenet2.h"
#include "modules/conversation/Clock.h"
#include "modules/conversation/SeenFile.h"
#include "modules/mistakes/Mistakes.h"
#include "platform/Colors.h"
#include "platform/System.h"

#include <QHash>
#include <list>

namespace SeenStore {

namespace {

struct Entry
{
    SeenFile::Line line;
    std::list<QString>::iterator place; // in Store::byAge
};

struct Store
{
    bool loaded = false;
    bool changed = false;
    bool failureTold = false;
    bool unreadable = false; // the file is there but could not be read: never written over
    QDateTime lastWrite;
    QHash<QString, Entry> byName; // lower-cased name -> entry
    // Lower-cased names, oldest first: a name seen again moves to the end,
    // and the oldest drops from the front, without searching.
    std::list<QString> byAge;
};

Store &store()
{
    static Store s;
    return s;
}

QString path()
{
    return platform::ProgramFile(FileName);
}

void put(Store &s, const SeenFile::Line &line)
{
    const QString key = line.name.toLower();
    const auto found = s.byName.find(key);
    if (found != s.byName.end()) {
        found->line = line;
        s.byAge.splice(s.byAge.end(), s.byAge, found->place);
        return;
    }
    s.byAge.push_back(key);
    s.byName.insert(key, Entry{line, std::prev(s.byAge.end())});
    if (s.byName.size() > MaxNames) {
        s.byName.remove(s.byAge.front());
        s.byAge.pop_front();
    }
}

void readFile(Store &s)
{
    QString error;
    const auto tellLine = [](int number, const QString &text) {
        Mistakes::TellLine(FileName, number, text, QStringLiteral("not a time, a name and a channel between tabs"));
    };
    const std::optional<QList<SeenFile::Line>> lines = SeenFile::Read(path(), MaxNames, error, tellLine);
    if (!lines) {
        s.unreadable = true;
        Battlenet2::WriteChat(QStringLiteral("Could not read %1: %2; it is kept as it is, not saved over\r\n")
                                  .arg(FileName, error),
                              platform::Red);
        return;
    }
    for (const SeenFile::Line &line : *lines)
        put(s, line);
}

Store &loaded()
{
    Store &s = store();
    if (s.loaded)
        return s;
    s.loaded = true;
    // Just read, the file is as good as written: the first write follows a
    // minute after, not on the first name seen.
    s.lastWrite = Clock::Now();
    readFile(s);
    // Installed once: whatever changed since the last write is kept when the
    // program ends, by any of its ways out.
    static const bool saveAtEnd = [] {
        platform::AtEndProgram([] { Save(); });
        return true;
    }();
    Q_UNUSED(saveAtEnd);
    return s;
}

void reportFailure(Store &s, const QString &problem)
{
    if (s.failureTold)
        return;
    s.failureTold = true;
    Battlenet2::WriteChat(QStringLiteral("Could not save %1: %2\r\n").arg(FileName, problem), platform::Red);
}

} // namespace

void Open()
{
    loaded();
}

void Record(const QString &name, const QString &channel)
{
    if (name.isEmpty())
        return;
    Store &s = loaded();
    put(s, SeenFile::Line{name, channel, Clock::NowMs()});
    s.changed = true;
}

std::optional<Sighting> Find(const QString &name)
{
    const Store &s = loaded();
    const auto found = s.byName.constFind(name.toLower());
    if (found == s.byName.constEnd())
        return std::nullopt;
    const SeenFile::Line &line = found->line;
    return Sighting{line.name, line.channel, QDateTime::fromMSecsSinceEpoch(line.whenMs)};
}

qsizetype Count()
{
    return loaded().byName.size();
}

void SaveIfDue()
{
    const Store &s = store();
    if (!s.changed)
        return;
    // A clock set back must not hold the file back until it catches up.
    const bool due = !s.lastWrite.isValid() || s.lastWrite > Clock::Now()
                     || Clock::SecondsSince(s.lastWrite) >= SaveEverySeconds;
    if (due)
        Save();
}

void Save()
{
    Store &s = store();
    if (!s.loaded || !s.changed || s.unreadable)
        return;
    QList<SeenFile::Line> lines;
    lines.reserve(s.byName.size());
    for (const QString &key : s.byAge)
        lines << s.byName.constFind(key)->line;
    s.lastWrite = Clock::Now();
    const QString problem = SeenFile::Write(path(), lines);
    if (!problem.isEmpty()) {
        reportFailure(s, problem);
        return;
    }
    s.changed = false;
    s.failureTold = false;
}

void Reset()
{
    store() = Store();
}

} // namespace SeenStore
