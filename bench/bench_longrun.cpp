// A long run: talk lines of 60 characters go into the real chat log
// (offscreen, window shown) with the scroll-back it has by default. It prints
// resident memory at the start and after every 100,000 lines, with the time
// per line of each stretch, so the growth of both can be read off.
// Usage: bench_longrun [lines]   (default 1000000)
#include "BenchSupport.h"
#include "forms/frmBot.h"
#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    frmBot window;
    window.show();
    QCoreApplication::processEvents();

    const int total = argc > 1 ? atoi(argv[1]) : 1000000;
    const int stretch = 100000;
    const QString text = QString(60, QLatin1Char('x')).replace(10, 1, QLatin1Char(' ')) + QStringLiteral("\r\n");
    const double start = bench::ResidentMiB();
    std::printf("long run: resident memory and time per line in the chat log (keeps %d lines)\n",
                window.txtChannel->MaxLines());
    std::printf("  start: %.1f MiB\n", start);
    int written = 0;
    while (written < total) {
        QElapsedTimer clock;
        clock.start();
        const int mark = qMin(total, written + stretch);
        const int lines = mark - written;
        for (; written < mark; ++written) {
            Battlenet2::WriteChat(QStringLiteral("<user%1> ").arg(written % 40), platform::Yellow, text, platform::White);
            if (written % 500 == 0)
                QCoreApplication::processEvents(); // a block of lines per event, as from the socket
        }
        QCoreApplication::processEvents();
        const double now = bench::ResidentMiB();
        std::printf("  after %7d lines: %7.1f MiB (%+.1f), %.2f us per line over the last %d\n", mark, now,
                    now - start, clock.nsecsElapsed() / 1e3 / lines, lines);
        std::fflush(stdout);
    }
    return 0;
}
