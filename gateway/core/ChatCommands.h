#pragma once

#include <QByteArray>
#include <QString>

class ChatMember;
class ChatRoom;

// What a logged-on member's line does: talk, or one of the slash commands.
// A line stays in the bytes the member sent; only the names in it are read
// as text, so what others are told keeps its sender's encoding.
class ChatCommands
{
public:
    explicit ChatCommands(ChatRoom &room) : m_room(room) {}

    // False when the member asked to end its connection.
    bool handle(ChatMember *member, const QByteArray &line);

private:
    using Handler = void (ChatCommands::*)(ChatMember *, const QByteArray &);
    struct Command {
        Handler handler;
        const char *usage; // sent when a command that needs arguments gets none
    };
    static const Command *find(const QByteArray &word);

    void whisper(ChatMember *member, const QByteArray &args);
    void emote(ChatMember *member, const QByteArray &args);
    void whois(ChatMember *member, const QByteArray &args);
    void join(ChatMember *member, const QByteArray &args);
    void rejoin(ChatMember *member, const QByteArray &args);
    void kick(ChatMember *member, const QByteArray &args);
    void ban(ChatMember *member, const QByteArray &args);
    void unban(ChatMember *member, const QByteArray &args);
    void announce(ChatMember *member, const QByteArray &args);
    void help(ChatMember *member, const QByteArray &args);

    // kick needs a temporary operator at least, ban and unban a full one.
    bool checkOperator(ChatMember *member, bool banning);
    void error(ChatMember *member, const QString &text);

    ChatRoom &m_room;
};
