/*
 * Keeps one roster of the current channel for all scripts, keyed by lower-cased name, with listing
 * order kept beside it; chat events add, update and drop people, People returns them in order, and
 * BanOrKick acts only on listed names.
 */
#include "modules/scripts/ScriptWorld.h"

#include "modules/keeper/Keeper.h"

#include <QHash>

namespace ScriptWorld {

namespace {

struct Roster
{
    QHash<QString, Person> byKey; // lower-cased name
    QList<QString> order;         // keys in the order they were listed
};

Roster &roster()
{
    static Roster r;
    return r;
}

} // namespace

void Listed(const QString &name, const QString &flags, const QString &product)
{
    Roster &r = roster();
    const QString key = name.toLower();
    // A name listed again, in any case, keeps its place but takes the new spelling, flags and
    // product.
    if (!r.byKey.contains(key))
        r.order << key;
    r.byKey.insert(key, {name, flags, product});
}

void FlagsChanged(const QString &name, const QString &flags)
{
    const auto found = roster().byKey.find(name.toLower());
    if (found != roster().byKey.end())
        found->flags = flags;
}

void Left(const QString &name)
{
    Roster &r = roster();
    const QString key = name.toLower();
    if (r.byKey.remove(key))
        r.order.removeOne(key);
}

void NewChannel()
{
    roster() = Roster();
}

QList<Person> People()
{
    QList<Person> people;
    for (const QString &key : std::as_const(roster().order))
        people << roster().byKey.value(key);
    return people;
}

// A name with a blank would carry words of its own into the command line.
bool BanOrKick(const QString &name, const QString &reason, bool kick, const QString &script)
{
    if (name.isEmpty() || name.contains(u' ') || !roster().byKey.contains(name.toLower()))
        return false;
    // The keeper gets the name as listed, not as the script wrote it, and the reason with runs of
    // blanks collapsed.
    return Keeper::ActOnRequest(roster().byKey.value(name.toLower()).name, reason.simplified(), kick,
                                QStringLiteral("script ") + script);
}

void Reset()
{
    roster() = Roster();
}

} // namespace ScriptWorld
