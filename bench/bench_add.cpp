// Processor time the bot spends while "!add" waits out its two pauses
// (0.3 s in all), against a wait that spins on the event pump for as long.
// The add should cost next to nothing: the wait sleeps in the event loop.
#include "forms/frmBot.h"
#include "modules/Battlenet.h"
#include "modules/modCommands.h"
#include "platform/System.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {
// Uses getrusage, so the value covers every thread of the process, in milliseconds.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct Figure
{
    double wallMs;
    double cpuMs;
};

// Returns the mean wall time and the mean processor time per round; fn receives the round index.
template <typename Fn>
Figure measure(int rounds, Fn fn)
{
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = cpuMs();
    for (int i = 0; i < rounds; ++i)
        fn(i);
    return {double(wall.elapsed()) / rounds, (cpuMs() - cpuStart) / rounds};
}

void print(const char *what, Figure f)
{
    // For example, 3 ms of processor time over 300 ms of wall time prints 1.0 %.
    std::printf("  %-34s wall %6.1f ms   CPU %6.2f ms   (%5.1f %% of one core)\n", what, f.wallMs, f.cpuMs,
                100.0 * f.cpuMs / f.wallMs);
}
} // namespace

int main(int argc, char *argv[])
{
    // This must be set before QApplication is built so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    platform::SetProgramDir(dir.path());
    QFile users(dir.filePath("Users.txt"));
    if (!users.open(QIODevice::WriteOnly) || users.write("alice\r\n") < 0)
        return 1;
    users.close();

    frmBot window;
    window.show();
    // This runs after Users.txt is written and closed, so the listed name "alice" is loaded.
    modCommands::LoadUsers();
    Battlenet::strTrigger = "!";

    const int rounds = argc > 1 ? atoi(argv[1]) : 10;
    std::printf("one \"!add\" (pauses of 0.2 s and 0.1 s), mean of %d\n", rounds);
    print("!add, waiting in the event loop", measure(rounds, [](int i) {
              // Each round adds a different name, user0, user1 and so on, so the count printed at
              // the end shows the adds that took effect.
              modCommands::RunCommand("alice", QStringLiteral("!add user%1").arg(i));
          }));
    print("spinning on the event pump, 0.3 s", measure(rounds, [](int) {
              // This is the baseline: a busy loop for the same 300 ms, with the event pump kept
              // running.
              const qint64 start = platform::TickCount();
              while (platform::TickCount() - start < 300)
                  platform::PumpEvents();
          }));
    std::printf("  entries after the adds: %lld\n", static_cast<long long>(modCommands::varUsers->size()));
    // Clears the program directory before the temporary directory is removed at return.
    platform::SetProgramDir(QString());
    return 0;
}
