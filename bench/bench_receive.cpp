// Feeds recorded channel traffic through ReceiveData into the real window
// (offscreen, shown), in blocks of varying size as reads deliver them, and
// prints lines per second:
//  - full path: framing, dispatch, handlers, chat log and user list;
//  - framing and dispatch alone: the same lines with their code turned into
//    1013, which is in range and has no handler, so each line is still cut,
//    classified, split into head, text and fields and looked up, and then
//    nothing more happens;
//  - the full path once more with the event loop run only at the end, which
//    shows how much of the time the repaints between reads take;
//  - the time for 200,000 lines against 100,000 (growth should stay linear).
// Usage: bench_receive [lines]   (default 100000)
#include "BenchTraffic.h"
#include "forms/frmBot.h"
#include "modules/Battlenet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <random>

namespace {

QStringList WithoutHandler(QStringList lines)
{
    for (QString &line : lines)
        line.replace(0, 4, QStringLiteral("1013"));
    return lines;
}

// Seconds to receive the blocks in a freshly shown window. The event loop
// runs after every read, as it does between data-arrival events, unless
// asked to run only once at the end (which leaves out the repaints).
double Receive(const QStringList &blocks, bool eventsAfterEachRead = true)
{
    frmBot window;
    window.show();
    QCoreApplication::processEvents();
    Battlenet::ResetReceive();
    QElapsedTimer clock;
    clock.start();
    for (const QString &block : blocks) {
        Battlenet::ReceiveData(block);
        if (eventsAfterEachRead)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e9;
}

void Report(const char *what, int lines, double seconds)
{
    std::printf("  %-38s %7d lines  %7.3f s  %9.0f lines/s\n", what, lines, seconds, lines / seconds);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 100000;

    const QStringList lines = bench::RecordedLines(total, 1);
    const QStringList doubled = bench::RecordedLines(2 * total, 1);
    const QStringList blocks = bench::Blocks(lines, 2);
    const QStringList doubledBlocks = bench::Blocks(doubled, 2);
    Receive(bench::Blocks(bench::RecordedLines(5000, 3), 2)); // fonts and glyph caches

    std::printf("receiving recorded channel traffic (%lld reads for %d lines)\n", qlonglong(blocks.size()), total);
    const double full = Receive(blocks);
    Report("full path", total, full);
    const double fullDoubled = Receive(doubledBlocks);
    Report("full path", 2 * total, fullDoubled);
    Report("full path, no repaint between reads", total, Receive(blocks, false));
    const double bare = Receive(bench::Blocks(WithoutHandler(lines), 2));
    Report("framing and dispatch alone", total, bare);
    const double bareDoubled = Receive(bench::Blocks(WithoutHandler(doubled), 2));
    Report("framing and dispatch alone", 2 * total, bareDoubled);
    std::printf("  time for %d lines / time for %d lines: full path %.2f, framing and dispatch %.2f\n", 2 * total,
                total, fullDoubled / full, bareDoubled / bare);
    return 0;
}
