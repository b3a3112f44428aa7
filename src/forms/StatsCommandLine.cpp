/*
 * Handles the statistics command-line options without the window: Asked tells whether either
 * option is present, and Run carries out the one asked for and returns its exit code, or nothing
 * when neither is given. Both options open the program's statistics database and report failures
 * on stderr.
 */
#include "forms/StatsCommandLine.h"

#include "forms/StatsReport.h"
#include "modules/stats/StatsDatabase.h"
#include "modules/stats/StatsImport.h"
#include "platform/System.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace StatsCommandLine {

namespace {
// The argument after option; an empty text when it is missing; nothing
// when the option is not there.
std::optional<QString> valueOf(int argc, char *argv[], const char *option)
{
    // The first match counts; a later repeat of the option is ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
    }
    return std::nullopt;
}

bool has(int argc, char *argv[], const char *option)
{
    // Present even when its value is missing, since valueOf then gives an empty text.
    return valueOf(argc, argv, option).has_value();
}

int fail(const QString &text)
{
    std::fprintf(stderr, "VantarisChat: %s\n", qPrintable(text));
    return EXIT_FAILURE;
}

// Reading the database while a bot writes it is safe: SQLite sees to that.
QSqlDatabase open()
{
    const StatsDatabase::Opened opened =
        StatsDatabase::Open(platform::ProgramFile(StatsDatabase::FileName), QStringLiteral("command line"));
    // A problem is printed but the handle is returned anyway; callers decide by isOpen.
    if (!opened.problem.isEmpty())
        std::fprintf(stderr, "VantarisChat: %s\n", qPrintable(opened.problem));
    return opened.db;
}

int report(const QString &path)
{
    // A leading dash means the next word is another option, which would otherwise be taken as the
    // file name when none was given.
    if (path.isEmpty() || path.startsWith(u'-'))
        return fail(QStringLiteral("--stats-report needs the name of the file to write (such as report.html)"));
    const QSqlDatabase db = open();
    if (!db.isOpen())
        return fail(QStringLiteral("no statistics database could be opened"));
    const QString problem = StatsReport::Write(db, path, QStringLiteral("Channel statistics"));
    return problem.isEmpty() ? EXIT_SUCCESS : fail(QStringLiteral("could not write %1: %2").arg(path, problem));
}

int import()
{
    QSqlDatabase db = open();
    if (!db.isOpen())
        return fail(QStringLiteral("no statistics database could be opened"));
    const StatsImport::Result result = StatsImport::Import(db, platform::ProgramFile(QStringLiteral("logs")));
    // The counts are printed even when the import stopped with a problem.
    std::printf("%d days read (%lld lines), %d days passed over as counted before\n", result.daysRead,
                static_cast<long long>(result.lines), result.daysPassedOver);
    return result.problem.isEmpty() ? EXIT_SUCCESS : fail(QStringLiteral("import stopped: ") + result.problem);
}
} // namespace

bool Asked(int argc, char *argv[])
{
    return has(argc, argv, ReportOption) || has(argc, argv, ImportOption);
}

std::optional<int> Run(int argc, char *argv[])
{
    // The report is chosen over the import when both are given.
    if (const std::optional<QString> path = valueOf(argc, argv, ReportOption))
        return report(*path);
    if (has(argc, argv, ImportOption))
        return import();
    return std::nullopt;
}

} // namespace StatsCommandLine
