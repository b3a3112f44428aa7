#pragma once

#include <QString>

class ChatMember;
class ChatRoom;

// What a logged-on member's line does: talk, or one of the slash commands.
class ChatCommands
{
public:
    explicit ChatCommands(ChatRoom &room) : m_room(room) {}

    // False when the member asked to end its connection.
    bool handle(ChatMember *member, const QString &line);

private:
    using Handler = void (ChatCommands::*)(ChatMember *, const QString &);
    struct Command {
        Handler handler;
        const char *usage; // sent when a command that needs arguments gets none
    };
    static const Command *find(const QString &word);

    void whisper(ChatMember *member, const QString &args);
    void emote(ChatMember *member, const QString &args);
    void whois(ChatMember *member, const QString &args);
    void join(ChatMember *member, const QString &args);
    void rejoin(ChatMember *member, const QString &args);
    void kick(ChatMember *member, const QString &args);
    void ban(ChatMember *member, const QString &args);
    void unban(ChatMember *member, const QString &args);
    void announce(ChatMember *member, const QString &args);
    void help(ChatMember *member, const QString &args);

    bool checkOperator(ChatMember *member);
    void error(ChatMember *member, const QString &text);

    ChatRoom &m_room;
};
