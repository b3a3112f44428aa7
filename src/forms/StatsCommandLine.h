#pragma once
// The command-line switches of the statistics, each of which does its job
// and ends the program: --stats-report FILE.html and --stats-import.
#include <optional>

namespace StatsCommandLine {

inline constexpr const char *ReportOption = "--stats-report";
inline constexpr const char *ImportOption = "--stats-import";

// Whether the command line asks for one of them: the report then needs no
// display, so the caller picks the offscreen platform before starting.
bool Asked(int argc, char *argv[]);
// Runs what the command line asks for, in the data folder chosen; the exit
// status, or nothing when it asks for neither.
std::optional<int> Run(int argc, char *argv[]);

} // namespace StatsCommandLine
