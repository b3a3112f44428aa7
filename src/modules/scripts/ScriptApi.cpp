/*
 * Exposes the bot to scripts through two QObjects parented to a ScriptHost. ScriptApi covers chat,
 * moderation, timers and lookups, and ScriptStoreApi covers the host's key-value store. Most
 * methods pass straight through to the host or to Battlenet2, ScriptWorld, AccessLevels and
 * SeenStore. Bad input reaches the script as an error thrown through host_.ThrowError, not as a
 * return value. ReplySender chooses between a whisper and channel chat for an answer.
 */
#include "modules/scripts/ScriptApi.h"

#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/conversation/SeenStore.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/scripts/ScriptHost.h"
#include "modules/scripts/ScriptWorld.h"
#include "platform/BotWindow.h"
#include "platform/Colors.h"

#include <QJsonValue>

// Parented to the host, it is destroyed along with it.
ScriptStoreApi::ScriptStoreApi(ScriptHost &host) : QObject(&host), host_(host)
{
}

QJSValue ScriptStoreApi::get(const QString &key) const
{
    const QJsonValue value = host_.Store().Get(key);
    // A missing key reads as null in the script, not as undefined.
    return value.isUndefined() ? QJSValue(QJSValue::NullValue) : host_.Engine().toScriptValue(value);
}

// Functions and undefined have no JSON form: they are refused, not dropped.
void ScriptStoreApi::set(const QString &key, const QJSValue &value)
{
    if (value.isCallable() || value.isUndefined()) {
        host_.ThrowError(QStringLiteral("bot.store.set: the value has no JSON form"));
        return;
    }
    const QJsonValue json = host_.Engine().fromScriptValue<QJsonValue>(value);
    // When Set refuses the value, its false answer becomes a thrown script error.
    if (!host_.Store().Set(key, json))
        host_.ThrowError(QStringLiteral("bot.store.set: the store would grow past 1 MiB"));
}

void ScriptStoreApi::remove(const QString &key)
{
    host_.Store().Remove(key);
}

// The store object is given the same host as parent, so it lives and dies with the host.
ScriptApi::ScriptApi(ScriptHost &host) : QObject(&host), host_(host), store_(new ScriptStoreApi(host))
{
}

QString ScriptApi::name() const
{
    return platform::MainWindow().strName;
}

QString ScriptApi::channel() const
{
    return Battlenet::strChannel;
}

void ScriptApi::on(const QString &event, const QJSValue &handler)
{
    host_.Listen(event, handler);
}

void ScriptApi::command(const QString &word, int level, const QJSValue &handler)
{
    host_.AddWord(word, level, handler);
}

void ScriptApi::say(const QString &text)
{
    Battlenet2::SendChat(text);
}

void ScriptApi::emote(const QString &text)
{
    Battlenet2::SendEmote(text);
}

void ScriptApi::whisper(const QString &name, const QString &text)
{
    // A name that is empty or holds a blank can be nobody's account, so it is refused with a
    // script error instead of being sent.
    if (name.isEmpty() || name.contains(u' ')) {
        host_.ThrowError(QStringLiteral("bot.whisper: no such name: ") + name);
        return;
    }
    Battlenet2::SendWhisper(name, text);
}

bool ScriptApi::kick(const QString &name, const QString &reason)
{
    // The true flag selects a kick, and the host's name goes along to ScriptWorld; ScriptWorld's
    // yes or no goes back to the script.
    return ScriptWorld::BanOrKick(name, reason, true, host_.Name());
}

bool ScriptApi::ban(const QString &name, const QString &reason)
{
    return ScriptWorld::BanOrKick(name, reason, false, host_.Name());
}

int ScriptApi::every(double seconds, const QJSValue &fn)
{
    // every repeats and after fires once; both return the id that cancel takes.
    return host_.StartTimer(seconds, fn, true);
}

int ScriptApi::after(double seconds, const QJSValue &fn)
{
    return host_.StartTimer(seconds, fn, false);
}

void ScriptApi::cancel(int id)
{
    host_.StopTimer(id);
}

QJSValue ScriptApi::users() const
{
    QJSEngine &engine = host_.Engine();
    const QList<ScriptWorld::Person> people = ScriptWorld::People();
    // The array is sized first and then filled by index, one object per person.
    QJSValue list = engine.newArray(uint(people.size()));
    for (qsizetype i = 0; i < people.size(); ++i) {
        QJSValue person = engine.newObject();
        person.setProperty(QStringLiteral("name"), people[i].name);
        person.setProperty(QStringLiteral("flags"), people[i].flags);
        person.setProperty(QStringLiteral("product"), people[i].product);
        list.setProperty(quint32(i), person);
    }
    return list;
}

int ScriptApi::level(const QString &name) const
{
    return AccessLevels::LevelOf(name);
}

// What !seen knows: the name as last seen, the channel, the time.
QJSValue ScriptApi::seen(const QString &name) const
{
    const std::optional<SeenStore::Sighting> sighting = SeenStore::Find(name);
    // An unknown name gives null rather than an empty object.
    if (!sighting)
        return QJSValue(QJSValue::NullValue);
    QJSEngine &engine = host_.Engine();
    QJSValue facts = engine.newObject();
    facts.setProperty(QStringLiteral("name"), sighting->name);
    facts.setProperty(QStringLiteral("channel"), sighting->channel);
    // The time goes through the engine's own conversion.
    facts.setProperty(QStringLiteral("when"), engine.toScriptValue(sighting->when));
    return facts;
}

void ScriptApi::log(const QString &text)
{
    // Script log lines use yellow, the same colour Mistakes uses.
    Battlenet2::WriteChat(text + QStringLiteral("\r\n"), platform::Yellow);
}

void ReplySender::send(const QString &speaker, bool whispered, const QString &text)
{
    // A whispered command is answered by whisper to its speaker; any other answer is said to the
    // channel, and the speaker is not used.
    if (whispered)
        Battlenet2::SendWhisper(speaker, text);
    else
        Battlenet2::SendChat(text);
}
