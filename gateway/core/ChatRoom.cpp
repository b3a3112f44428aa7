/*
 * Keeps each member's presence: name, account key, rights and channel. Channels are indexed by
 * case-folded name; a member's channel pointer stays valid because channels live in a std::map.
 * Entering a channel checks the channel's bans first, then leaves the old channel (telling its
 * members and dropping it once empty), then arrives (creating the channel, setting its operator,
 * sending the lists). Presence must exist before leaveChannel or arrive run, since both read the
 * name and flags from it. Names, accounts and channels are all compared case-folded.
 */
#include "ChatRoom.h"

#include "GatewayLines.h"

using namespace GatewayLines;

const QString ChatRoom::VoidName = QStringLiteral("The Void");

ChatRoom::ChatRoom(QString defaultChannel, const QStringList &admins, const QStringList &operators)
    : m_defaultChannel(std::move(defaultChannel))
{
    for (const QString &admin : admins)
        m_admins.insert(key(admin));
    for (const QString &op : operators)
        m_operators.insert(key(op));
}

QString ChatRoom::uniqueName(const QString &account) const
{
    QString name = account;
    // E.g. with "bob" taken, the name becomes "bob#2", then "bob#3"; case folding means "Bob" also
    // blocks "bob".
    for (int n = 2; m_byName.contains(key(name)); ++n)
        name = account + u'#' + QString::number(n);
    return name;
}

QString ChatRoom::logOn(ChatMember *member, const QString &account)
{
    Presence p;
    p.name = uniqueName(account);
    // The key comes from the account, not the shown name, so rights and bans follow "bob#2" as
    // they do "bob".
    p.accountKey = key(account);
    p.admin = m_admins.contains(p.accountKey);
    p.operatorAccount = m_operators.contains(p.accountKey);
    m_presence.insert(member, p);
    m_byName.insert(key(p.name), member);
    // The name line goes out before any channel line.
    member->send(GatewayLines::name(p.name));

    if (!enterChannel(member, m_defaultChannel, true)) {
        member->send(error(QStringLiteral("That channel is restricted.")));
        // An account banned from the default channel gets the error and lands in the Void.
        moveToVoid(member);
    }
    return p.name;
}

void ChatRoom::logOff(ChatMember *member)
{
    // A member never logged on, or already logged off, changes nothing.
    if (!m_presence.contains(member))
        return;
    // Leaving comes first because it reads the member's name and flags from the presence that is
    // removed next.
    leaveChannel(member);
    m_byName.remove(key(m_presence.value(member).name));
    m_presence.remove(member);
}

ChatMember *ChatRoom::findByName(const QString &name) const
{
    return m_byName.value(key(name), nullptr);
}

QString ChatRoom::nameOf(ChatMember *member) const
{
    // An unknown member gets a default Presence, hence an empty name.
    return m_presence.value(member).name;
}

QString ChatRoom::channelOf(ChatMember *member) const
{
    const Channel *c = m_presence.value(member).channel;
    return c ? c->name : QString();
}

bool ChatRoom::isAdmin(ChatMember *member) const
{
    return m_presence.value(member).admin;
}

bool ChatRoom::isOperator(ChatMember *member) const
{
    const Channel *c = m_presence.value(member).channel;
    return c && c->op == member;
}

bool ChatRoom::inSameChannel(ChatMember *a, ChatMember *b) const
{
    const Channel *c = m_presence.value(a).channel;
    return c && c == m_presence.value(b).channel;
}

ChatRoom::Standing ChatRoom::standingOf(ChatMember *member) const
{
    const Presence p = m_presence.value(member);
    // The Void or no channel gives None even to administrators.
    if (!p.channel || p.channel->isVoid)
        return Standing::None;
    if (p.admin || p.operatorAccount)
        return Standing::Full;
    return p.channel->op == member ? Standing::Temporary : Standing::None;
}

// One standing is shown; the highest wins.
int ChatRoom::flagsOf(ChatMember *member) const
{
    const Presence p = m_presence.value(member);
    if (p.admin)
        return ServerAdmin;
    if (p.operatorAccount)
        return Operator;
    if (isOperator(member))
        return ChannelOp;
    return p.fresh ? FreshInDefault : Normal;
}

