// Idle cost: the bot logged on to the local gateway and left alone for 60 s
// (or the seconds given): processor seconds used, and resident memory at
// start, after logon and at the end.
#include "BenchGateway.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 60;
    bench::LoggedOnBot run;
    if (!run.start())
        return std::puts("gateway did not start"), 1;
    const double startMiB = bench::ResidentMiB();
    if (!bench::LogOn(run.bot))
        return std::puts("logon failed"), 1;
    const double logonMiB = bench::ResidentMiB();

    const double cpuBefore = bench::ProcessorSeconds();
    // A loop of its own: quitting the application would close the window,
    // and closing the main window ends the program on the spot.
    QEventLoop idle;
    QTimer::singleShot(seconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpu = bench::ProcessorSeconds() - cpuBefore;

    std::printf("idle, logged on, for %d s\n", seconds);
    std::printf("  processor time: %.3f s (%.3f %% of one core)\n", cpu, 100.0 * cpu / seconds);
    std::printf("  resident memory: %.1f MiB at start, %.1f MiB after logon, %.1f MiB after %d s\n", startMiB,
                logonMiB, bench::ResidentMiB(), seconds);
    return 0;
}
