// The web page under load, with the real window (offscreen) receiving
// channel traffic in reads of varying size, the event loop run after each:
//  - lines per second received with no page, and with the page and 10 live
//    viewers (in a thread of their own, as browsers elsewhere would be)
//    taking every line; lines per second delivered to the viewers;
//  - memory with one stalled viewer (it stops reading after its first
//    message) while 1,000,000 lines go by: resident size every 200,000 lines.
// Usage: bench_web [lines]   (default 100000 for the first part)
#include "BenchSupport.h"
#include "BenchTraffic.h"
#include "forms/PageActions.h"
#include "forms/frmBot.h"
#include "modules/Battlenet.h"
#include "modules/web/WebPage.h"
#include "platform/System.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdio>
#include <random>

namespace {

// The same address and port are written to the bot's [Web] section and used for the live socket
// URL.
const QString Base = QStringLiteral("http://127.0.0.1:6183");

// Talk above all, with users coming and going.
QStringList ChannelLines(int count, unsigned seed)
{
    std::mt19937 random(seed);
    // The channel line and a list of 40 users come first, so every later line names a user already
    // in the channel.
    QStringList lines{QStringLiteral("1007 CHANNEL \"Clan Bench\"")};
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("1001 USER user%1 0010 [CHAT]").arg(i);
    while (lines.size() < count) {
        const int who = int(random() % 40);
        // One time in 20 a user leaves and joins again, which keeps the list at 40; since that
        // adds two lines, the result can be one line longer than count.
        if (random() % 20 == 0)
            lines << QStringLiteral("1003 LEAVE user%1 0010").arg(who)
                  << QStringLiteral("1002 JOIN user%1 0010 [CHAT]").arg(who);
        else
            lines << QStringLiteral("1005 TALK user%1 0010 \"anyone up for a game tonight? gg that was close %2\"")
                         .arg(who).arg(random() % 1000);
    }
    return lines;
}

using bench::Blocks;

// Live viewers on their own thread: they take every message, count its
// lines and acknowledge it, or stop reading after the first when stalled.
class ViewerPool : public QObject
{
public:
    ViewerPool(int count, QByteArray cookie, bool stalled) : count_(count), cookie_(std::move(cookie)), stalled_(stalled) {}
    void open()
    {
        for (int i = 0; i < count_; ++i) {
            // Sockets are children of the pool, so after the move to the thread they live there
            // and go when the pool's children are deleted.
            auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
            QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:6183/live")));
            request.setRawHeader("Cookie", cookie_);
            // The cookie from SignIn and an Origin of the page's own address go with every socket.
            request.setRawHeader("Origin", Base.toLatin1());
            connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray &bytes) {
                take(*socket, bytes);
            });
            socket->open(request);
        }
    }
    // Asks for the state every 50 ms, as a page's own actions would, and
    // keeps how long each answer took.
    void poll()
    {
        // poll is called through invokeMethod, so the manager and timer are made on the pool's
        // thread and their requests and replies are handled there.
        auto *manager = new QNetworkAccessManager(this);
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, manager] {
            QNetworkRequest request(QUrl(Base + QStringLiteral("/api/state")));
            request.setRawHeader("Cookie", cookie_);
            // One clock per request on the heap, freed in its finished handler, so that answers
            // which overlap each keep their own time.
            auto *clock = new QElapsedTimer;
            clock->start();
            QNetworkReply *reply = manager->get(request);
            connect(reply, &QNetworkReply::finished, this, [this, reply, clock] {
                // answerMs is filled on the pool's thread and read by the main thread, hence the
                // lock.
                const std::lock_guard lock(mutex);
                answerMs << clock->elapsed();
                delete clock;
                reply->deleteLater();
            });
        });
        timer->start(50);
    }
    std::mutex mutex;
    QList<qint64> answerMs;
    // These counters are written on the pool's thread and read by the main thread's waiting loops,
    // hence atomics.
    std::atomic<int> opened{0};
    std::atomic<qint64> lines{0};
    std::atomic<qint64> dropped{0};
    // Set by the main thread to let a stalled viewer go on.
    std::atomic<bool> release{false};

