#include "modules/sending/SendQueue.h"

#include "modules/Battlenet2.h"
#include "modules/sending/SendBudget.h"
#include "platform/BotWindow.h"
#include "platform/Colors.h"
#include "platform/SocketControl.h"
#include "platform/System.h"

#include <QEventLoop>
#include <QPointer>
#include <QQueue>
#include <QTimer>

#include <climits>

namespace SendQueue {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Listed users can ask for lines faster than the server lets them go; past
// this many waiting, the newest are dropped rather than held without bound.
constexpr qsizetype MaxPending = 1000;

struct Queue
{
    Options options;
    SendBudget::Budget budget{Options().units, Options().windowMs};
    QQueue<QString> pending;
    qsizetype ahead = 0; // how many lines at the head of pending came by SendAhead
    bool overflowTold = false; // said once until there is room again
    bool pushedOutTold = false; // likewise for talk pushed out by a ban or kick
    QString lastWritten; // what a refusal from the server is about
    qint64 holdUntil = 0; // after a refusal nothing leaves before this tick
    QPointer<QTimer> timer; // lives with the socket it serves
};

Queue &queue()
{
    static Queue q;
    return q;
}

SocketControl &socket()
{
    return *platform::MainWindow().Winsock;
}

void SendWhatTheBudgetAllows();

QTimer &Timer()
{
    Queue &q = queue();
    if (!q.timer) {
        q.timer = new QTimer(&socket());
        q.timer->setSingleShot(true);
        q.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(q.timer, &QTimer::timeout, q.timer, [] { SendWhatTheBudgetAllows(); });
    }
    return *q.timer;
}

void WriteOut(const QString &line)
{
    SocketControl &s = socket();
    s.SendData(line + CrLf);
    // The server counts from when the line reaches it, not from when it was
    // handed to the socket's buffer.
    s.Flush();
    queue().budget.Spend(SendBudget::LineCost(line), platform::TickCount());
    queue().lastWritten = line;
    // Server commands are not chat: they stay out of the log.
    if (line.startsWith(QLatin1Char('/')))
        return;
    BotWindow &window = platform::MainWindow();
    Battlenet2::WriteChat(QLatin1Char('<') + window.strName + QLatin1Char('>'), platform::Cyan,
                          QLatin1Char(' ') + line + CrLf, platform::White);
}

void SendWhatTheBudgetAllows()
{
    Queue &q = queue();
    if (socket().State() != SocketControl::sckConnected) {
        q.pending.clear(); // meant for a connection that is gone
        q.ahead = 0;
        return;
    }
    while (!q.pending.isEmpty()) {
        const qint64 now = platform::TickCount();
        const qint64 wait = qMax(q.holdUntil - now, q.budget.WaitFor(SendBudget::LineCost(q.pending.head()), now));
        if (wait > 0) {
            Timer().start(std::chrono::milliseconds(wait));
            return;
        }
        if (q.ahead > 0)
            --q.ahead;
        WriteOut(q.pending.dequeue());
    }
}

// Once the connection is gone nothing more can leave: nothing to wait for.
bool Settled()
{
    if (socket().State() != SocketControl::sckConnected)
        return true;
    return queue().pending.isEmpty() && socket().BytesToWrite() == 0;
}

} // namespace

void ReadOptions()
{
    const Options defaults;
    Options options;
    options.units = int(Battlenet2::ReadNumberOption(QStringLiteral("PaceUnits"), 0, INT_MAX, defaults.units));
    options.windowMs = Battlenet2::ReadNumberOption(QStringLiteral("PaceWindow"), 1, MaxWindowMs, defaults.windowMs);
    Queue &q = queue();
    q.options = options;
    q.budget = SendBudget::Budget(options.units, options.windowMs);
}

Options CurrentOptions()
{
    return queue().options;
}

namespace {

// False, said in red once until there is room, when the queue is full.
bool Room()
{
    Queue &q = queue();
    if (q.pending.size() >= MaxPending) {
        if (!q.overflowTold)
            Battlenet2::WriteChat(QStringLiteral("Too many lines waiting to be sent; a line was dropped.") + CrLf,
                                  platform::Red);
        q.overflowTold = true;
        return false;
    }
    q.overflowTold = false;
    q.pushedOutTold = false;
    return true;
}

// A ban or kick must not be lost to a queue full of talk: the newest talk
// line makes way, and the operator is told once until there is room again.
void MakeRoomAhead()
{
    Queue &q = queue();
    if (q.pending.size() < MaxPending || q.pending.size() <= q.ahead)
        return;
    q.pending.removeLast();
    if (!q.pushedOutTold)
        Battlenet2::WriteChat(
            QStringLiteral("Too many lines waiting to be sent; a talk line was dropped to make way for a ban or kick.")
                + CrLf,
            platform::Red);
    q.pushedOutTold = true;
}

void DropPending(Queue &q)
{
    q.pending.clear();
    q.ahead = 0;
    q.overflowTold = false;
    q.pushedOutTold = false;
    q.holdUntil = 0;
    if (q.timer)
        q.timer->stop();
}

void SendSoon()
{
    // While the timer runs, lines ahead of the new one are still waiting.
    if (!Timer().isActive())
        SendWhatTheBudgetAllows();
}

QStringList Pieces(const QString &line)
{
    return SendBudget::Split(line, queue().options.units);
}

// The refusals of a server's flood and length rules; other errors are not
// about the pace.
bool IsRefusal(const QString &text)
{
    return text == u"Your message quota has been exceeded!" || text == u"Your line length quota has been exceeded!"
           || (text.startsWith(u"You are sending commands to ") && text.contains(u"too quickly"));
}

constexpr qsizetype RefusedShown = 40;

} // namespace

void Send(const QString &line)
{
    for (const QString &piece : Pieces(line)) {
        if (!Room())
            break;
        queue().pending.enqueue(piece);
    }
    SendSoon();
}

void SendAhead(const QString &line)
{
    Queue &q = queue();
    for (const QString &piece : Pieces(line)) {
        MakeRoomAhead();
        q.pending.insert(q.ahead++, piece);
    }
    SendSoon();
}

// The server answers each line as it comes, and the queue paces them apart:
// the line written last is the one it most likely speaks of.
void OnServerError(const QString &text)
{
    if (!IsRefusal(text))
        return;
    Queue &q = queue();
    QString shown = q.lastWritten.left(RefusedShown);
    if (shown.size() < q.lastWritten.size())
        shown += QStringLiteral("...");
    Battlenet2::WriteChat(QStringLiteral("The server refused a line: ") + shown + CrLf, platform::Red);
    q.holdUntil = platform::TickCount() + q.options.windowMs;
    if (q.timer)
        q.timer->stop();
    SendSoon();
}

void NewConnection(const QString &join)
{
    Queue &q = queue();
    DropPending(q);
    q.budget.Forget();
    q.budget.Spend(SendBudget::LineCost(join), platform::TickCount());
    q.lastWritten = join;
}

int Pending()
{
    return int(queue().pending.size());
}

// Polls rather than tracking every way a line can leave or be dropped; a
// quit is the only caller and it waits for seconds at most.
void Drain(qint64 ms)
{
    const qint64 end = platform::TickCount() + ms;
    if (Settled())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Settled() || platform::TickCount() >= end)
            loop.quit();
    });
    poll.start(std::chrono::milliseconds(10));
    loop.exec();
}

void Reset()
{
    Queue &q = queue();
    DropPending(q);
    q.options = Options();
    q.budget = SendBudget::Budget(q.options.units, q.options.windowMs);
}

} // namespace SendQueue
