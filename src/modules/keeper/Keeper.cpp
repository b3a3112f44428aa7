#include "modules/keeper/Keeper.h"

#include "modules/Battlenet2.h"
#include "modules/Battlenet.h"
#include "modules/keeper/AccessLevels.h"
#include "modules/keeper/BanRecord.h"
#include "modules/keeper/ChannelLists.h"
#include "modules/keeper/FloodGuard.h"
#include "modules/keeper/Patterns.h"
#include "modules/keeper/WideBan.h"
#include "modules/keeper/Privilege.h"
#include "platform/BotWindow.h"
#include "platform/Colors.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace Keeper {

namespace {

// One entry of a user into the channel; a leave ends it.
struct Presence
{
    QString name;
    quint64 order = 0; // when it was first seen, for acting in entry order
    bool acted = false;
    bool toldNotOperator = false;
    bool joinedInLockdown = false;
    FloodGuard::Lines lines;
};

struct SentBan
{
    QString key;
    QString reason;
};

struct State
{
    QHash<QString, Presence> present; // by lower-cased name
    quint64 nextOrder = 0;
    bool isOperator = false;
    bool kickInstead = false; // a ban was refused: kicks only, till the next channel
    bool lockdown = false;
    QList<SentBan> bansSent; // the bot's own bans not yet known to have worked
};

State &state()
{
    static State s;
    return s;
}

QString Key(const QString &name)
{
    return name.toLower();
}

bool IsSelf(const QString &name)
{
    return name.compare(platform::MainWindow().strName, Qt::CaseInsensitive) == 0;
}

bool IsProtected(const QString &name)
{
    return ChannelLists::IsSafe(name) || Privilege::TargetLevel(name) > AccessLevels::NoLevel;
}

// Blizzard's flags: 0x01 server administrator, 0x02 channel operator
// (temporary, on some servers), 0x08 an operator made with /op.
bool HasOperatorFlags(const QString &flags)
{
    bool ok = false;
    const uint value = flags.toUInt(&ok, 16);
    return ok && (value & 0x0B) != 0;
}

// As many as the user list holds; past that a user is acted on without
// being remembered, rather than memory growing without bound.
constexpr qsizetype MaxPresent = 10000;

Presence &Enter(const QString &name)
{
    State &s = state();
    const QString key = Key(name);
    if (s.present.size() >= MaxPresent && !s.present.contains(key)) {
        static Presence passing;
        passing = Presence();
        passing.name = name;
        return passing;
    }
    Presence &p = s.present[key];
    if (p.name.isEmpty()) {
        p.name = name;
        p.order = s.nextOrder++;
    }
    return p;
}

// why: what Bans.txt keeps of it.
void Act(Presence &p, bool kick, const QString &reason, const QString &why)
{
    State &s = state();
    p.acted = true;
    BanRecord::Add(p.name, Battlenet::strChannel, why);
    if (kick || s.kickInstead) {
        Battlenet2::SendCommandAhead(QStringLiteral("kick"), p.name + QLatin1Char(' ') + reason);
        return;
    }
    Battlenet2::SendCommandAhead(QStringLiteral("ban"), p.name + QLatin1Char(' ') + reason);
    s.bansSent.append({Key(p.name), reason});
    if (s.bansSent.size() > MaxPresent)
        s.bansSent.removeFirst(); // never refused, long ago: they worked
}

// The ban list and the lockdown; true when the bot acted now.
bool Consider(Presence &p)
{
    State &s = state();
    if (p.acted)
        return false;
    const std::optional<QString> listed = ChannelLists::BanReasonFor(p.name);
    if ((!listed && !(p.joinedInLockdown && s.lockdown)) || IsProtected(p.name))
        return false;
    if (s.isOperator) {
        const QString why = listed ? QStringLiteral("ban list ") + ChannelLists::BanPatternFor(p.name).value_or(QString())
                                   : QStringLiteral("lockdown");
        Act(p, false, listed.value_or(QStringLiteral("Lockdown")), why);
        return true;
    }
    if (listed && !p.toldNotOperator) {
        p.toldNotOperator = true;
        Battlenet2::WriteChat(p.name + QStringLiteral(" is on the ban list, but the bot is not a channel operator.\r\n"),
                              platform::Red);
    }
    return false;
}

void ConsiderEveryone()
{
    QList<Presence *> everyone;
    for (Presence &p : state().present)
        everyone << &p;
    std::sort(everyone.begin(), everyone.end(), [](const Presence *a, const Presence *b) { return a->order < b->order; });
    for (Presence *p : std::as_const(everyone))
        Consider(*p);
}

// Gaining the status acts on everyone already listed.
void OwnFlags(const QString &flags, bool update)
{
    State &s = state();
    const bool now = HasOperatorFlags(flags);
    if (now && !s.isOperator) {
        s.isOperator = true;
        ConsiderEveryone();
    } else if (update && !now) {
        s.isOperator = false;
    }
}

} // namespace