private:
    void take(QWebSocket &socket, const QByteArray &bytes)
    {
        // Messages per socket; the first lookup inserts 0, so the first message is counted as 1.
        int &received = received_[&socket];
        ++received;
        const QJsonObject message = QJsonDocument::fromJson(bytes).object();
        const QString type = message.value(QStringLiteral("t")).toString();
        // hello counts an opened viewer, lines adds the number of lines in the message, and cut
        // adds the number the page reports as dropped.
        if (type == QLatin1String("hello"))
            ++opened;
        else if (type == QLatin1String("lines"))
            lines += message.value(QStringLiteral("lines")).toArray().size();
        else if (type == QLatin1String("cut"))
            dropped += message.value(QStringLiteral("dropped")).toInteger();
        // Reads nothing more until told, as a browser that hangs.
        while (stalled_ && !release)
            QThread::msleep(20);
        // The acknowledgement carries this socket's message count so far.
        socket.sendTextMessage(QStringLiteral("ack %1").arg(received));
    }

    int count_;
    QByteArray cookie_;
    bool stalled_;
    QHash<QWebSocket *, int> received_;
};

QByteArray SignIn(const QString &token)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(Base + QStringLiteral("/api/signin")));
    request.setRawHeader("Origin", Base.toLatin1());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = manager.post(request, QJsonDocument(QJsonObject{{"token", token}}).toJson());
    // The reply only finishes if events run, so the main thread turns its own event loop until it
    // does.
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Only the name=value part of the cookie is kept; its attributes after the first semicolon are
    // dropped.
    const QByteArray cookie = reply->rawHeader("Set-Cookie").split(';').first();
    delete reply;
    return cookie;
}

