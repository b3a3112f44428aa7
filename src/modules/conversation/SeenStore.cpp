#include "modules/conversation/SeenStore.h"

#include "modules/Battlenet2.h"
#include "modules/conversation/Clock.h"
#include "modules/conversation/SeenFile.h"
#include "platform/Colors.h"
#include "platform/System.h"

#include <QHash>
#include <map>

namespace SeenStore {

namespace {

struct Entry
{
    SeenFile::Line line;
    quint64 order; // larger: recorded later
};

struct Store
{
    bool loaded = false;
    bool changed = false;
    bool failureTold = false;
    QDateTime lastWrite;
    QHash<QString, Entry> byName;        // lower-cased name -> entry
    std::map<quint64, QString> byOrder;  // order -> lower-cased name, oldest first
    quint64 nextOrder = 0;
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
    const auto old = s.byName.constFind(key);
    if (old != s.byName.constEnd())
        s.byOrder.erase(old->order);
    const quint64 order = s.nextOrder++;
    s.byName.insert(key, Entry{line, order});
    s.byOrder.emplace(order, key);
    if (s.byName.size() > MaxNames) {
        s.byName.remove(s.byOrder.begin()->second);
        s.byOrder.erase(s.byOrder.begin());
    }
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
    for (const SeenFile::Line &line : SeenFile::Read(path(), MaxNames))
        put(s, line);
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

void Record(const QString &name, const QString &channel)
{
    if (name.isEmpty())
        return;
    Store &s = loaded();
    put(s, SeenFile::Line{name, channel, Clock::Now().toMSecsSinceEpoch()});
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
    if (!s.loaded || !s.changed)
        return;
    QList<SeenFile::Line> lines;
    lines.reserve(s.byName.size());
    for (const auto &[order, key] : s.byOrder)
        lines << s.byName.value(key).line;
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
