#pragma once
// The few system calls the modules rely on, each replaceable in tests.
#include <QString>
#include <functional>

namespace platform {

// Lets every waiting window-system event run once, then returns.
void PumpEvents();

// Milliseconds from a monotonic clock; never wraps.
qint64 TickCount();

// Ends the program at once: no handler runs after it, nothing is flushed.
// Tests install a handler that records the call instead (and then returns).
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);
// Runs just before the program ends at once, for what must not outlive it
// (the lock on its data folder); nothing of the bot's runs there.
void SetEndProgramCleanup(std::function<void()> cleanup);

// The directory of the data files: the program's own, unless pointed
// elsewhere (at start by ChooseProgramDir, in tests at a temporary one).
QString ProgramDir();
QString ProgramFile(const QString &name);
void SetProgramDir(const QString &dir); // empty restores the executable's directory

} // namespace platform