ChatRoom::Channel &ChatRoom::channelNamed(const QString &name)
{
    // "the void" in any case lands in the Void, shown under its own spelling.
    const bool isVoid = key(name) == key(VoidName);
    Channel &c = m_channels[key(name)];
    // operator[] default-constructs a missing channel; an empty name marks it as new, and it keeps
    // the spelling of whoever created it.
    if (c.name.isEmpty()) {
        c.name = isVoid ? VoidName : name;
        c.isVoid = isVoid;
    }
    return c;
}

bool ChatRoom::enter(ChatMember *member, const QString &channelName)
{
    return enterChannel(member, channelName, false);
}

bool ChatRoom::enterChannel(ChatMember *member, const QString &channelName, bool loggingOn)
{
    // A refused member stays where it was, with no lines sent.
    if (m_bans.value(key(channelName)).contains(m_presence.value(member).accountKey))
        return false;
    leaveChannel(member);
    // Fresh holds only on logon into the default channel; any later entry clears it.
    m_presence[member].fresh = loggingOn && key(channelName) == key(m_defaultChannel);
    arrive(member, channelNamed(channelName));
    return true;
}

void ChatRoom::moveToVoid(ChatMember *member)
{
    leaveChannel(member);
    arrive(member, channelNamed(VoidName));
}

// Whoever creates a channel operates it. Like common servers, the creator is
// told so (1009) before its own user line, which then shows the same flags.
void ChatRoom::arrive(ChatMember *member, Channel &channel)
{
    Presence &p = m_presence[member];
    // The Void never gets an operator.
    const bool creates = channel.members.isEmpty() && !channel.isVoid;
    p.channel = &channel;
    channel.members.append(member);
    if (creates)
        channel.op = member;
    member->send(GatewayLines::channel(channel.name));
    if (channel.isVoid)
        return;
    if (creates)
        member->send(flagsUpdate(p.name, flagsOf(member)));
    member->send(user(p.name, flagsOf(member)));
    // The newcomer is sent a user line for each member already present, and each of them is sent a
    // join line for the newcomer.
    for (ChatMember *other : std::as_const(channel.members)) {
        if (other == member)
            continue;
        member->send(user(nameOf(other), flagsOf(other)));
        other->send(join(p.name, flagsOf(member)));
    }
}

void ChatRoom::leaveChannel(ChatMember *member)
{
    Presence &p = m_presence[member];
    Channel *channel = p.channel;
    if (!channel)
        return;
    // The leave line is built before the operator is cleared, so others see the flags the member
    // had while in the channel.
    const QByteArray line = leave(p.name, flagsOf(member));
    channel->members.removeOne(member);
    // Operator standing passes to nobody else.
    if (channel->op == member)
        channel->op = nullptr;
    p.channel = nullptr;
    p.fresh = false;
    if (channel->members.isEmpty()) {
        // The Channel is destroyed here, so nothing after this may use the pointer. Its bans stay
        // in m_bans.
        m_channels.erase(key(channel->name));
        return;
    }
    if (channel->isVoid)
        return;
    for (ChatMember *other : std::as_const(channel->members))
        other->send(line);
}

void ChatRoom::setBanned(ChatMember *op, const QString &name, bool banned)
{
    const QString channelKey = key(channelOf(op));
    // Only the account part counts: "Bob#2" bans or unbans "bob" in the operator's channel.
    const QString accountKey = key(name.section(u'#', 0, 0));
    if (banned)
        m_bans[channelKey].insert(accountKey);
    else if (m_bans[channelKey].remove(accountKey) && m_bans[channelKey].isEmpty())
        m_bans.remove(channelKey);
}

void ChatRoom::sendToChannel(ChatMember *member, const QByteArray &line, bool includeSelf)
{
    const Channel *channel = m_presence.value(member).channel;
    if (!channel)
        return;
    if (channel->isVoid) {
        if (includeSelf)
            member->send(line);
        return;
    }
    const QList<ChatMember *> members = channel->members; // a send may drop a member
    for (ChatMember *other : members)
        if (includeSelf || other != member)
            other->send(line);
}

void ChatRoom::sendToAll(const QByteArray &line)
{
    // The member list is copied first, so the loop walks a fixed list even if a send drops a
    // member.
    const QList<ChatMember *> members = m_presence.keys();
    for (ChatMember *m : members)
        m->send(line);
}
