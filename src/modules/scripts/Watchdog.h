#pragma once
// Keeps the time of every call into a script: a thread of its own that
// interrupts the script's engine once a call has run past the limit, so the
// bot never waits longer than that for a script. Calls are made from the
// main thread only, one at a time.
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class QJSEngine;

class Watchdog : public QThread
{
public:
    Watchdog();
    ~Watchdog() override;

    void SetLimit(int milliseconds);
    int Limit() const { return limitMs_; }

    // Around each call: Begin before, End after. End is true when the
    // watchdog interrupted the call; the engine is ready for the next one.
    void Begin(QJSEngine *engine);
    bool End();

    // Wakes the thread while there is something to watch, lets it sleep
    // for good when there is not.
    void SetWatching(bool watching);

protected:
    void run() override;

private:
    bool overdue() const;

    QMutex mutex_;
    QWaitCondition wake_;
    QElapsedTimer clock_;
    QJSEngine *engine_ = nullptr; // the call running now; null between calls
    qint64 startedMs_ = 0;
    bool interrupted_ = false;
    bool watching_ = false;
    bool stopping_ = false;
    int limitMs_ = 200;
};
