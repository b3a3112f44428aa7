// A long run: talk lines of 60 characters go into the real chat log
// (offscreen, window shown); after 100,000, 500,000 and 1,000,000 lines it
// prints resident memory and the time per line of the latest stretch, so the
// growth of both can be read off.
#include "BenchSupport.h"
#include "forms/frmBot.h"
#include "modules/Battlenet2.h"
#include "platform/Colors.h"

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

    const QString text = QString(60, QLatin1Char('x')).replace(10, 1, QLatin1Char(' ')) + QStringLiteral("\r\n");
    const int marks[] = {100000, 500000, 1000000};
    std::printf("long run: resident memory and time per line in the chat log\n");
    std::printf("  start: %.1f MiB\n", bench::ResidentMiB());
    int written = 0;
    for (int mark : marks) {
        QElapsedTimer clock;
        clock.start();
        const int stretch = mark - written;
        for (; written < mark; ++written) {
            Battlenet2::WriteChat(QStringLiteral("<user%1> ").arg(written % 40), platform::Yellow, text, platform::White);
            if (written % 500 == 0)
                QCoreApplication::processEvents(); // a block of lines per event, as from the socket
        }
        QCoreApplication::processEvents();
        std::printf("  after %7d lines: %7.1f MiB, %.2f us per line over the last %d\n", mark,
                    bench::ResidentMiB(), clock.nsecsElapsed() / 1e3 / stretch, stretch);
        std::fflush(stdout);
    }
    return 0;
}