// Hand edits of the lists count within a second or two.
void OnTick()
{
    AccessLevels::TakeUpEdits();
    ChannelLists::TakeUpEdits();
}

void OnLogon()
{
    AccessLevels::LoadAccess();
    ChannelLists::LoadLists();
    BanRecord::Load();
    FloodGuard::ReadOptions();
}

void OnChannel()
{
    State &s = state();
    s.present.clear();
    s.isOperator = false;
    s.kickInstead = false;
    s.bansSent.clear();
}

void OnUser(const QString &name, const QString &flags)
{
    if (IsSelf(name)) {
        OwnFlags(flags, false);
        return;
    }
    Consider(Enter(name));
}

bool OnJoin(const QString &name, const QString &flags)
{
    if (IsSelf(name)) {
        OwnFlags(flags, false);
        return false;
    }
    const bool entering = !state().present.contains(Key(name));
    Presence &p = Enter(name);
    if (entering)
        p.joinedInLockdown = state().lockdown;
    return Consider(p);
}

void OnLeave(const QString &name)
{
    State &s = state();
    const QString key = Key(name);
    s.present.remove(key);
    // Gone, so any ban sent for the name has done its work.
    s.bansSent.removeIf([&](const SentBan &ban) { return ban.key == key; });
}

void OnUserUpdate(const QString &name, const QString &flags)
{
    if (IsSelf(name))
        OwnFlags(flags, true);
}

void OnTalk(const QString &name, const QString &text)
{
    const bool phrase = ChannelLists::HasBannedPhrase(text);
    if ((!phrase && !FloodGuard::On()) || IsSelf(name) || IsProtected(name))
        return;
    Presence &p = Enter(name);
    if (p.acted)
        return;
    const bool flooding = FloodGuard::Count(p.lines);
    if (!state().isOperator)
        return;
    if (phrase)
        Act(p, false, QStringLiteral("Banned phrase"), QStringLiteral("phrase"));
    else if (flooding)
        Act(p, true, QStringLiteral("Flooding"), QStringLiteral("flood"));
}

// The refusal names nobody: refusals come back in the order the bans went
// out, and bans that worked were taken off when their user left.
void OnError(const QString &text)
{
    State &s = state();
    if (!text.startsWith(QStringLiteral("You must be at least a Channel Operator")) || s.bansSent.isEmpty())
        return;
    const SentBan ban = s.bansSent.takeFirst();
    s.kickInstead = true;
    const auto found = s.present.constFind(ban.key);
    if (found != s.present.cend())
        Battlenet2::SendCommandAhead(QStringLiteral("kick"), found->name + QLatin1Char(' ') + ban.reason);
}

qsizetype CountBannable(const QString &pattern)
{
    qsizetype count = 0;
    for (const Presence &p : std::as_const(state().present)) {
        if (Patterns::Matches(pattern, p.name) && !IsProtected(p.name) && !IsSelf(p.name))
            ++count;
    }
    return count;
}

void ActOnBanList()
{
    ConsiderEveryone();
}

void SetLockdown(bool on)
{
    state().lockdown = on;
}

bool Lockdown()
{
    return state().lockdown;
}

bool IsOperator()
{
    return state().isOperator;
}

void Reset()
{
    state() = State();
    AccessLevels::ResetAccess();
    ChannelLists::ResetLists();
    BanRecord::Reset();
    WideBan::Reset();
    FloodGuard::Reset();
}

} // namespace Keeper
