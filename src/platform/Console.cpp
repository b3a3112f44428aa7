#include "platform/Console.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace platform {

InputLines::InputLines(int fd, QObject *parent)
    : QObject(parent), fd_(fd), notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(notifier_, &QSocketNotifier::activated, this, &InputLines::readSome);
}

// One read per wake-up: the notifier has said it will not block.
void InputLines::readSome()
{
    char buffer[4096];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got > 0) {
        pending_ += decoder_.Feed(QByteArrayView(buffer, got));
        emitLines();
        return;
    }
    notifier_->setEnabled(false);
    finish();
    emit Ended();
}

// The unfinished last line is given as if its LF had come.
void InputLines::finish()
{
    if (decoder_.HeldBytes() > 0)
        pending_ += decoder_.Feed("\n");
    else if (!pending_.isEmpty())
        pending_ += u'\n';
    emitLines();
}

void InputLines::emitLines()
{
    qsizetype end;
    while ((end = pending_.indexOf(u'\n')) >= 0) {
        QString line = pending_.first(end);
        pending_.remove(0, end + 1);
        if (std::exchange(cutting_, false))
            continue;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.size() > MaxLineCharacters) {
            emit LineRead(line.first(MaxLineCharacters));
            emit LineCut();
        } else {
            emit LineRead(line);
        }
    }
    if (pending_.size() <= MaxLineCharacters)
        return;
    if (!cutting_) {
        emit LineRead(pending_.first(MaxLineCharacters));
        emit LineCut();
        cutting_ = true;
    }
    pending_.clear();
}

namespace {
int signalPipe[2] = {-1, -1};

// Only what is safe inside a signal handler: one write, errno kept.
extern "C" void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void handle(int number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}
} // namespace

void IgnoreBrokenPipes()
{
    handle(SIGPIPE, SIG_IGN);
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default action: they end the program
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    handle(SIGINT, onSignal);
    handle(SIGTERM, onSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    handle(SIGINT, SIG_DFL);
    handle(SIGTERM, SIG_DFL);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::drain()
{
    unsigned char byte;
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit Received(byte);
}

} // namespace platform
