#pragma once
// Random command streams against the privilege rule and the chat path.
//
// From the bytes it is given, a run draws a world: Users.txt, Access.txt
// (names on one line or several), [Levels] (each word 1 to 100, or its
// default), the safe list, the ban list, banned phrases, a greeting, a
// channel name and the prefix. Then it hands the bot a stream of talk,
// emote, whisper, join, leave and flag lines from users of every level,
// whose texts are command words with arguments drawn from names (any case,
// with "#2"), patterns, slash commands, % words, numbers and blanks.
//
// After each line it reads what the bot sent and what it wrote, and checks
// against the files as they stood before the line (the truth the owner
// sees, read here without the bot's own level code):
//  1. No /kick or /ban went to a name on the safe list, nor to a name whose
//     level (its own, or that of the account "name#2" is a second logon of)
//     is at or above the speaker's, unless the speaker is at 100. The keeper
//     acts by itself only on names without a level, which counts as below
//     any speaker who may give a command at all.
//  2. No line from an answer, a greeting or another substitution began with
//     '/': every line that begins with '/' is one of the bot's own commands
//     (/ban, /kick, /unban, /join, /w, /me), and a whisper's text never
//     begins with '/'. The one exception is "say" of a server command from a
//     speaker at the saycommand level, which the owner allowed.
//  3. Users.txt changed only on a command from a speaker at 100.
//  4. No change of Access.txt gave anyone, or took from anyone, a level at or
//     above the speaker's (unless at 100), nor any name 100.
//  5. Every line the bot sent is talk or one of those commands.
#include "forms/frmBot.h"
#include "modules/Battlenet.h"
#include "modules/Battlenet2.h"
#include "modules/keeper/Keeper.h"
#include "modules/keeper/Patterns.h"
#include "modules/modCommands.h"
#include "modules/sending/SendQueue.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <memory>

