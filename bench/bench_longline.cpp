// Long lines from the server: a server on 127.0.0.1:6112 sends the logged-on
// bot (the real window, offscreen and shown) one line of 64 KiB, 1 MiB and
// 2 MiB, each followed by a normal talk line. It prints the time from the
// send until the long line stands in the window and has been painted, and
// until the normal line after it has. Three kinds of long line:
//  - talk of words, which the log can wrap between words;
//  - talk without a blank, which can only be wrapped anywhere;
//  - a channel name without a blank, for the label, the list header and the log.
// Usage: bench_longline [KiB ...]   (default 64 1024 2048)
#include "ConfigFile.h"
#include "WaitUntil.h"
#include "forms/frmBot.h"
#include "platform/RichTextBox.h"
#include "platform/System.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

void WriteBotConfig(const QTemporaryDir &dir)
{
    platform::SetProgramDir(dir.path());
    WriteConfig(dir.path(), {"VantarisBot", "pw"});
}

// The server: accepts the bot, reads what it sends, sends what it is given.
class Server
{
public:
    bool start() { return server_.listen(QHostAddress::LocalHost, 6112); }
    bool waitForBot(frmBot &bot)
    {
        bot.mnuConnect_Click();
        return WaitUntil([&] {
            if (!client_)
                client_ = server_.nextPendingConnection();
            if (client_)
                received_ += client_->readAll();
            return received_.contains("/join Lobby\r\n");
        }, 10000);
    }
    void send(const QByteArray &bytes) { client_->write(bytes); }

private:
    QTcpServer server_;
    QTcpSocket *client_ = nullptr;
    QByteArray received_;
};

QByteArray Repeated(const QByteArray &piece, qsizetype size)
{
    QByteArray text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

// One of the last lines of the log begins with start, and the view has laid
// it out: the line has reached the screen.
bool LogEndsWithLineOf(const frmBot &bot, const QString &start)
{
    const ChatLines &lines = bot.txtChannel->Lines();
    for (qint64 line = lines.Last(); line >= lines.First() && line > lines.Last() - 3; --line) {
        if (lines.At(line).text.startsWith(start))
            return bot.txtChannelBox->IsLaidOut(line);
    }
    return false;
}

// Milliseconds from the start of clock until the log has taken a line that
// begins with start and the window has been painted with it.
double ShownAfter(frmBot &bot, const QElapsedTimer &clock, const QString &start)
{
    if (!WaitUntil([&] { return LogEndsWithLineOf(bot, start); }, 600000))
        return -1;
    QCoreApplication::processEvents();
    bot.grab();
    return clock.nsecsElapsed() / 1e6;
}

// A long line of size characters whose log line begins with tag.
struct Kind
{
    const char *name;
    QByteArray (*line)(const QByteArray &tag, qsizetype size);
    const char *shownAs; // what the log line begins with before the tag
};

const Kind Kinds[] = {
    {"talk, words", [](const QByteArray &tag, qsizetype size) {
         return "1005 TALK " + tag + " 0010 \"" + Repeated("anyone up for a game tonight? gg, rematch in five. ", size) + '"';
     }, "<"},
    {"talk, no blank", [](const QByteArray &tag, qsizetype size) {
         return "1005 TALK " + tag + " 0010 \"" + Repeated("x", size) + '"';
     }, "<"},
    {"channel name", [](const QByteArray &tag, qsizetype size) {
         return "1007 CHANNEL \"" + tag + Repeated("c", size) + '"';
     }, "Joined Channel: "},
};

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    WriteBotConfig(dir);
    frmBot bot;
    bot.show();
    Server server;
    if (!server.start() || !server.waitForBot(bot)) {
        std::printf("long lines: the bot did not log on\n");
        return 1;
    }
    server.send("2010 NAME VantarisBot\r\n1007 CHANNEL \"Lobby\"\r\n");

    QList<int> sizes{64, 1024, 2048};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes << atoi(argv[i]);
    }
    std::printf("long lines: ms from the send until shown, and until the normal line after it is shown\n");
    int round = 0;
    for (const Kind &kind : Kinds) {
        for (int kib : sizes) {
            const QByteArray tag = "long" + QByteArray::number(++round);
            const QByteArray after = "after" + QByteArray::number(round);
            QElapsedTimer clock;
            clock.start();
            server.send(kind.line(tag, qsizetype(kib) * 1024) + "\r\n");
            const double longShown = ShownAfter(bot, clock, kind.shownAs + QString::fromLatin1(tag));
            server.send("1005 TALK " + after + " 0010 \"a normal line\"\r\n");
            const double nextShown = ShownAfter(bot, clock, '<' + QString::fromLatin1(after) + "> ");
            std::printf("  %-14s %5d KiB: shown %8.1f ms, next line %8.1f ms\n", kind.name, kib, longShown,
                        nextShown);
            std::fflush(stdout);
        }
    }
    return 0;
}
