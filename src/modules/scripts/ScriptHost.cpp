/*
 * Runs one script file in a QJSEngine of its own, with the global "bot" bound to a ScriptApi that
 * calls back into the host. After Load, events, command words and timers all reach script code
 * through call, which brackets each call with the watchdog and reports errors in red. The third
 * watchdog stop switches the script off: offWhy_ is set, its timers stop, and IsOn turns false so
 * no later entry point runs it.
 */
#include "modules/scripts/ScriptHost.h"

#include "modules/Battlenet2.h"
#include "modules/custom/Custom.h"
#include "modules/scripts/ScriptApi.h"
#include "modules/scripts/Watchdog.h"
#include "platform/Colors.h"
#include "platform/PlainFile.h"
#include "platform/TextDecoding.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

void TellRed(const QString &text)
{
    Battlenet2::WriteChat(text + QStringLiteral("\r\n"), platform::Red);
}

QString StorePath(const QString &path)
{
    const QFileInfo info(path);
    // For scripts/dice.js this gives scripts/dice.store.json; completeBaseName keeps inner dots,
    // so a.b.js gives a.b.store.json.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".store.json"));
}

// Makes the reply function a command handler gets: it remembers where the
// command came from, so a reply given later still goes there.
const char ReplyMakerSource[] = "(function (sender) {\n"
                                "  return function (speaker, whispered) {\n"
                                "    return function (text) { sender.send(speaker, whispered, String(text)); };\n"
                                "  };\n"
                                "})";

} // namespace

ScriptHost::ScriptHost(const QString &path, Watchdog &watchdog)
    : name_(QFileInfo(path).fileName()), watchdog_(watchdog), store_(StorePath(path))
{
    setObjectName(path);
    api_ = new ScriptApi(*this);
    engine_.globalObject().setProperty(QStringLiteral("bot"), engine_.newQObject(api_));
    auto *sender = new ReplySender(this);
    // replyMaker_ is the middle function, already bound to the sender, that RunWord calls with
    // speaker and whispered.
    replyMaker_ = engine_.evaluate(QString::fromLatin1(ReplyMakerSource)).call({engine_.newQObject(sender)});
}

ScriptHost::~ScriptHost()
{
    // Timers are made without a parent, so they are deleted here; one already handed to
    // deleteLater has left timers_ first.
    qDeleteAll(timers_);
}

bool ScriptHost::Load()
{
    QString error;
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(objectName(), error);
    if (!bytes) {
        switchOff(QStringLiteral("could not be read"));
        TellRed(QStringLiteral("%1: %2").arg(name_, error));
        return false;
    }
    watchdog_.Begin(&engine_);
    const QJSValue result = engine_.evaluate(platform::DecodeTextFile(*bytes), name_);
    // End is true when the watchdog interrupted the evaluation, and it has then already cleared
    // the engine's interrupt.
    if (watchdog_.End()) {
        switchOff(QStringLiteral("ran too long at load"));
        TellRed(QStringLiteral("%1 ran past %2 ms at load and is off.").arg(name_).arg(watchdog_.Limit()));
        return false;
    }
    if (result.isError()) {
        tellError(result);
        switchOff(QStringLiteral("error at load"));
        return false;
    }
    return true;
}

void ScriptHost::Deliver(Scripts::Event event, const QJSValueList &args)
{
    // A handler may add handlers: the ones listed now are the ones called.
    const QList<QJSValue> handlers = handlers_[int(event)];
    for (const QJSValue &handler : handlers) {
        // A third watchdog stop inside this loop switches the script off, and the remaining
        // handlers are skipped.
        if (!IsOn())
            return;
        call(handler, args, [event] { return Scripts::EventName(event) + QStringLiteral(" handler"); });
    }
}

void ScriptHost::RunWord(const QString &word, const QString &speaker, const QString &args, bool whispered)
{
    const auto found = words_.constFind(word);
    if (found == words_.cend() || !IsOn())
        return;
    // Each run gets a fresh reply function that remembers this speaker and whether the command
    // came by whisper.
    const QJSValue reply = replyMaker_.call({speaker, whispered});
    call(found->handler, {speaker, args, reply}, [&word] { return QStringLiteral("!") + word + QStringLiteral(" command"); });
}

