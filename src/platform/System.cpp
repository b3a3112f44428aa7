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
    std::_Exit(0);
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
