#include "forms/TerminalMode.h"
#include "forms/frmBot.h"
#include "modules/chatlog/LogFiles.h"
#include "platform/DataFolder.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {
const char *const Usage =
    "Usage: VantarisChat [--connect] [--terminal]\n"
    "\n"
    "  --connect   connect and log on as soon as the bot has started\n"
    "  --terminal  run without a window or display: the chat log goes to\n"
    "              standard output, each line of standard input is sent as if\n"
    "              typed, and SIGINT or SIGTERM disconnect and end the bot\n"
    "  --help      show this help\n";

bool hasOption(int argc, char *argv[], const char *option)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    // Both must be known before the application connects to a display.
    if (hasOption(argc, argv, "--help") || hasOption(argc, argv, "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    const bool terminal = hasOption(argc, argv, TerminalMode::Option);
    if (terminal)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VantarisChat"));
    platform::ChooseProgramDir();
    frmBot window;
    window.show();
    LogFiles::StartLogFiles();
    if (terminal)
        TerminalMode::Start(window);
    // --connect: choose Connections > Connect as soon as the window is up,
    // so a bot started by a script is on line without a click.
    if (hasOption(argc, argv, "--connect"))
        QTimer::singleShot(0, &window, &frmBot::mnuConnect_Click);
    return app.exec();
}
