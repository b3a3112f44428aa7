/*
 * Builds, once, on the first call of Known, the table of every section and key the bot reads,
 * together with the judges its rows use. Each judge is a closure over its own limits and fallback.
 * It trims the value and returns the text told after "KEY=VALUE", or an empty string when the
 * value stands. WholeNumber, Switch and OneOrZero serve several keys. The flood guard, idle and
 * level rules are kept here because their wording or their limit is their own.
 */
#include "modules/settings/ConfigKeys.h"

#include "modules/chatlog/ScrollBack.h"
#include "modules/conversation/ConversationOptions.h"
#include "modules/custom/Triggers.h"
#include "modules/scripts/Scripts.h"
#include "modules/sending/SendQueue.h"
#include "modules/web/WebConfig.h"

#include <QStringList>

#include <climits>

namespace ConfigKeys {

namespace {

QString Using(qint64 value)
{
    // Example: Using(4) gives ": using 4".
    return QStringLiteral(": using %1").arg(value);
}

// [Protect]: a value the guard cannot read turns it off.
Judge FloodGuardNumber()
{
    return [](const QString &value) {
        bool ok = false;
        // toInt also fails on a number past the range of int, so a huge value is told as not a
        // whole number.
        const int number = value.trimmed().toInt(&ok);
        if (!ok)
            return QStringLiteral(" is not a whole number: the flood guard is off");
        return number < 0 ? QStringLiteral(" is below 0: the flood guard is off") : QString();
    };
}

// Below the least the line would be said too often to be borne.
Judge IdleSeconds()
{
    // The whole-number rule runs first, so a value that is not a number, or is below 0, is told
    // with the default idle seconds.
    const Judge number = WholeNumber(0, INT_MAX, ConversationOptions::DefaultIdleSeconds);
    return [number](const QString &value) {
        const QString mistake = number(value);
        if (!mistake.isEmpty())
            return mistake;
        // number has already accepted the value, so this parse succeeds. 0 is left alone, while 1
        // up to one below LeastIdleSeconds is told as using LeastIdleSeconds.
        const qint64 seconds = value.trimmed().toLongLong();
        return seconds > 0 && seconds < ConversationOptions::LeastIdleSeconds
                   ? Using(ConversationOptions::LeastIdleSeconds)
                   : QString();
    };
}

// The level a word of [Levels] needs.
Judge Level()
{
    return [](const QString &value) {
        bool ok = false;
        const int level = value.trimmed().toInt(&ok);
        // Example: "101", "-1" and "ten" are all told, while " 50 " is trimmed and passes.
        return ok && level >= 0 && level <= 100
                   ? QString()
                   : QStringLiteral(" is not a level from 0 to 100: the word keeps its default level");
    };
}

QList<Key> Table()
{
    // Default Options hold the values PaceUnits and PaceWindow fall back to, so what is told
    // matches what ReadOptions uses.
    const SendQueue::Options pace;
    return {
        {"Login", "User", {}},
        {"Login", "Pass", {}},
        {"Login", "Server", {}}, // its port is judged as the bot dials
        {"Login", "Home", {}},
        {"Login", "Trigger", {}}, // more than one character is told in red
        {"Options", "PaceUnits", WholeNumber(0, INT_MAX, pace.units)},
        {"Options", "PaceWindow", WholeNumber(1, SendQueue::MaxWindowMs, pace.windowMs)},
        {"Options", "ScrollBack", WholeNumber(1, ScrollBack::MaxScrollBack, ScrollBack::DefaultScrollBack)},
        {"Options", "LogFiles", Switch(true)},
        {"Options", "Timestamps", Switch(false)},
        {"Options", "Notify", Switch(true)},
        {"Options", "WhisperCommands", OneOrZero()},
        {"Options", "IdleMessage", {}},
        {"Options", "IdleSeconds", IdleSeconds()},
        {"Options", "TriggerSeconds", WholeNumber(0, Triggers::MaxSeconds, Triggers::DefaultSeconds)},
        {"Options", "Stats", Switch(true)},
        {"Greet", "Message", {}},
        {"Greet", "Whisper", OneOrZero()},
        {"Protect", "FloodLines", FloodGuardNumber()},
        {"Protect", "FloodSeconds", FloodGuardNumber()},
        {"Levels", QString(), Level()},
        {"Scripts", "TimeLimit", WholeNumber(1, Scripts::MaxTimeLimitMs, Scripts::DefaultTimeLimitMs)},
        {"Web", "Listen", {}}, // judged as the page starts
        {"Web", "Certificate", {}},
        {"Web", "Key", {}},
        {"Web", "SessionHours", WholeNumber(1, WebConfig::MaxSessionHours, WebConfig::DefaultSessionHours)},
    };
}

} // namespace

const QList<Key> &Known()
{
    // The function-local static is built on the first call and lives until the program ends, so
    // the row pointers that ConfigCheck collects stay valid.
    static const QList<Key> known = Table();
    return known;
}

Judge WholeNumber(qint64 least, qint64 most, qint64 fallback)
{
    return [=](const QString &value) {
        bool ok = false;
        const qint64 number = value.trimmed().toLongLong(&ok);
        // A parse that fails, out of range included, falls back. Example with WholeNumber(1,
        // 60000, 5500): "abc" and "0" give ": using 5500", "90000" gives ": using 60000", and
        // "3000" gives an empty string.
        if (!ok || number < least)
            return Using(fallback);
        return number > most ? Using(most) : QString();
    };
}

Judge Switch(bool fallback)
{
    return [fallback](const QString &value) {
        // Words are matched whole with case ignored: "Yes" passes, but "y" is told with the
        // fallback as 1 or 0. One list serves every switch judge.
        static const QStringList words = {"1", "on", "yes", "true", "0", "off", "no", "false"};
        return words.contains(value.trimmed(), Qt::CaseInsensitive) ? QString() : Using(fallback ? 1 : 0);
    };
}

Judge OneOrZero()
{
    return [](const QString &value) {
        const QString trimmed = value.trimmed();
        // Only an exact "1" or "0" passes after trimming. "01" or "on" is told as using 0.
        return trimmed == u"1" || trimmed == u"0" ? QString() : Using(0);
    };
}

} // namespace ConfigKeys
