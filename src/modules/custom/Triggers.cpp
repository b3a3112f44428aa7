/*
 * Reads triggers and answers channel lines that match them. Load reads the pause from [Options]
 * and reads the file. Collect parses each entry into a pattern and an answer, carrying over the
 * times it last answered. OnLine says the answer of every matching trigger whose pause is over,
 * and Add and Remove edit the file, collect again and save.
 */
#include "modules/custom/Triggers.h"

#include "modules/Battlenet2.h"
#include "modules/custom/OwnFiles.h"
#include "modules/custom/OwnText.h"
#include "modules/keeper/ListFile.h"
#include "modules/keeper/Patterns.h"
#include "platform/System.h"

namespace Triggers {

namespace {

struct Trigger
{
    QString pattern; // lower-cased
    QString answer;
    // The index of its entry in the file, so Add can replace it in place.
    qsizetype entry = 0;
    qint64 lastMs = -1; // when it last answered; -1 never
};

struct State
{
    ListFile file{FileName, true};
    QList<Trigger> triggers;
    qint64 pauseMs = DefaultSeconds * 1000;
};

State &state()
{
    static State s;
    return s;
}

// Times are kept across a reload for the patterns that stay.
void Collect(bool tell)
{
    State &s = state();
    QList<Trigger> old = std::exchange(s.triggers, {});
    const QStringList &entries = s.file.Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype tab = entries[i].indexOf(u'\t');
        const QString pattern = entries[i].left(tab).trimmed().toLower();
        const QString answer = tab < 0 ? QString() : entries[i].mid(tab + 1).trimmed();
        if (pattern.isEmpty() || answer.isEmpty()) {
            if (tell)
                OwnFiles::TellSkipped(s.file, i, QStringLiteral("not \"pattern<TAB>answer\""));
            continue;
        }
        Trigger trigger{pattern, answer, i};
        for (const Trigger &was : std::as_const(old)) {
            // If a pattern stood twice before, the later one's time is kept.
            if (was.pattern == pattern)
                trigger.lastMs = was.lastMs;
        }
        s.triggers << trigger;
    }
}

bool Due(const Trigger &trigger, qint64 now)
{
    // With a 30 s pause, last 100000 and now 125000, only 25000 ms have passed, so it stays quiet;
    // a pause of 0 makes every trigger due.
    return trigger.lastMs < 0 || now - trigger.lastMs >= state().pauseMs;
}

} // namespace

void Load()
{
    State &s = state();
    s.pauseMs = Battlenet2::ReadNumberOption(QStringLiteral("TriggerSeconds"), 0, MaxSeconds, DefaultSeconds) * 1000;
    s.file.Load();
    Collect(true);
}

qsizetype Count()
{
    return state().triggers.size();
}

void OnLine(const QString &name, const QString &text)
{
    State &s = state();
    if (s.triggers.isEmpty())
        return;
    const QString lowered = text.toLower();
    const qint64 now = platform::TickCount();
    for (Trigger &trigger : s.triggers) {
        // Each trigger is tried on its own, so one line can bring several answers.
        if (Due(trigger, now) && Patterns::MatchesLowered(trigger.pattern, lowered)) {
            trigger.lastMs = now;
            // The whole line is both args and text, so %1..%9 are its words.
            OwnText::Say(OwnText::Expand(trigger.answer, OwnText::ValuesFor(name, text, text)));
        }
    }
}

// An edit made by hand since the load is taken up first, so it is kept.
bool Add(const QString &pattern, const QString &answer)
{
    State &s = state();
    if (s.file.LoadIfEdited())
        Collect(false);
    const QString lowered = pattern.toLower();
    const QString entry = pattern + u'\t' + answer;
    // A pattern that differs only in case replaces the old entry where it stands, and the file
    // keeps the pattern as typed.
    const auto same = std::find_if(s.triggers.cbegin(), s.triggers.cend(),
                                   [&](const Trigger &t) { return t.pattern == lowered; });
    if (same != s.triggers.cend())
        s.file.ReplaceEntry(same->entry, entry);
    else
        s.file.AppendEntry(entry);
    // Collected before the save so the list matches the edited entries.
    Collect(false);
    return s.file.Save();
}

bool Remove(const QString &pattern)
{
    State &s = state();
    if (s.file.LoadIfEdited())
        Collect(false);
    const QString lowered = pattern.trimmed().toLower();
    const qsizetype removed = s.file.RemoveEntries(
        [&](const QString &entry) { return entry.left(entry.indexOf(u'\t')).trimmed().toLower() == lowered; });
    if (removed == 0)
        return false;
    Collect(false);
    s.file.Save();
    return true;
}

void Reset()
{
    state() = State();
}

} // namespace Triggers
