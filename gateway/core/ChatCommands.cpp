/*
 * Handles one logged-on member's line. Text without a leading '/' goes to the member's channel as
 * talk. A slash line is split into a command word and its arguments. "quit" ends the connection.
 * Other words are looked up in a static table whose entries pair a handler member pointer with an
 * optional usage text. Handlers only send lines and call ChatRoom. Names typed by the member go
 * through decodeTypedName before any lookup. Operator commands first ask checkOperator, which
 * reads the room's standing for the member.
 */
#include "ChatCommands.h"

#include "ChatRoom.h"
#include "GatewayLines.h"
#include "TypedNames.h"

#include <QHash>

namespace {

const QString NotValid = QStringLiteral("That is not a valid command. Type /help for more info.");

// "word rest of it" -> {"word", "rest of it"}; leading blanks are skipped.
std::pair<QByteArray, QByteArray> firstWord(const QByteArray &text)
{
    // Only a space separates the word, so a tab leaves the whole text as the word; e.g. " w Bob
    // hi " becomes {"w", "Bob  hi"}, with inner blanks kept.
    const QByteArray s = text.trimmed();
    const qsizetype space = s.indexOf(' ');
    if (space < 0)
        return {s, QByteArray()};
    return {s.left(space), s.mid(space + 1).trimmed()};
}

QByteArray withReason(const QString &text, const QByteArray &reason)
{
    const QByteArray head = text.toUtf8();
    // E.g. "A was banned by B" with reason "spam" gives "A was banned by B (spam)."; with no
    // reason, "A was banned by B.".
    return reason.isEmpty() ? head + '.' : head + " (" + reason + ").";
}

} // namespace

const ChatCommands::Command *ChatCommands::find(const QByteArray &word)
{
    // Every alias maps to the same Command, so all of them share one handler and one usage text.
    static const Command whisperCmd{&ChatCommands::whisper, "/whisper <name> <text>"};
    static const Command emoteCmd{&ChatCommands::emote, "/me <text>"};
    static const QHash<QByteArray, Command> commands{
        {"w", whisperCmd}, {"m", whisperCmd}, {"msg", whisperCmd}, {"whisper", whisperCmd},
        {"me", emoteCmd}, {"emote", emoteCmd},
        {"whois", {&ChatCommands::whois, "/whois <name>"}},
        {"join", {&ChatCommands::join, "/join <channel>"}},
        {"rejoin", {&ChatCommands::rejoin, nullptr}},
        {"kick", {&ChatCommands::kick, "/kick <name> [reason]"}},
        {"ban", {&ChatCommands::ban, "/ban <name> [reason]"}},
        {"unban", {&ChatCommands::unban, "/unban <name>"}},
        {"announce", {&ChatCommands::announce, "/announce <text>"}},
        {"help", {&ChatCommands::help, nullptr}},
        {"?", {&ChatCommands::help, nullptr}},
    };
    // Lower-casing makes "/WHOIS" and "/whois" the same. The pointer points into a static table
    // that is never changed after it is built, so it stays valid.
    const auto it = commands.constFind(word.toLower());
    return it == commands.cend() ? nullptr : &*it;
}

bool ChatCommands::handle(ChatMember *member, const QByteArray &line)
{
    if (!line.startsWith('/')) {
        // Talk goes to everyone else in the channel but is not echoed back to the sender.
        m_room.sendToChannel(member, GatewayLines::talk(m_room.nameOf(member), m_room.flagsOf(member), line), false);
        return true;
    }
    const auto [word, args] = firstWord(line.mid(1));
    // Quit is checked before the table, case-insensitively, and whatever follows it is ignored.
    if (word.compare("quit", Qt::CaseInsensitive) == 0)
        return false;
    const Command *command = find(word);
    if (!command)
        error(member, NotValid);
    else if (command->usage && args.isEmpty())
        error(member, QStringLiteral("Usage: ") + QLatin1String(command->usage));
    else
        (this->*command->handler)(member, args);
    return true;
}

void ChatCommands::error(ChatMember *member, const QString &text)
{
    member->send(GatewayLines::error(text));
}

void ChatCommands::whisper(ChatMember *member, const QByteArray &args)
{
    const auto [name, text] = firstWord(args);
    ChatMember *target = m_room.findByName(decodeTypedName(name));
    // Empty text is tested before the target, so "/w Nobody" gets the usage line rather than "not
    // logged on".
    if (text.isEmpty())
        error(member, QStringLiteral("Usage: /whisper <name> <text>"));
    else if (!target)
        error(member, QStringLiteral("That user is not logged on."));
    else {
        // Each side gets its own line, carrying the other party's name as the room stores it and
        // that party's flags.
        target->send(GatewayLines::whisperFrom(m_room.nameOf(member), m_room.flagsOf(member), text));
        member->send(GatewayLines::whisperTo(m_room.nameOf(target), m_room.flagsOf(target), text));
    }
}

void ChatCommands::emote(ChatMember *member, const QByteArray &args)
{
    // The emote is included back to its sender, unlike plain talk.
    m_room.sendToChannel(member, GatewayLines::emote(m_room.nameOf(member), m_room.flagsOf(member), args), true);
}

