#pragma once
// What a program run from a terminal or as a service needs of the system:
// the lines of standard input, and the signals that ask it to end. Both
// arrive as Qt signals in the event loop.
#include "platform/LineDecoder.h"

#include <QObject>
#include <QQueue>

class QSocketNotifier;

namespace platform {

// Reads lines from a file descriptor (standard input by default) as they
// come, without blocking the event loop. A line ends at LF; a CR before it is
// dropped. Each line is decoded as UTF-8 when valid, else as Windows-1252,
// like every other text the bot reads. A line longer than MaxLineCharacters
// is given cut to that length, LineCut() follows, and the rest of it up to
// its LF is dropped: input without line ends cannot grow memory. At the end
// of the input the last unfinished line is given too, then Ended(), and then
// nothing more is read.
// Lines are given one at a time from the event loop, never from inside the
// handling of another: a handler that lets events run (a pause) does not get
// the next line until it has returned. Meanwhile at most MaxBacklog lines
// wait; beyond them the descriptor is not read.
class InputLines : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype MaxLineCharacters = qsizetype(1) << 16;
    static constexpr qsizetype MaxBacklog = 64;

    explicit InputLines(int fd = 0, QObject *parent = nullptr);

signals:
    void LineRead(const QString &line);
    void LineCut();
    void Ended();

private:
    struct Line
    {
        QString text;
        bool cut;
    };

    void readSome();
    void finish();
    void takeLines();
    void giveSoon();
    void giveOne();
    void readOnlyWithRoom();

    int fd_;
    QSocketNotifier *notifier_;
    LineDecoder decoder_;
    QString pending_;
    QQueue<Line> backlog_;
    bool cutting_ = false; // the rest of a cut line is being dropped
    bool giving_ = false;  // a line's handler is running
    bool soon_ = false;    // a call of giveOne is on its way
    bool atEnd_ = false;   // the input has ended; Ended() follows the backlog
    bool endTold_ = false;
};

// A write to a standard output whose reader has gone then fails instead of
// ending the program; Qt would ignore SIGPIPE only at its first socket write.
void IgnoreBrokenPipes();

// Turns SIGINT and SIGTERM into Received() in the event loop. One object at
// a time.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void Received(int signal);

private:
    void drain();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace platform
