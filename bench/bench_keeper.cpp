// What keeping a channel costs on the receive path: the keeper's entry
// points for user lines and talk lines, with no lists at all and with long
// ones (500 ban patterns, 500 levels, 100 safe patterns, 100 phrases, the
// flood guard on), the bot a channel operator. A tenth of the users match
// the ban list; their bans are dropped, as nothing is connected.
// Usage: bench_keeper [lines]   (default 20000)
#include "forms/frmBot.h"
#include "modules/keeper/Keeper.h"
#include "platform/System.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

void Write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void WriteLongLists(const QTemporaryDir &dir)
{
    QByteArray bans, access, safe, phrases;
    for (int i = 0; i < 500; ++i) {
        bans += QByteArray("spam*") + QByteArray::number(i) + "x* selling\r\n";
        access += "friend" + QByteArray::number(i) + " 10\r\n";
    }
    bans += "user*0\r\n"; // a tenth of the users
    for (int i = 0; i < 100; ++i) {
        safe += "[clan" + QByteArray::number(i) + "]*\r\n";
        phrases += "cheap gold number " + QByteArray::number(i) + "\r\n";
    }
    Write(dir, "Banlist.txt", bans);
    Write(dir, "Access.txt", access);
    Write(dir, "Safelist.txt", safe);
    Write(dir, "Phrases.txt", phrases);
    Write(dir, "Config.ini", "[Protect]\r\nFloodLines=5\r\nFloodSeconds=10\r\n");
}

void Report(const char *what, int lines, const std::function<void(int)> &each)
{
    Keeper::OnChannel();
    Keeper::OnUserUpdate(QStringLiteral("bench"), QStringLiteral("0002"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lines; ++i)
        each(i);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("  %-36s %7d lines %8.3f s %10.0f lines/s\n", what, lines, seconds, lines / seconds);
}

void Run(const char *setting, int lines)
{
    std::printf("%s\n", setting);
    Keeper::OnLogon();
    Report("user lines (1001)", lines, [](int i) {
        Keeper::OnUser(QStringLiteral("user%1").arg(i), QStringLiteral("0010"));
    });
    Report("talk lines, 50 speakers", lines, [](int i) {
        Keeper::OnTalk(QStringLiteral("talker%1").arg(i % 50), QStringLiteral("anyone up for a game tonight? gg"));
    });
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QTemporaryDir dir;
    platform::SetProgramDir(dir.path());
    frmBot window;
    window.strName = QStringLiteral("bench");
    Run("keeper, no lists", lines);
    WriteLongLists(dir);
    Run("keeper, long lists and the flood guard", lines);
    return 0;
}
