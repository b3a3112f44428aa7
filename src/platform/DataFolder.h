#pragma once
// Where the data files (Config.ini, Users.txt, logs) live. A copy that can
// write beside itself (a build folder, a portable copy) keeps them there, as
// it always has; an installed one keeps them in the user's data folder.
#include <QString>

namespace platform {

// Decides once, at start (after the application object exists), and points
// ProgramDir() at the result. On first use of the data folder it writes a
// Config.ini there with every key and no values, for the operator to fill in.
void ChooseProgramDir();

// The decision for a program in programDir: programDir itself, or the
// prepared data folder. If that folder cannot be made, programDir after all.
QString DataDirFor(const QString &programDir);

} // namespace platform
