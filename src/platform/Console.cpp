/*
 * Reads lines from a file descriptor and catches SIGINT and SIGTERM, handing both to the event
 * loop. For input, the notifier wakes readSome, which decodes bytes through decoder_ into
 * pending_. takeLines then splits pending_ into backlog_, and giveOne emits one queued line per
 * call. Reading is switched off while backlog_ is full or after the end. For signals,
 * TerminationSignals uses a non-blocking pipe: the handler writes the signal number into it, and a
 * notifier on its read end turns each byte into Received().
 */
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
    // An interrupted or would-block read changes nothing; the notifier wakes readSome again when
    // data comes.
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (got > 0) {
        pending_ += decoder_.Feed(QByteArrayView(buffer, got));
        takeLines();
    } else {
        // Zero bytes (end of input) and any other read error both end the input.
        finish();
    }
    readOnlyWithRoom();
    giveSoon();
}

// The unfinished last line is given as if its LF had come.
void InputLines::finish()
{
    // Feeding an LF makes the decoder give up its held bytes as a final line; text already decoded
    // without an LF gets one, so takeLines sees it as a line.
    if (decoder_.HeldBytes() > 0)
        pending_ += decoder_.Feed("\n");
    else if (!pending_.isEmpty())
        pending_ += u'\n';
    takeLines();
    atEnd_ = true;
}

void InputLines::takeLines()
{
    qsizetype end;
    while ((end = pending_.indexOf(u'\n')) >= 0) {
        QString line = pending_.first(end);
        pending_.remove(0, end + 1);
        // The first LF after a cut ends the dropped rest of that line; what precedes it is
        // discarded and cutting stops.
        if (std::exchange(cutting_, false))
            continue;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const bool cut = line.size() > MaxLineCharacters;
        backlog_.enqueue({cut ? line.first(MaxLineCharacters) : line, cut});
    }
    // If no LF arrived within MaxLineCharacters, the first 65536 characters are queued once as a
    // cut line. Everything else up to the next LF is cleared, so pending_ stays bounded.
    if (pending_.size() <= MaxLineCharacters)
        return;
    if (!cutting_) {
        backlog_.enqueue({pending_.first(MaxLineCharacters), true});
        cutting_ = true;
    }
    pending_.clear();
}

void InputLines::readOnlyWithRoom()
{
    // Reading stops at the end or with 64 lines waiting; giveOne calls this again after each line
    // it gives.
    notifier_->setEnabled(!atEnd_ && backlog_.size() < MaxBacklog);
}

void InputLines::giveSoon()
{
    // At most one queued giveOne is pending, and none is queued while a handler runs; giveOne
    // reschedules itself when it returns.
    if (soon_ || giving_)
        return;
    soon_ = true;
    QMetaObject::invokeMethod(this, &InputLines::giveOne, Qt::QueuedConnection);
}

void InputLines::giveOne()
{
    soon_ = false;
    if (giving_)
        return; // the running handler asks again when it returns
    if (backlog_.isEmpty()) {
        // Ended() is emitted once, and only after every waiting line has been given.
        if (atEnd_ && !std::exchange(endTold_, true))
            emit Ended();
        return;
    }
    const Line line = backlog_.dequeue();
    // Set around the emits, so that a giveOne reached from an event loop inside a handler returns
    // at once.
    giving_ = true;
    emit LineRead(line.text);
    if (line.cut)
        emit LineCut();
    giving_ = false;
    readOnlyWithRoom();
    if (!backlog_.isEmpty() || (atEnd_ && !endTold_))
        giveSoon();
}

namespace {
int signalPipe[2] = {-1, -1};

// Only what is safe inside a signal handler: one write, errno kept.
extern "C" void onSignal(int number)
{
    // Saved because write may change errno under the code the signal interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // The pipe is non-blocking, so if it is full the byte is lost rather than the handler
    // blocking.
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void handle(int number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal are resumed instead of failing with
    // EINTR.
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
    // Non-blocking, so neither the handler's write nor drain's loop can block; close-on-exec keeps
    // the pipe out of started programs.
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
    // Default actions are restored before the pipe closes, so a late signal does not write to a
    // closed descriptor.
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
    // Reads until the non-blocking pipe is empty; each byte is one signal, so two signals caught
    // together give two Received().
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit Received(byte);
}

} // namespace platform
