#include "modules/scripts/Watchdog.h"

#include <QJSEngine>

#include <algorithm>

Watchdog::Watchdog()
{
    clock_.start();
    start();
}

Watchdog::~Watchdog()
{
    {
        const QMutexLocker lock(&mutex_);
        stopping_ = true;
        wake_.wakeAll();
    }
    wait();
}

void Watchdog::SetLimit(int milliseconds)
{
    const QMutexLocker lock(&mutex_);
    limitMs_ = milliseconds;
}

// An uncontended lock costs no system call, so every call can afford two.
void Watchdog::Begin(QJSEngine *engine)
{
    const QMutexLocker lock(&mutex_);
    engine_ = engine;
    startedMs_ = clock_.elapsed();
    interrupted_ = false;
}

bool Watchdog::End()
{
    const QMutexLocker lock(&mutex_);
    if (interrupted_)
        engine_->setInterrupted(false);
    engine_ = nullptr;
    return interrupted_;
}

void Watchdog::SetWatching(bool watching)
{
    const QMutexLocker lock(&mutex_);
    watching_ = watching;
    wake_.wakeAll();
}

bool Watchdog::overdue() const
{
    return engine_ && !interrupted_ && clock_.elapsed() - startedMs_ > limitMs_;
}

// Looks a few times per limit: a call is stopped at most a quarter of the
// limit after its time is up, and an idle bot wakes nobody.
void Watchdog::run()
{
    QMutexLocker lock(&mutex_);
    while (!stopping_) {
        if (!watching_) {
            wake_.wait(&mutex_);
            continue;
        }
        wake_.wait(&mutex_, QDeadlineTimer(std::max(limitMs_ / 4, 5)));
        if (overdue()) {
            engine_->setInterrupted(true);
            interrupted_ = true;
        }
    }
}
