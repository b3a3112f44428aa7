/*
 * Process-wide hooks: event pumping, a monotonic millisecond clock, program exit and the program
 * folder. Each can be replaced through a setter. Every piece of state lives in a function-local
 * static, so it is built on first use.
 */
#include "platform/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {
std::function<void()> &endHandler()
{
    static std::function<void()> handler;
    return handler;
}
std::function<void()> &pumpHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<qint64()> &tickOverride()
{
    static std::function<qint64()> clock;
    return clock;
}
std::vector<std::function<void()>> &endWork()
{
    static std::vector<std::function<void()>> work;
    return work;
}
QString &programDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

void PumpEvents()
{
    // Queued calls posted before the handler that pumps began (a read the
    // socket queued, say) wait too; the glib event loop would run them only
    // once something new is posted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (pumpHook())
        pumpHook()();
}

void SetPumpEventsHook(std::function<void()> hook)
{
    pumpHook() = std::move(hook);
}

qint64 TickCount()
{
    if (tickOverride())
        return tickOverride()();
    // The clock starts on the first call that reaches this line, so ticks count from then.
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

void SetTickCountHandler(std::function<qint64()> clock)
{
    tickOverride() = std::move(clock);
}

void EndProgram()
{
    // Work registered through AtEndProgram runs last-registered first, before the handler or the
    // exit.
    for (auto work = endWork().rbegin(); work != endWork().rend(); ++work)
        (*work)();
    if (endHandler()) {
        endHandler()();
        return;
    }
    // std::_Exit ends the process at once, without running static destructors or atexit functions.
    std::_Exit(0);
}

void SetEndProgramHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

void AtEndProgram(std::function<void()> work)
{
    endWork().push_back(std::move(work));
}

QString ProgramDir()
{
    // An empty override means none was set; the application's own folder is used.
    if (!programDirOverride().isEmpty())
        return programDirOverride();
    return QCoreApplication::applicationDirPath();
}

QString ProgramFile(const QString &name)
{
    return QDir(ProgramDir()).filePath(name);
}

void SetProgramDir(const QString &dir)
{
    programDirOverride() = dir;
}

} // namespace platform