struct Bot
{
    explicit Bot(bool page)
    {
        platform::SetProgramDir(dir.path());
        QFile config(dir.filePath(QStringLiteral("Config.ini")));
        config.open(QIODevice::WriteOnly);
        // The [Web] section with the listen address is written only when the page is wanted.
        config.write("[Login]\r\nUser=bench\r\nServer=127.0.0.1\r\nHome=Lobby\r\nTrigger=!\r\n");
        if (page)
            config.write("[Web]\r\nListen=127.0.0.1:6183\r\n");
        config.close();
        window.show();
        // The page is given the window's actions and its chat icons; the destructor stops it
        // again.
        WebPage::Start(PageActions::For(window), window.ChatIcons.images);
        QCoreApplication::processEvents();
        Battlenet::ResetReceive();
    }
    ~Bot() { WebPage::Stop(); }
    QString token() const
    {
        QFile file(dir.filePath(QStringLiteral("WebToken.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
    }
    // dir is declared before window, so it is built first and destroyed last.
    QTemporaryDir dir;
    frmBot window;
};

// Wall time here, since the page and viewers also do work outside this thread.
double Receive(const QStringList &blocks)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString &block : blocks) {
        Battlenet::ReceiveData(block);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e9;
}

void Delivery(const QStringList &blocks, int total)
{
    for (const bool page : {false, true}) {
        // Each Bot is destroyed at the end of its pass, stopping the page before the next one
        // starts.
        Bot bot(page);
        const double seconds = Receive(blocks);
        std::printf("  %-24s %7d lines  %7.3f s  %9.0f lines/s received\n", page ? "page, no viewer:" : "no page:", total,
                    seconds, total / seconds);
    }
    Bot bot(true);
    const int viewers = 10;
    QThread thread;
    ViewerPool pool(viewers, SignIn(bot.token()), false);
    // The pool goes to its own thread before open is invoked there, so its sockets are created on
    // that thread.
    pool.moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(&pool, [&pool] { pool.open(); });
    // Waits until every viewer has had its hello, so no viewer joins while traffic is already
    // flowing.
    while (pool.opened < viewers)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QMetaObject::invokeMethod(&pool, [&pool] { pool.poll(); });
    // Lines counted before the timed reads are left out of the delivery figure.
    const qint64 before = pool.lines;
    QElapsedTimer clock;
    clock.start();
    const double seconds = Receive(blocks);
    // Every viewer has all its lines, or was told how many it missed.
    qint64 shown = 0;
    // The comma expression starts the patience timer on the first pass, and the loop ends after 30
    // s at most. It stops sooner once lines plus dropped have not changed over one 20 ms pass, are
    // above zero, and at least half a second has passed since the reads ended.
    for (QElapsedTimer patience; patience.isValid() ? patience.elapsed() < 30000 : (patience.start(), true);) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const qint64 now = pool.lines + pool.dropped - before;
        if (now == shown && now > 0 && clock.elapsed() > seconds * 1000 + 500)
            break;
        shown = now;
    }
    // The half second of the stop rule comes off: reads done at 2.0 s and a stop at 2.6 s give 2.1
    // s.
    const double deliveredSeconds = clock.nsecsElapsed() / 1e9 - 0.5;
    std::printf("  page, %d live viewers:   %7d lines  %7.3f s  %9.0f lines/s received\n", viewers, total, seconds,
                total / seconds);
    std::printf("  delivered to viewers:    %7lld lines  %7.3f s  %9.0f lines/s (all viewers), %lld dropped\n",
                qlonglong(pool.lines - before), deliveredSeconds, (pool.lines - before) / deliveredSeconds,
                qlonglong(pool.dropped.load()));
    // Blocking, so the timer and sockets are gone on their own thread, and no answer can still
    // arrive, before answerMs is copied.
    QMetaObject::invokeMethod(&pool, [&pool] { qDeleteAll(pool.children()); }, Qt::BlockingQueuedConnection);
    QList<qint64> answers = pool.answerMs;
    std::sort(answers.begin(), answers.end());
    if (!answers.isEmpty())
        std::printf("  /api/state asked every 50 ms meanwhile: %lld answers, median %lld ms, slowest %lld ms\n",
                    qlonglong(answers.size()), answers[answers.size() / 2], answers.last());
    thread.quit();
    thread.wait();
}

// Resident size every 200,000 lines of 1,000,000, with the page on; with one
// viewer that stops reading after its first message, or with none.
QList<double> Memory(bool stalledViewer)
{
    Bot bot(true);
    QThread thread;
    // The pool is made stalled either way; with stalledViewer false it opens no socket, which
    // gives the run without any viewer.
    ViewerPool pool(1, SignIn(bot.token()), true);
    pool.moveToThread(&thread);
    thread.start();
    if (stalledViewer) {
        QMetaObject::invokeMethod(&pool, [&pool] { pool.open(); });
        while (pool.opened < 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QList<double> resident;
    const int step = 200000;
    // Six readings, at 0, 200,000 and so on up to 1,000,000 lines, with a batch of 200,000
    // received between each two.
    for (int done = 0; done <= 1000000; done += step) {
        resident << bench::ResidentMiB();
        if (done < 1000000)
            Receive(Blocks(ChannelLines(step, unsigned(done + 7)), 3));
    }
    // Release comes first: a stalled handler that never leaves its sleep would keep the queued
    // deletion and the thread's quit from ever running, and wait would not return.
    pool.release = true;
    QMetaObject::invokeMethod(&pool, [&pool] { qDeleteAll(pool.children()); });
    thread.quit();
    thread.wait();
    return resident;
}

void StalledMemory()
{
    const QList<double> none = Memory(false);
    const QList<double> stalled = Memory(true);
    std::printf("  resident size as 1,000,000 lines go by (MiB): no viewer / one stalled viewer\n");
    // Both runs take the same six readings, so the two lists line up.
    for (int i = 0; i < none.size(); ++i)
        std::printf("    %8d lines  %7.1f  %7.1f\n", i * 200000, none[i], stalled[i]);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 100000;
    // The blocks are built once before any timing and read again by every run of the first part.
    const QStringList blocks = Blocks(ChannelLines(total, 1), 2);
    std::printf("web page, receiving channel traffic (%lld reads for %d lines)\n", qlonglong(blocks.size()), total);
    Delivery(blocks, total);
    StalledMemory();
    return 0;
}
