// Start-up: time from the start of the process to the main window being
// shown on screen (offscreen platform), and resident memory at that moment.
#include "BenchSupport.h"
#include "forms/frmBot.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {
// Seconds since this process was started, from /proc (clock ticks since boot).
double SecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK));
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    frmBot window;
    window.show();
    const bool exposed = QTest::qWaitForWindowExposed(&window);
    const double seconds = SecondsSinceProcessStart();
    std::printf("start-up: window %s after %.0f ms (+/- 10 ms), resident memory %.1f MiB\n",
                exposed ? "shown" : "NOT shown", seconds * 1000, bench::ResidentMiB());
    return 0;
}
