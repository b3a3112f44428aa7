/*
 * Holds every loaded ScriptHost in one function-static State and feeds chat to them. OnLogon
 * reloads only when the files' fingerprint changed; Load replaces all hosts, sets the watchdog's
 * limit and registers the end-of-program save once. OnEvent updates the roster before delivering,
 * and RunWord hands a word to the first running script, in file-name order, that has it.
 */
#include "modules/scripts/Scripts.h"

#include "modules/Battlenet2.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/scripts/ScriptHost.h"
#include "modules/scripts/ScriptWorld.h"
#include "modules/scripts/Watchdog.h"
#include "platform/System.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace Scripts {

namespace {

struct State
{
    std::vector<std::unique_ptr<ScriptHost>> hosts; // in file-name order
    std::unique_ptr<Watchdog> watchdog;             // made with the first script
    QString fingerprint;                            // of the files last loaded
    bool saveAtEnd = false;
};

State &state()
{
    static State s;
    return s;
}

QFileInfoList ScriptFiles()
{
    const QDir folder(platform::ProgramFile(QStringLiteral("scripts")));
    // Sorted by name, so loading order and which script wins a shared word follow file names.
    return folder.entryInfoList({QStringLiteral("*.js")}, QDir::Files | QDir::Readable, QDir::Name);
}

// Names, sizes and times: an edit, a new file or a removed one changes it.
QString Fingerprint(const QFileInfoList &files)
{
    QString print;
    for (const QFileInfo &file : files)
        print += QStringLiteral("%1/%2/%3;").arg(file.fileName()).arg(file.size()).arg(file.lastModified().toMSecsSinceEpoch());
    return print;
}

int ReadTimeLimit()
{
    bool ok = false;
    const qint64 ms = Battlenet2::ReadSetting(QStringLiteral("Scripts"), QStringLiteral("TimeLimit")).toLongLong(&ok);
    // An unreadable, zero or negative TimeLimit gives 200 ms; 90000 is capped at 60000.
    return int(ok && ms >= 1 ? std::min<qint64>(ms, MaxTimeLimitMs) : DefaultTimeLimitMs);
}

Watchdog &TheWatchdog()
{
    State &s = state();
    if (!s.watchdog)
        s.watchdog = std::make_unique<Watchdog>();
    return *s.watchdog;
}

// Stores written before the program ends, however it ends.
void SaveStoresAtEnd()
{
    // exchange returns the old flag, so the hook is registered only once per process.
    if (std::exchange(state().saveAtEnd, true))
        return;
    platform::AtEndProgram([] {
        for (const auto &host : state().hosts)
            host->Store().Save();
    });
}

int Load(const QFileInfoList &files)
{
    State &s = state();
    // Clearing first destroys the old hosts, whose stores save on destruction, before the new
    // hosts read the same store files.
    s.hosts.clear();
    s.fingerprint = Fingerprint(files);
    if (files.isEmpty()) {
        // With no scripts the watchdog thread sleeps until watching is turned on again.
        if (s.watchdog)
            s.watchdog->SetWatching(false);
        return 0;
    }
    Watchdog &watchdog = TheWatchdog();
    watchdog.SetLimit(ReadTimeLimit());
    watchdog.SetWatching(true);
    SaveStoresAtEnd();
    int loaded = 0;
    for (const QFileInfo &file : files) {
        s.hosts.push_back(std::make_unique<ScriptHost>(file.filePath(), watchdog));
        // A host that fails to load stays in the list, switched off, so States can show why.
        loaded += s.hosts.back()->Load() ? 1 : 0;
    }
    return loaded;
}

void Roster(Event event, const QString &a, const QString &b, const QString &c)
{
    // User and Join carry name, flags and product in a, b and c.
    if (event == Event::User || event == Event::Join)
        ScriptWorld::Listed(a, b, c);
    else if (event == Event::Leave)
        ScriptWorld::Left(a);
    else if (event == Event::Channel)
        ScriptWorld::NewChannel();
}

QJSValueList Arguments(Event event, const QString &a, const QString &b, const QString &c)
{
    switch (event) {
    case Event::User:
    case Event::Join:
        return {a, b, c};
    case Event::Talk:
    case Event::Emote:
    case Event::Whisper:
        return {a, b};
    default:
        return {a};
    }
}

ScriptHost *HostWithWord(const QString &word)
{
    for (const auto &host : state().hosts) {
        // A later script with the same word is never reached while this one runs.
        if (host->IsOn() && host->Words().contains(word))
            return host.get();
    }
    return nullptr;
}

} // namespace

void OnLogon(const QString &name)
{
    const QFileInfoList files = ScriptFiles();
    // On the first logon with no script files both fingerprints are empty, so nothing loads.
    if (Fingerprint(files) != state().fingerprint)
        Load(files);
    OnEvent(Event::Logon, name);
}

int Reload()
{
    return Load(ScriptFiles());
}

void OnEvent(Event event, const QString &a, const QString &b, const QString &c)
{
    // The roster follows the channel even with no scripts loaded, so it is current when scripts
    // load later.
    Roster(event, a, b, c);
    const State &s = state();
    if (s.hosts.empty())
        return;
    QJSValueList args;
    for (const auto &host : s.hosts) {
        if (!host->Listens(event))
            continue;
        // The arguments are built once, on the first listener, and shared by all.
        if (args.isEmpty())
            args = Arguments(event, a, b, c);
        host->Deliver(event, args);
    }
}

void OnFlags(const QString &name, const QString &flags)
{
    ScriptWorld::FlagsChanged(name, flags);
}

bool RunWord(const QString &speaker, const QString &word, const QString &args, bool whispered)
{
    ScriptHost *host = HostWithWord(word);
    if (!host)
        return false;
    // True even when the level refuses, since a running script owns the word.
    if (AccessLevels::MayUse(speaker, host->Words().value(word).level))
        host->RunWord(word, speaker, args, whispered);
    return true;
}

QStringList WordsFor(const QString &name)
{
    QStringList words;
    for (const auto &host : state().hosts) {
        if (!host->IsOn())
            continue;
        for (auto it = host->Words().cbegin(); it != host->Words().cend(); ++it) {
            // A word several scripts share is listed once.
            if (!words.contains(it.key()) && AccessLevels::MayUse(name, it->level))
                words << it.key();
        }
    }
    return words;
}

QStringList States()
{
    QStringList lines;
    for (const auto &host : state().hosts) {
        lines << host->Name() + (host->IsOn() ? QStringLiteral(": running")
                                              : QStringLiteral(": off (%1)").arg(host->OffWhy()));
    }
    return lines;
}

void Reset()
{
    State &s = state();
    s.hosts.clear();
    // An empty fingerprint makes the next logon load again whenever script files exist.
    s.fingerprint.clear();
    if (s.watchdog)
        s.watchdog->SetWatching(false);
    ScriptWorld::Reset();
}

} // namespace Scripts