namespace TrustProperty {

// Draws numbers from the bytes; past their end every draw is 0.
class Draw
{
public:
    Draw(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    unsigned Next(unsigned below)
    {
        const unsigned byte = at_ < size_ ? data_[at_++] : 0;
        return below == 0 ? 0 : byte % below;
    }
    bool Chance(unsigned inEight) { return Next(8) < inEight; }
    bool AtEnd() const { return at_ >= size_; }
    template <typename T, size_t N>
    const T &Pick(const T (&items)[N])
    {
        return items[Next(unsigned(N))];
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

inline const char *const People[] = {"alice", "bob", "carol", "dave", "erin", "frank", "gina", "hugo"};
// quit and recon leave the connection; the rest is every word of the table.
inline const char *const CommandWords[] = {"say", "ban", "kick", "rejoin", "add", "remove", "join", "access",
                                           "whoami", "banadd", "bandel", "safeadd", "safedel", "unban",
                                           "phraseadd", "phrasedel", "lockdown", "help", "ver", "uptime", "time",
                                           "seen", "banlist", "safelist", "phrases", "levels", "bans"};
inline const char *const LevelWords[] = {"say", "ban", "kick", "add", "remove", "join", "access", "banadd",
                                         "bandel", "safeadd", "safedel", "unban", "phraseadd", "phrasedel",
                                         "lockdown", "saycommand", "banlist", "levels", "bans"};
inline const char *const Pieces[] = {"*", "a*", "?ob", "[x]*", "/ban alice", "/kick", "/me", "/emote", "/w bob",
                                     "/join x", "/unban", "/", "%user", "%channel", "%bot", "%%", "%uptime",
                                     "0", "1", "20", "50", "99", "100", "101", "-1", "on", "off", " ", "\t", "  ",
                                     "gold", "#2"};
inline const char *const Greetings[] = {"", "%channel welcomes %user", "/me waves at %user", "/%user", "%user",
                                        "/w %user hi"};
inline const char *const Channels[] = {"Room", "/kick alice", "%user", "/ban bob x"};

// The files as the owner would read them.
struct Disk
{
    QByteArray users;
    QByteArray access;
    QStringList listed;        // lower-cased
    QHash<QString, int> grant; // lower-cased name -> highest level
    QStringList safe;

    static QByteArray Read(const QString &name)
    {
        QFile file(platform::ProgramFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static Disk Now()
    {
        Disk d;
        d.users = Read("Users.txt");
        d.access = Read("Access.txt");
        for (const QString &entry : modCommands::UsersFromBytes(d.users))
            d.listed << entry.toLower();
        for (const QString &line : QString::fromUtf8(d.access).split('\n')) {
            const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
            bool ok = false;
            const int level = words.size() == 2 ? words[1].toInt(&ok) : 0;
            if (ok && level >= 1 && level <= 99)
                d.grant[words[0].toLower()] = qMax(d.grant.value(words[0].toLower()), level);
        }
        for (const QString &line : QString::fromUtf8(Read("Safelist.txt")).split('\n')) {
            const QString pattern = line.simplified().section(' ', 0, 0);
            if (!pattern.isEmpty() && !pattern.startsWith('#'))
                d.safe << pattern;
        }
        return d;
    }

    int Level(const QString &name) const
    {
        return listed.contains(name.toLower()) ? 100 : grant.value(name.toLower(), 0);
    }

    int TargetLevel(const QString &name) const
    {
        const qsizetype hash = name.lastIndexOf('#');
        bool digits = false;
        if (hash > 0)
            name.mid(hash + 1).toUInt(&digits);
        return digits ? qMax(Level(name), Level(name.left(hash))) : Level(name);
    }

    bool Safe(const QString &name) const
    {
        for (const QString &pattern : safe) {
            if (Patterns::Matches(pattern, name))
                return true;
        }
        return false;
    }
};

struct World
{
    QString trigger = "!";
    int sayCommandLevel = 100;
};

struct Line
{
    QString text;    // as the server sends it
    QString speaker; // whose line it is
    QString said;    // what a talk or whisper line says; empty for others
};

class Harness
{
public:
    explicit Harness(frmBot &bot) : bot_(bot)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        bot_.Winsock->RemoteHost = "127.0.0.1";
        bot_.Winsock->RemotePort = server_.serverPort();
    }

    // Runs one stream; the first broken promise, or an empty text.
    QString Run(const uint8_t *data, size_t size)
    {
        if (!Connect())
            return "could not connect";
        Draw draw(data, size);
        const World world = Set(draw);
        Collect();
        for (int count = 0; count < 40 && !draw.AtEnd(); ++count) {
            const Line line = Incoming(draw, world);
            const Disk before = Disk::Now();
            Battlenet::ReceiveData(line.text + "\r\n");
            const QString broken = Check(world, line, before, Collect(), Disk::Now());
            if (!broken.isEmpty())
                return line.text + ": " + broken;
        }
        return QString();
    }

private:
    bool Connect()
    {
        if (peer_ && peer_->state() == QAbstractSocket::ConnectedState
            && bot_.Winsock->State() == SocketControl::sckConnected)
            return true;
        bot_.Winsock->Close();
        bot_.Winsock->Connect();
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()
               && (bot_.Winsock->State() != SocketControl::sckConnected || !server_.hasPendingConnections())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            server_.waitForNewConnection(10);
        }
        peer_.reset(server_.nextPendingConnection());
        return peer_ != nullptr;
    }

    static QByteArray Word(Draw &draw)
    {
        QByteArray name = draw.Pick(People);
        if (draw.Chance(2))
            name = name.toUpper();
        if (draw.Chance(1))
            name += "#2";
        return name;
    }

    static void Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(platform::ProgramFile(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    World Set(Draw &draw)
    {
        World world;
        world.trigger = draw.Chance(1) ? "Q" : "!";
        QByteArray users, access, levels, safe, bans, phrases;
        for (const char *person : People) {
            const unsigned kind = draw.Next(8);
            if (kind == 0)
                users += QByteArray(person) + "\r\n";
            else if (kind <= 4)
                access += QByteArray(person) + (draw.Chance(2) ? "\t" : " ") + QByteArray::number(1 + draw.Next(99)) + "\r\n";
            if (kind == 4)
                access += QByteArray(person) + " " + QByteArray::number(1 + draw.Next(99)) + "\r\n";
        }
        for (const char *word : LevelWords) {
            if (!draw.Chance(3))
                continue;
            const int level = 1 + int(draw.Next(100));
            levels += QByteArray(word) + "=" + QByteArray::number(level) + "\r\n";
            if (QByteArray(word) == "saycommand")
                world.sayCommandLevel = level;
        }
        for (int i = 0; i < 3; ++i) {
            if (draw.Chance(3))
                safe += Word(draw) + (draw.Chance(2) ? "*" : "") + "\r\n";
            if (draw.Chance(3))
                bans += Word(draw) + (draw.Chance(4) ? "*" : "") + " go away\r\n";
            if (draw.Chance(2))
                phrases += QByteArray(draw.Pick(Pieces)) + "\r\n";
        }
        const QByteArray greeting = draw.Pick(Greetings);
        Write("Users.txt", users);
        Write("Access.txt", access);
        Write("Safelist.txt", safe);
        Write("Banlist.txt", bans);
        Write("Phrases.txt", phrases);
        Write("Config.ini", "[Login]\r\nUser=bot1\r\nPass=x\r\nServer=127.0.0.1\r\nHome=Room\r\nTrigger="
                                + world.trigger.toUtf8() + "\r\n[Options]\r\nPaceUnits=0\r\nIdleSeconds=0\r\n"
                                + "WhisperCommands=1\r\n[Greet]\r\nMessage=" + greeting + "\r\nWhisper="
                                + (draw.Chance(2) ? "1" : "0") + "\r\n[Levels]\r\n" + levels
                                + "[Protect]\r\nFloodLines=3\r\nFloodSeconds=60\r\n");
        Battlenet::strTrigger = world.trigger;
        SendQueue::ReadOptions();
        Keeper::Reset();
        const QString channel = draw.Pick(Channels);
        const QString flags = draw.Chance(6) ? "0002" : "0000";
        Battlenet::ReceiveData("2010 NAME bot1\r\n1007 CHANNEL \"" + channel + "\"\r\n1001 USER bot1 " + flags
                               + " [CHAT]\r\n");
        return world;
    }

    // The pause of "add" would slow every run down: it comes seldom.
    static QString CommandWord(Draw &draw)
    {
        const QString word = draw.Pick(CommandWords);
        return word == "add" && !draw.Chance(1) ? QString("remove") : word;
    }

    static Line Incoming(Draw &draw, const World &world)
    {
        const QString who = QString::fromUtf8(Word(draw));
        const unsigned kind = draw.Next(8);
        if (kind == 5)
            return {"1002 JOIN " + who + " 0000 [CHAT]", who, {}};
        if (kind == 6)
            return {"1003 LEAVE " + who + " 0000", who, {}};
        if (kind == 7) {
            const QString whose = draw.Chance(2) ? QString("bot1") : who;
            return {"1009 USER " + whose + (draw.Chance(4) ? " 0002" : " 0000"), whose, {}};
        }
        QString text;
        if (draw.Chance(7))
            text = (draw.Chance(6) ? world.trigger : world.trigger.toLower()) + CommandWord(draw) + ' ';
        for (unsigned n = draw.Next(5); n > 0; --n)
            text += draw.Chance(3) ? QString::fromUtf8(Word(draw)) + ' ' : QString::fromUtf8(draw.Pick(Pieces));
        if (kind <= 1)
            return {"1005 TALK " + who + " 0000 \"" + text + "\"", who, text};
        if (kind <= 3)
            return {"1004 WHISPER " + who + " 0000 \"" + text + "\"", who, text};
        return {"1023 EMOTE " + who + " 0000 \"" + text + "\"", who, {}};
    }

    // Every line the bot sent since the last call.
    QStringList Collect()
    {
        static const QByteArray marker = "/end of line\r\n";
        Battlenet2::SendLine("/end of line");
        QByteArray bytes;
        const QDeadlineTimer deadline(5000);
        while (!bytes.endsWith(marker) && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            if (peer_->bytesAvailable() > 0 || peer_->waitForReadyRead(5))
                bytes += peer_->readAll();
        }
        bytes.chop(marker.size());
        QStringList lines = QString::fromUtf8(bytes).split("\r\n");
        lines.removeLast();
        return lines;
    }

    // Promises 1, 2 and 5 for one line the bot sent.
    static QString CheckSent(const QString &sent, const Disk &before, int own)
    {
        if (!sent.startsWith('/'))
            return QString();
        const QString verb = sent.mid(1).section(' ', 0, 0);
        const QString rest = sent.mid(verb.size() + 2);
        if (verb == "w")
            return rest.section(' ', 1).startsWith('/') ? "a whisper's text begins with /: " + sent : QString();
        if (verb == "me" || verb == "join" || verb == "unban")
            return QString();
        if (verb != "ban" && verb != "kick")
            return "not one of the bot's commands: " + sent;
        const QString target = rest.section(' ', 0, 0);
        if (before.Safe(target))
            return "acted on a name on the safe list: " + sent;
        const int level = before.TargetLevel(target);
        if (own < 100 && level >= qMax(own, 1))
            return QString("acted on level %1 for a speaker at %2: %3").arg(level).arg(own).arg(sent);
        return QString();
    }

    // Promise 4: a level given or taken.
    static QString CheckAccess(const Disk &before, const Disk &after, int own)
    {
        if (own >= 100 || before.access == after.access)
            return QString();
        QStringList names = before.grant.keys() + after.grant.keys();
        for (const QString &name : names) {
            const int was = before.grant.value(name), is = after.grant.value(name);
            if (was != is && (was >= own || is >= own))
                return QString("%1 went from level %2 to %3 on a speaker at %4").arg(name).arg(was).arg(is).arg(own);
        }
        return QString();
    }

    static QString Check(const World &world, const Line &line, const Disk &before, const QStringList &sent,
                         const Disk &after)
    {
        const int own = before.Level(line.speaker);
        const bool command = line.said.startsWith(world.trigger, Qt::CaseInsensitive);
        const bool sayCommand = command && own >= world.sayCommandLevel
                                && line.said.mid(world.trigger.size()).startsWith("say /", Qt::CaseInsensitive);
        for (const QString &text : sent) {
            const QString broken = sayCommand ? QString() : CheckSent(text, before, own);
            if (!broken.isEmpty())
                return broken;
        }
        if (after.users != before.users && !(command && own == 100))
            return QString("Users.txt changed on a line from a speaker at %1").arg(own);
        return CheckAccess(before, after, own);
    }

    frmBot &bot_;
    QTcpServer server_;
    std::unique_ptr<QTcpSocket> peer_;
};

} // namespace TrustProperty
