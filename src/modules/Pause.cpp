#include "modules/Battlenet2.h"

#include "platform/System.h"

#include <QEventLoop>
#include <QTimer>

namespace Battlenet2 {

// Sleeps inside an event loop of its own rather than spinning: events keep
// running and the processor stays idle. A timer may fire early or a nested
// wait may hold this one up, so the tick counter decides when it is over.
void Pause(qint32 tenths)
{
    const qint64 target = qint64(tenths) * 100;
    const qint64 start = platform::TickCount();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (qint64 left = target; left > 0; left = target - (platform::TickCount() - start)) {
        timer.start(std::chrono::milliseconds(left));
        loop.exec();
    }
}

} // namespace Battlenet2