void ChatCommands::whois(ChatMember *member, const QByteArray &args)
{
    // Only the first word is read; anything after the name is ignored.
    ChatMember *target = m_room.findByName(decodeTypedName(firstWord(args).first));
    if (!target)
        error(member, QStringLiteral("Unknown user."));
    else {
        const QString text = QStringLiteral("%1 is using Chat in channel %2.").arg(m_room.nameOf(target), m_room.channelOf(target));
        member->send(GatewayLines::info(text.toUtf8()));
    }
}

void ChatCommands::join(ChatMember *member, const QByteArray &args)
{
    const QString channel = decodeTypedName(args);
    // Joining the channel one is already in, in any letter case, does nothing, so no leave or join
    // lines go out.
    if (channel.compare(m_room.channelOf(member), Qt::CaseInsensitive) == 0)
        return;
    if (!m_room.enter(member, channel))
        error(member, QStringLiteral("That channel is restricted."));
}

void ChatCommands::rejoin(ChatMember *member, const QByteArray &)
{
    // Re-entering means leaving and arriving again. If the member was alone, the channel is
    // created anew and the member operates it again. Otherwise the member's operator standing, if
    // any, is lost.
    if (!m_room.enter(member, m_room.channelOf(member)))
        error(member, QStringLiteral("That channel is restricted."));
}

bool ChatCommands::checkOperator(ChatMember *member, bool banning)
{
    const ChatRoom::Standing standing = m_room.standingOf(member);
    // A temporary operator may kick but is refused ban and unban.
    if (standing == ChatRoom::Standing::Full || (standing == ChatRoom::Standing::Temporary && !banning))
        return true;
    // The refusal a real server gives its temporary operators, word for word.
    if (standing == ChatRoom::Standing::Temporary)
        error(member, QStringLiteral("You must be at least a Channel Operator to use this command."));
    else
        error(member, QStringLiteral("You are not a channel operator."));
    return false;
}

void ChatCommands::kick(ChatMember *member, const QByteArray &args)
{
    if (!checkOperator(member, false))
        return;
    const auto [name, reason] = firstWord(args);
    ChatMember *target = m_room.findByName(decodeTypedName(name));
    // The target must share the operator's channel. Operators are never in the Void, because
    // standingOf gives None there.
    if (!target || !m_room.inSameChannel(member, target)) {
        error(member, QStringLiteral("That user is not in this channel."));
        return;
    }
    const QString text = m_room.nameOf(target) + QStringLiteral(" was kicked out of the channel by ") + m_room.nameOf(member);
    // The notice goes out before the move, so the kicked member receives it too.
    m_room.sendToChannel(member, GatewayLines::info(withReason(text, reason)), true);
    m_room.moveToVoid(target);
}

void ChatCommands::ban(ChatMember *member, const QByteArray &args)
{
    if (!checkOperator(member, true))
        return;
    const auto [typed, reason] = firstWord(args);
    const QString name = decodeTypedName(typed);
    ChatMember *target = m_room.findByName(name);
    // A ban works on names not logged on. A logged-on target's stored name is shown, and setBanned
    // cuts any "#n" suffix, so "/ban bob#2" bans the account "bob".
    const QString shown = target ? m_room.nameOf(target) : name;
    m_room.setBanned(member, shown, true);
    const QString text = shown + QStringLiteral(" was banned by ") + m_room.nameOf(member);
    m_room.sendToChannel(member, GatewayLines::info(withReason(text, reason)), true);
    // A target logged on in another channel stays there; the ban only keeps it out of this
    // channel.
    if (target && m_room.inSameChannel(member, target))
        m_room.moveToVoid(target);
}

void ChatCommands::unban(ChatMember *member, const QByteArray &args)
{
    if (!checkOperator(member, true))
        return;
    const QString name = decodeTypedName(firstWord(args).first);
    // The typed name is used and echoed as is, whether or not anyone by that name is logged on.
    m_room.setBanned(member, name, false);
    const QString text = name + QStringLiteral(" was unbanned by ") + m_room.nameOf(member) + u'.';
    m_room.sendToChannel(member, GatewayLines::info(text.toUtf8()), true);
}

// Kept out of sight of everybody else, as if there were no such command.
void ChatCommands::announce(ChatMember *member, const QByteArray &args)
{
    if (!m_room.isAdmin(member))
        error(member, NotValid);
    else
        m_room.sendToAll(GatewayLines::broadcast(args));
}

void ChatCommands::help(ChatMember *member, const QByteArray &)
{
    static const char *const lines[] = {
        "Talk by typing a line. Commands:",
        "/whisper, /w, /m, /msg <name> <text>; /me, /emote <text>; /whois <name>",
        "/join <channel>; /rejoin; /quit",
        "Channel operators: /kick <name> [reason]; /ban <name> [reason]; /unban <name>",
    };
    // Each help line goes out as its own info line.
    for (const char *line : lines)
        member->send(GatewayLines::info(line));
}
