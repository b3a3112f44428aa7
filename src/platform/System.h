#pragma once
// The few system calls the modules rely on, each replaceable in tests.
#include <QString>
#include <functional>

namespace platform {

// Lets every waiting window-system event run once, then returns.
void PumpEvents();
// Tests run their own step after each PumpEvents, to act at a moment the
// modules let events run; empty removes it.
void SetPumpEventsHook(std::function<void()> hook);

// Milliseconds from a monotonic clock; never wraps.
qint64 TickCount();
// Tests hold the clock where they want it; empty restores the real one.
void SetTickCountHandler(std::function<qint64()> clock);

// Ends the program at once: no handler runs after it, nothing is flushed but
// what AtEndProgram asked for.
// Tests install a handler that records the call instead (and then returns).
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);
// Runs work first whenever the program ends, in the order registered, so
// data kept in memory is written on every way out.
void AtEndProgram(std::function<void()> work);
// Runs just before the program ends at once, for what must not outlive it
// (the lock on its data folder); nothing of the bot's runs there.
void SetEndProgramCleanup(std::function<void()> cleanup);

// The directory of the data files: the program's own, unless pointed
// elsewhere (at start by ChooseProgramDir, in tests at a temporary one).
QString ProgramDir();
QString ProgramFile(const QString &name);
void SetProgramDir(const QString &dir); // empty restores the executable's directory

} // namespace platform