void ScriptHost::Listen(const QString &event, const QJSValue &handler)
{
    const Scripts::Event known = Scripts::EventNamed(event);
    if (known == Scripts::Event::Count) {
        // The error is thrown in the script once bot.on returns, so the script may catch it.
        ThrowError(QStringLiteral("bot.on: no such event: ") + event);
        return;
    }
    if (!handler.isCallable()) {
        ThrowError(QStringLiteral("bot.on: the handler is not a function"));
        return;
    }
    handlers_[int(known)] << handler;
}

// A word the bot already has, or one with a blank, stays the bot's.
void ScriptHost::AddWord(const QString &word, int level, const QJSValue &handler)
{
    const QString lowered = word.trimmed().toLower();
    // '  Roll ' is stored as 'roll'; 'roll dice' is refused. Only spaces count as blanks here.
    if (lowered.isEmpty() || lowered.contains(u' ') || !handler.isCallable()) {
        ThrowError(QStringLiteral("bot.command: needs a word without blanks and a function"));
        return;
    }
    if (Custom::IsBotWord(lowered)) {
        TellRed(QStringLiteral("%1: '%2' is a command of the bot.").arg(name_, lowered));
        // Told in chat rather than thrown, so the rest of the script still loads.
        return;
    }
    // Levels outside 0 to 100 are clamped, 150 becoming 100; a word added again replaces the
    // earlier handler.
    words_.insert(lowered, {std::clamp(level, 0, 100), handler});
}

int ScriptHost::StartTimer(double seconds, const QJSValue &fn, bool repeat)
{
    if (!fn.isCallable() || !std::isfinite(seconds)) {
        ThrowError(QStringLiteral("bot.every and bot.after need a number of seconds and a function"));
        return 0;
    }
    const double least = repeat ? 1.0 : 0.0;
    // Repeating timers fire at most once a second: every(0.2) gets 1000 ms, after(-5) gets 0 ms,
    // and the 24-day cap, 2,073,600,000 ms, still fits in an int.
    const double ms = std::min(std::max(seconds, least), 24.0 * 24 * 3600) * 1000;
    const int id = nextTimerId_++;
    auto *timer = new QTimer;
    timer->setSingleShot(!repeat);
    timer->setInterval(int(ms));
    QObject::connect(timer, &QTimer::timeout, this, [this, id, fn, repeat] {
        // A single-shot timer takes itself out of timers_ before the call, so StopTimer from
        // inside the callback finds nothing.
        if (!repeat)
            StopTimer(id);
        if (IsOn())
            call(fn, {}, [repeat] { return repeat ? QStringLiteral("every timer") : QStringLiteral("after timer"); });
    });
    timers_.insert(id, timer);
    timer->start();
    return id;
}

void ScriptHost::StopTimer(int id)
{
    QTimer *timer = timers_.take(id);
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater(); // it may be the one calling

}

void ScriptHost::ThrowError(const QString &message)
{
    engine_.throwError(QJSValue::GenericError, message);
}

void ScriptHost::call(const QJSValue &fn, const QJSValueList &args, const Naming &what)
{
    watchdog_.Begin(&engine_);
    const QJSValue result = fn.call(args);
    if (watchdog_.End()) {
        // An interrupted call is not also reported as an error.
        stopped(what());
        return;
    }
    if (result.isError())
        tellError(result);
}

void ScriptHost::stopped(const QString &what)
{
    TellRed(QStringLiteral("%1: the %2 ran past %3 ms and was stopped.").arg(name_, what).arg(watchdog_.Limit()));
    // stops_ is never reset in this class: the first and second stops only warn, the third
    // switches the script off until it is loaded again.
    if (++stops_ < MaxStops)
        return;
    switchOff(QStringLiteral("stopped %1 times").arg(MaxStops));
    TellRed(QStringLiteral("%1 is off after being stopped %2 times; !reload starts it again.").arg(name_).arg(MaxStops));
}

void ScriptHost::tellError(const QJSValue &error)
{
    const int line = error.property(QStringLiteral("lineNumber")).toInt();
    TellRed(QStringLiteral("%1:%2: %3").arg(name_).arg(line).arg(error.property(QStringLiteral("message")).toString()));
}

// Off for good: its timers stop, and no event or word reaches it.
void ScriptHost::switchOff(const QString &why)
{
    // A non-empty reason is what makes IsOn false; the timers stay in timers_, stopped, until the
    // destructor deletes them.
    offWhy_ = why;
    for (QTimer *timer : std::as_const(timers_))
        timer->stop();
}
