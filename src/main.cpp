#include "forms/PageActions.h"
#include "forms/StatsCommandLine.h"
#include "forms/TerminalMode.h"
#include "forms/WindowPlacement.h"
#include "forms/frmBot.h"
#include "modules/chatlog/LogFiles.h"
#include "platform/DataFolder.h"
#include "platform/Profile.h"
#include "platform/System.h"

#include <QApplication>
#include <QLockFile>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {
const char *const Usage =
    "Usage: VantarisChat [--connect] [--terminal] [--profile NAME]\n"
    "       VantarisChat --stats-report FILE.html [--profile NAME]\n"
    "       VantarisChat --stats-import [--profile NAME]\n"
    "\n"
    "  --connect         connect and log on as soon as the bot has started\n"
    "  --terminal        run without a window or display: the chat log goes to\n"
    "                    standard output, each line of standard input is sent as\n"
    "                    if typed, and SIGINT or SIGTERM disconnect and end the bot\n"
    "  --profile NAME    keep every file (Config.ini, Users.txt, the lists, logs,\n"
    "                    window state) in the folder profiles/NAME of the data\n"
    "                    folder, so several bots run from one copy; NAME is\n"
    "                    letters, digits, '-' and '_'\n"
    "  --stats-report FILE.html\n"
    "                    write the channel statistics as one HTML file (charts\n"
    "                    and tables) and end; needs no display\n"
    "  --stats-import    count the days of the log files (logs/*.txt) into the\n"
    "                    statistics and end; days counted before are passed over\n"
    "  --help            show this help\n"
    "\n"
    "One bot runs on one set of files at a time; a second start of the same\n"
    "profile (or of the default one) stops with a message. See VantarisChat(1).\n";

// Exit status for a command line the program cannot use.
constexpr int BadUsage = 2;
// Exit status when another bot already runs on the same files.
constexpr int AlreadyRunning = 3;

bool hasOption(int argc, char *argv[], const char *option)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

// The profile named by --profile NAME or --profile=NAME; empty for none, no
// value when the command line names no usable one.
std::optional<QString> profileOption(int argc, char *argv[])
{
    QString name;
    for (int i = 1; i < argc; ++i) {
        const char *equals = "--profile=";
        if (std::strncmp(argv[i], equals, std::strlen(equals)) == 0)
            name = QString::fromLocal8Bit(argv[i] + std::strlen(equals));
        else if (std::strcmp(argv[i], "--profile") != 0)
            continue;
        else if (i + 1 < argc)
            name = QString::fromLocal8Bit(argv[++i]);
        else
            name.clear();
        if (!platform::IsValidProfileName(name))
            return std::nullopt;
    }
    return name;
}

int refuse(int status, const QString &text)
{
    std::fprintf(stderr, "VantarisChat: %s\n", qPrintable(text));
    return status;
}
} // namespace

int main(int argc, char *argv[])
{
    // All of these must be known before the application connects to a display.
    if (hasOption(argc, argv, "--help") || hasOption(argc, argv, "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    const std::optional<QString> profile = profileOption(argc, argv);
    if (!profile)
        return refuse(BadUsage, QStringLiteral("--profile needs a name of letters, digits, '-' and '_' "
                                               "(such as --profile work); see --help"));
    const bool terminal = hasOption(argc, argv, TerminalMode::Option);
    const bool statsOnly = StatsCommandLine::Asked(argc, argv);
    if (terminal || statsOnly)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VantarisChat"));
    QString problem;
    if (!platform::ChooseProgramDir(*profile, problem))
        return refuse(EXIT_FAILURE, problem);
    // These only read the logs and the statistics, which a running bot shares.
    if (const std::optional<int> status = StatsCommandLine::Run(argc, argv))
        return *status;
    // Two bots on one Users.txt would lose each other's changes.
    const std::unique_ptr<QLockFile> lock = platform::LockDataFolder(platform::ProgramDir(), problem);
    if (!problem.isEmpty()) {
        problem += QStringLiteral("; not starting a second one");
        refuse(AlreadyRunning, problem);
        // Started from a desktop menu, nobody reads standard error.
        if (!terminal)
            QMessageBox::warning(nullptr, QStringLiteral("VaNTaRiS`CHaT"), problem);
        return AlreadyRunning;
    }
    // Ending at once (File > Exit, !quit, a signal) skips destructors: the
    // lock goes first, so no later program can mistake it for a live one.
    if (lock)
        platform::AtEndProgram([&lock] { lock->unlock(); });
    frmBot window;
    if (!terminal)
        WindowPlacement::Keep(window);
    window.show();
    LogFiles::StartLogFiles();
    if (terminal)
        TerminalMode::Start(window);
    const QString webProblem = PageActions::StartPage(window);
    if (terminal && !webProblem.isEmpty())
        std::fprintf(stderr, "VantarisChat: %s\n", qPrintable(webProblem));
    // --connect: choose Connections > Connect as soon as the window is up,
    // so a bot started by a script is on line without a click.
    if (hasOption(argc, argv, "--connect"))
        QTimer::singleShot(0, &window, &frmBot::mnuConnect_Click);
    return app.exec();
}
