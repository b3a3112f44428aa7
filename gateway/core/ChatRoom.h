#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

// Whatever receives lines: a client session in the gateway.
class ChatMember
{
public:
    virtual void send(const QByteArray &line) = 0;

protected:
    ~ChatMember() = default;
};

// Who is logged on, who is in which channel, who operates it and who is
// banned from it. Channels exist while someone is in them; bans outlive them.
class ChatRoom
{
public:
    static const QString VoidName;

    ChatRoom(QString defaultChannel, const QStringList &admins, const QStringList &operators = {});

    // Sends the name line, enters the default channel and returns the name the
    // member goes by: the account name, with "#2", "#3"... while it is taken.
    QString logOn(ChatMember *member, const QString &account);
    void logOff(ChatMember *member);

    ChatMember *findByName(const QString &name) const;
    QString nameOf(ChatMember *member) const;
    QString channelOf(ChatMember *member) const;
    int flagsOf(ChatMember *member) const;
    bool isAdmin(ChatMember *member) const;
    bool isOperator(ChatMember *member) const;
    // As on common servers: the first member of a channel is its temporary
    // operator, who may kick but not ban; operator accounts and
    // administrators may do both. Nobody operates the Void.
    enum class Standing { None, Temporary, Full };
    Standing standingOf(ChatMember *member) const;
    bool inSameChannel(ChatMember *a, ChatMember *b) const;

    // False, with nothing changed, when the member's account is banned there.
    bool enter(ChatMember *member, const QString &channelName);
    void moveToVoid(ChatMember *member);

    // Bans are kept per channel by account, so a second logon ("name#2") of
    // a banned account is kept out as well.
    void setBanned(ChatMember *op, const QString &name, bool banned);

    // Lines for the member's channel. The Void carries nothing between
    // members, so there only the member itself can be included.
    void sendToChannel(ChatMember *member, const QByteArray &line, bool includeSelf);
    void sendToAll(const QByteArray &line);

private:
    struct Channel {
        QString name;
        QList<ChatMember *> members;
        ChatMember *op = nullptr;
        bool isVoid = false;
    };
    struct Presence {
        QString name;
        QString accountKey;
        bool admin = false;
        bool operatorAccount = false;
        bool fresh = false;
        Channel *channel = nullptr;
    };

    static QString key(const QString &name) { return name.toCaseFolded(); }
    QString uniqueName(const QString &account) const;
    Channel &channelNamed(const QString &name);
    bool enterChannel(ChatMember *member, const QString &channelName, bool loggingOn);
    void leaveChannel(ChatMember *member);
    void arrive(ChatMember *member, Channel &channel);

    QString m_defaultChannel;
    QSet<QString> m_admins;
    QSet<QString> m_operators;
    std::map<QString, Channel> m_channels; // node-based: Channel pointers stay valid
    QHash<QString, QSet<QString>> m_bans;   // channel key -> account keys
    QHash<ChatMember *, Presence> m_presence;
    QHash<QString, ChatMember *> m_byName;
};
