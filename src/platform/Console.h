#pragma once
// What a program run from a terminal or as a service needs of the system:
// the lines of standard input, and the signals that ask it to end. Both
// arrive as Qt signals in the event loop.
#include <QObject>
#include <QStringDecoder>

class QSocketNotifier;

namespace platform {

// Reads UTF-8 lines from a file descriptor (standard input by default) as
// they come, without blocking the event loop. A line ends at LF; a CR before
// it is dropped. At the end of the input the last unfinished line is given
// too, and then nothing more is read.
class InputLines : public QObject
{
    Q_OBJECT
public:
    explicit InputLines(int fd = 0, QObject *parent = nullptr);

signals:
    void LineRead(const QString &line);
    void Ended();

private:
    void readSome();
    void emitLines();

    int fd_;
    QSocketNotifier *notifier_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString pending_;
};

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
