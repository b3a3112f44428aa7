#pragma once
// Where the data files (Config.ini, Users.txt, logs) live. A copy that can
// write beside itself (a build folder, a portable copy) keeps them there, as
// it always has; an installed one keeps them in the user's data folder.
#include <QString>

namespace platform {

// Decides once, at start (after the application object exists), and points
// ProgramDir() at the result. On first use of the data folder it writes a
// Config.ini there with every key and no values, for the operator to fill in.
// A profile (a valid name, or empty for none) keeps its files in the
// subfolder profiles/NAME of that folder. False, with the reason in problem,
// when the profile's folder cannot be made.
bool ChooseProgramDir(const QString &profile, QString &problem);

// The decision for a program in programDir: programDir itself, or the
// prepared data folder. If that folder cannot be made, programDir after all.
QString DataDirFor(const QString &programDir);

// The folder of a profile in a data folder, made (for its owner only) with a
// starter Config.ini if new; empty when it cannot be made.
QString ProfileDirIn(const QString &dataDir, const QString &profile);

} // namespace platform
