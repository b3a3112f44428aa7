// What scripts cost the receive path. Prints:
//  - the recorded channel traffic of bench_receive (full path: framing,
//    dispatch, handlers, chat log, user list, into a shown offscreen window),
//    with no scripts and with three scripts that each listen to every talk
//    line, and the pace with scripts as a share of the pace without (goal:
//    at least 80 %);
//  - the cost of one event delivered to one script handler, and of one
//    event with no script listening.
// Usage: bench_scripts [lines [events]]   (defaults 100000 and 200000)
#include "BenchSupport.h"
#include "BenchTraffic.h"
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

namespace {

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

// Processor seconds, so that other programs on the machine do not count; a
// fresh window each time, as bench_receive does; the scripts are loaded at
// the logon.
double Receive(const QStringList &blocks)
{
    frmBot window;
    window.show();
    QCoreApplication::processEvents();
    LogOn();
    Battlenet::ResetReceive();
    const double start = bench::ProcessorSeconds();
    for (const QString &block : blocks) {
        Battlenet::ReceiveData(block);
        QCoreApplication::processEvents();
    }
    return bench::ProcessorSeconds() - start;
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
    const QStringList blocks = bench::Blocks(bench::RecordedLines(total, 1), 2);
    Receive(bench::Blocks(bench::RecordedLines(5000, 3), 2)); // fonts and glyph caches

    std::printf("receive path, %d lines, processor time (best of 3 rounds each):\n", total);
    double without = 1e9, with = 1e9;
    for (int round = 0; round < 3; ++round) {
        Scripts::Reset();
        without = std::min(without, Receive(blocks));
        WriteScripts(dir.path());
        with = std::min(with, Receive(blocks));
        QDir(dir.path() + QStringLiteral("/scripts")).removeRecursively();
    }
    std::printf("  %-34s %9.0f lines/s\n", "no scripts", total / without);
    std::printf("  %-34s %9.0f lines/s\n", "three scripts on every talk line", total / with);
    std::printf("  %-34s %8.1f %%  (goal: at least 80 %%)\n", "pace with scripts", 100.0 * without / with);

    const int events = argc > 2 ? std::atoi(argv[2]) : 200000;
    frmBot window;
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
