// Writes 200,000 two-segment lines into the real chat log (offscreen) and
// prints the rate over the first and over the last 10 % of them: appending
// must not slow down as the log grows. BENCH_STAMPS=1 measures it with the
// window's time stamps on.
#include "forms/frmBot.h"
#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/System.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const bool stamps = qEnvironmentVariableIsSet("BENCH_STAMPS");
    QFile config(dir.filePath("Config.ini"));
    if (config.open(QIODevice::WriteOnly))
        config.write(stamps ? "[Options]\r\nTimestamps=1\r\n" : "");
    config.close();
    platform::SetProgramDir(dir.path());
    frmBot window;
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN")) window.show();

    const int total = argc > 1 ? atoi(argv[1]) : 200000;
    const int tenth = total / 10;
    const QString text = QStringLiteral("a talk line of about sixty characters, as channels have them\r\n");
    double firstRate = 0, lastRate = 0;
    QElapsedTimer clock;
    for (int i = 0; i < total; ++i) {
        if (i == 0 || i == total - tenth)
            clock.restart();
        Battlenet2::WriteChat(QStringLiteral("<user%1> ").arg(i % 50), platform::Yellow, text, platform::White);
        if (i % 1000 == 0)
            QCoreApplication::processEvents();
        if (i == tenth - 1)
            firstRate = tenth / (clock.nsecsElapsed() / 1e9);
        if (i == total - 1)
            lastRate = tenth / (clock.nsecsElapsed() / 1e9);
    }
    std::printf("chat log, %d two-segment lines%s\n", total, stamps ? ", time stamps on" : "");
    std::printf("  first 10 %%: %.0f lines/s\n", firstRate);
    std::printf("  last 10 %%:  %.0f lines/s\n", lastRate);
    std::printf("  ratio first/last: %.2f\n", firstRate / lastRate);
    return 0;
}
