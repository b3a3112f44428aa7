#include "platform/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdlib>

namespace platform {

namespace {
std::function<void()> &endHandler()
{
    static std::function<void()> handler;
    return handler;
}
std::function<void()> &endCleanup()
{
    static std::function<void()> cleanup;
    return cleanup;
}
QString &programDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

void PumpEvents()
{
    QCoreApplication::processEvents();
}

qint64 TickCount()
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

void EndProgram()
{
    if (endHandler()) {
        endHandler()();
        return;
    }
    if (endCleanup())
        endCleanup()();
    std::_Exit(0);
}

void SetEndProgramCleanup(std::function<void()> cleanup)
{
    endCleanup() = std::move(cleanup);
}

void SetEndProgramHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
}

QString ProgramDir()
{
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
