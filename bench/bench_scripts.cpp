// What scripts cost the receive path. Prints:
//  - recorded channel traffic through ReceiveData into the real window
//    (offscreen), with no scripts and with three scripts that each listen to
//    every talk line, and the pace with scripts as a share of the pace
//    without (goal: at least 80 %);
//  - the cost of one event delivered to one script handler, and of one
//    event with no script listening.
// Usage: bench_scripts [lines]   (default 100000)
#include "forms/frmBot.h"
#include "modules/Battlenet.h"
#include "modules/scripts/Scripts.h"
#include "platform/System.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

// Talk most of all, users coming and going, now and then an emote.
QStringList RecordedLines(int count)
{
    std::mt19937 random(7);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QString words = QStringLiteral("anyone up for a game tonight? gg that was close, rematch in five minutes. "
                                         "lag is terrible today who wants to trade runes need help with the quest ");
    QStringList lines{QStringLiteral("1007 CHANNEL \"Clan Bench\"")};
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("1001 USER user%1 0010 [CHAT]").arg(i);
    while (lines.size() < count) {
        const int kind = pick(100);
        const QString who = QStringLiteral("user%1").arg(pick(60));
        const QString said = words.mid(pick(words.size() - 90), 10 + pick(80)).trimmed();
        if (kind < 80)
            lines << QStringLiteral("1005 TALK %1 0010 \"%2\"").arg(who, said);
        else if (kind < 90)
            lines << QStringLiteral("1009 USER %1 0010").arg(who);
        else
            lines << QStringLiteral("1023 EMOTE %1 0010 \"%2\"").arg(who, said);
    }
    return lines;
}

QStringList Blocks(const QStringList &lines)
{
    std::mt19937 random(11);
    const QString stream = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QStringList blocks;
    for (qsizetype at = 0; at < stream.size();) {
        const qsizetype size = 64 + qsizetype(random() % 4033);
        blocks << stream.mid(at, size);
        at += size;
    }
    return blocks;
}

// Three scripts of the kind a channel keeps, each listening to every talk
// line: a line counter, a memory of who spoke last, a watch for "gg".
void WriteScripts(const QString &dir)
{
    const char *scripts[][2] = {
        {"count.js", "var lines = 0; bot.on('talk', function (name, text) { ++lines; });\n"},
        {"spoke.js", "var last = {}; bot.on('talk', function (name, text) { last[name] = text.length; });\n"},
        {"watch.js", "var gg = 0; bot.on('talk', function (name, text) { if (text.indexOf('gg') === 0) ++gg; });\n"},
    };
    QDir(dir).mkpath(QStringLiteral("scripts"));
    for (const auto &script : scripts) {
        QFile file(dir + QStringLiteral("/scripts/") + QString::fromLatin1(script[0]));
        if (file.open(QIODevice::WriteOnly))
            file.write(script[1]);
    }
}

void LogOn()
{
    Battlenet::ReceiveData(QStringLiteral("2010 NAME bot1\r\n"));
}

double Receive(const QStringList &blocks)
{
    Battlenet::ResetReceive();
    QElapsedTimer clock;
    clock.start();
    for (const QString &block : blocks) {
        Battlenet::ReceiveData(block);
        QCoreApplication::processEvents();
    }
    return clock.nsecsElapsed() / 1e9;
}

double NsPerEvent(int count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        Scripts::OnEvent(Scripts::Event::Talk, QStringLiteral("user1"), QStringLiteral("hello there"));
    return double(clock.nsecsElapsed()) / count;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    platform::SetProgramDir(dir.path());
    frmBot window;
    window.show();
    const QStringList blocks = Blocks(RecordedLines(total));

    std::printf("receive path, %d lines (best of 3 rounds each):\n", total);
    double without = 1e9, with = 1e9;
    for (int round = 0; round < 3; ++round) {
        Scripts::Reset();
        LogOn();
        without = std::min(without, Receive(blocks));
        WriteScripts(dir.path());
        LogOn();
        with = std::min(with, Receive(blocks));
        QDir(dir.path() + QStringLiteral("/scripts")).removeRecursively();
    }
    std::printf("  %-34s %9.0f lines/s\n", "no scripts", total / without);
    std::printf("  %-34s %9.0f lines/s\n", "three scripts on every talk line", total / with);
    std::printf("  %-34s %8.1f %%  (goal: at least 80 %%)\n", "pace with scripts", 100.0 * without / with);

    const int events = 200000;
    Scripts::Reset();
    LogOn();
    const double none = NsPerEvent(events);
    QDir(dir.path()).mkpath(QStringLiteral("scripts"));
    QFile one(dir.path() + QStringLiteral("/scripts/one.js"));
    if (one.open(QIODevice::WriteOnly))
        one.write("bot.on('talk', function (name, text) {});\n");
    one.close();
    LogOn();
    const double handler = NsPerEvent(events);
    std::printf("one talk event, %d times:\n", events);
    std::printf("  %-34s %9.0f ns\n", "no script listening", none);
    std::printf("  %-34s %9.0f ns\n", "to one script handler", handler);
    Scripts::Reset();
    return 0;
}
