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
// Runs work first whenever the program ends, so data kept in memory is
// written on every way out. Work registered later runs first: what was set
// up at start (the lock on the data folder) is let go after the data.
void AtEndProgram(std::function<void()> work);

// The directory of the data files: the program's own, unless pointed
// elsewhere (at start by ChooseProgramDir, in tests at a temporary one).
QString ProgramDir();
QString ProgramFile(const QString &name);
void SetProgramDir(const QString &dir); // empty restores the executable's directory

} // namespace platform
