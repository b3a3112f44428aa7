/*
 * Reads timed lines and says each in turn while the bot is in a channel. Load parses the file into
 * one static State and runs a one-second QTimer only while there are lines. Heard marks every line
 * and OnChannel restarts their clocks. OnTick re-arms each line that is due, but says it only when
 * something was heard since its last turn.
 */
#include "modules/custom/Timers.h"

#include "modules/Battlenet.h"
#include "modules/custom/OwnFiles.h"
#include "modules/custom/OwnText.h"
#include "modules/keeper/ListFile.h"
#include "platform/System.h"

#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace Timers {

namespace {

constexpr int TickMs = 1000;

struct Timed
{
    qint64 seconds = LeastSeconds;
    QString text;
    qint64 dueMs = 0;
    bool heard = false; // somebody spoke since its last turn
};

struct State
{
    ListFile file{FileName, true};
    QList<Timed> lines;
    std::unique_ptr<QTimer> ticker; // only while there are lines
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void OnTick()
{
    const qint64 now = platform::TickCount();
    // Out of a channel nothing moves; OnChannel gives every line its full wait once a channel is
    // joined.
    if (Battlenet::strChannel.isEmpty())
        return;
    for (Timed &timed : state().lines) {
        if (now < timed.dueMs)
            continue;
        // The turn is spent even when nobody spoke: a 60 s line that comes due unheard stays quiet
        // and waits another 60 s.
        timed.dueMs = now + timed.seconds * 1000;
        if (std::exchange(timed.heard, false))
            OwnText::Say(OwnText::Expand(timed.text, OwnText::ValuesFor(QString(), QString())));
    }
}

namespace {

void StartTicking(bool on)
{
    State &s = state();
    if (!on) {
        s.ticker.reset();
        return;
    }
    // A ticker already running is kept, so a reload does not restart it.
    if (s.ticker)
        return;
    s.ticker = std::make_unique<QTimer>();
    s.ticker->setInterval(TickMs);
    QObject::connect(s.ticker.get(), &QTimer::timeout, [] { OnTick(); });
    s.ticker->start();
}

} // namespace

void Load()
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})\\s+(\\S.*)$"));
    State &s = state();
    s.file.Load();
    s.lines.clear();
    const qint64 now = platform::TickCount();
    const QStringList &entries = s.file.Entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QRegularExpressionMatch match = form.match(entries[i]);
        if (!match.hasMatch()) {
            OwnFiles::TellSkipped(s.file, i, QStringLiteral("not \"seconds text\""));
            continue;
        }
        // Shorter waits are raised: "10 hi" waits 30 seconds, and it is first due that long after
        // the load.
        const qint64 seconds = std::max(match.captured(1).toLongLong(), LeastSeconds);
        s.lines << Timed{seconds, match.captured(2), now + seconds * 1000, false};
    }
    StartTicking(!s.lines.isEmpty());
}

qsizetype Count()
{
    return state().lines.size();
}

void OnChannel()
{
    const qint64 now = platform::TickCount();
    for (Timed &timed : state().lines) {
        timed.dueMs = now + timed.seconds * 1000;
        timed.heard = false;
    }
}

void Heard()
{
    for (Timed &timed : state().lines)
        timed.heard = true;
}

QStringList Listing()
{
    const qint64 now = platform::TickCount();
    QStringList lines;
    for (const Timed &timed : std::as_const(state().lines)) {
        // Rounds up to whole seconds and never goes below 0: 94001 ms left shows 95.
        const qint64 left = std::max<qint64>(0, (timed.dueMs - now + 999) / 1000);
        lines << QStringLiteral("Every %1 s, next in %2 s: %3").arg(timed.seconds).arg(left).arg(timed.text);
    }
    return lines;
}

void Reset()
{
    state().ticker.reset();
    state() = State();
}

} // namespace Timers
