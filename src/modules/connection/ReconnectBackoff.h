#pragma once
// How soon the reconnect timer may start a new attempt. A server that is down
// or a host that cannot be found must not be dialled many times a second for
// as long as it lasts: after a failed attempt (refused, an error, or closed
// before the logon was answered) the next one waits 150 ms, and each further
// failure doubles the wait, up to 15 s. A connection that got as far as the
// name line starts the count afresh, and so does the operator's or a
// command's own Connect or Reconnect.
#include <QtGlobal>

namespace ReconnectBackoff {

// The wait before the next attempt after this many failed ones in a row.
qint64 RetryDelay(int failures);

// The rule on its own clock: every time is passed in, in milliseconds.
class Backoff
{
public:
    void Failed(qint64 now);
    void Reset();
    bool Due(qint64 now) const;
    int Failures() const { return failures_; }

private:
    int failures_ = 0;
    qint64 failedAt_ = 0;
};

// The bot's one connection, told of its events by the connection handlers.
void StartAttemptsAfresh(); // Connect, Reconnect and the recon command
void ConnectionLoggedOn();  // the name line came on the current connection
void ConnectionEnded();     // an attempt failed, or the server closed or broke the connection
bool NewAttemptDue();       // the reconnect timer asks before it starts an attempt
int FailedAttempts();       // in a row, since the last fresh start

} // namespace ReconnectBackoff
