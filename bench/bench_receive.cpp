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
#include "forms/frmBot.h"
#include "modules/Battlenet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <random>

namespace {

// A channel's traffic: talk most of all, users coming, going and changing
// flags, and now and then information, emotes and whispers.
QStringList RecordedLines(int count, unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList products{"[CHAT]", "[STAR]", "[SEXP]", "[W2BN]", "[D2DV]", "[D2XP]", "[JSTR]", "[WAR3]"};
    const QStringList flags{"0010", "0010", "0010", "0000", "0002", "0020", "0001", "0004"};
    const QString words = QStringLiteral(
        "anyone up for a game tonight? gg that was close, rematch in five minutes. lag is terrible today "
        "who wants to trade runes need help with the last quest, will pay well. hello there everybody ");

    QStringList lines{QStringLiteral("1007 CHANNEL \"Clan Bench\"")};
    QStringList present;
    int next = 0;
    auto join = [&](const char *code, const char *keyword) {
        const QString name = QStringLiteral("user%1").arg(next++);
        present << name;
        lines << QStringLiteral("%1 %2 %3 %4 %5").arg(code, keyword, name, flags[pick(flags.size())],
                                                   products[pick(products.size())]);
    };
    for (int i = 0; i < 60; ++i)
        join("1001", "USER");
    while (lines.size() < count) {
        const int kind = pick(100);
        const QString &who = present[pick(present.size())];
        const QString said = words.mid(pick(words.size() - 90), 10 + pick(80)).trimmed();
        if (kind < 55)
            lines << QStringLiteral("1005 TALK %1 %2 \"%3\"").arg(who, flags[pick(flags.size())], said);
        else if (kind < 67 && present.size() < 120)
            join("1002", "JOIN");
        else if (kind < 79 && present.size() > 30)
            lines << QStringLiteral("1003 LEAVE %1 0010").arg(present.takeAt(present.indexOf(who)));
        else if (kind < 89)
            lines << QStringLiteral("1009 USER %1 %2").arg(who, flags[pick(flags.size())]);
        else if (kind < 94)
            lines << QStringLiteral("1018 INFO \"%1\"").arg(said);
        else if (kind < 97)
            lines << QStringLiteral("1023 EMOTE %1 0010 \"%2\"").arg(who, said);
        else
            lines << QStringLiteral("1004 WHISPER %1 0010 \"%2\"").arg(who, said);
    }
    return lines;
}

// The lines as reads deliver them: cut anywhere, 64 to 4096 characters a read.
QStringList Blocks(const QStringList &lines, unsigned seed)
{
    std::mt19937 random(seed);
    const QString stream = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QStringList blocks;
    for (qsizetype at = 0; at < stream.size();) {
        const qsizetype size = 64 + qsizetype(random() % 4033);
        blocks << stream.mid(at, size);
        at += size;
    }
    return blocks;
}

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

    const QStringList lines = RecordedLines(total, 1);
    const QStringList doubled = RecordedLines(2 * total, 1);
    const QStringList blocks = Blocks(lines, 2);
    const QStringList doubledBlocks = Blocks(doubled, 2);
    Receive(Blocks(RecordedLines(5000, 3), 2)); // fonts and glyph caches

    std::printf("receiving recorded channel traffic (%lld reads for %d lines)\n", qlonglong(blocks.size()), total);
    const double full = Receive(blocks);
    Report("full path", total, full);
    const double fullDoubled = Receive(doubledBlocks);
    Report("full path", 2 * total, fullDoubled);
    Report("full path, no repaint between reads", total, Receive(blocks, false));
    const double bare = Receive(Blocks(WithoutHandler(lines), 2));
    Report("framing and dispatch alone", total, bare);
    const double bareDoubled = Receive(Blocks(WithoutHandler(doubled), 2));
    Report("framing and dispatch alone", 2 * total, bareDoubled);
    std::printf("  time for %d lines / time for %d lines: full path %.2f, framing and dispatch %.2f\n", 2 * total,
                total, fullDoubled / full, bareDoubled / bare);
    return 0;
}
