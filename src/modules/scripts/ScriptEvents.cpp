/*
 * Turns each Event into the name scripts use and back again, through one table whose entries
 * follow the enum's order.
 */
#include "modules/scripts/ScriptEvents.h"

namespace Scripts {

namespace {
const char16_t *const names[EventCount] = {u"logon", u"channel", u"user",  u"join", u"leave",
                                           u"talk",  u"emote",   u"whisper", u"info", u"error"};
} // namespace

QString EventName(Event event)
{
    return QString::fromUtf16(names[int(event)]);
}

Event EventNamed(const QString &name)
{
    for (int i = 0; i < EventCount; ++i) {
        if (name == QStringView(names[i]))
            return Event(i);
    }
    // Matching is exact and case-sensitive, so "Talk" also gives Count.
    return Event::Count;
}

} // namespace Scripts
