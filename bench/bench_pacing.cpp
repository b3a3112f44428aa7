// Answers under the server's message quota. Through the local gateway (quota
// on), two listed users each give 10 "!say" lines 1.3 s apart; then, right
// after the anti-idle emote, a burst of 8 (4 from each, so that the users
// keep to their own quota). For the bot as it comes (paced) and with pacing
// off: answers that reached the gateway, their latency from the user's line
// to the answer (median, max), the gateway's refusals, and whether the bot
// kept its connection.
#include "BenchGateway.h"
#include "modules/Battlenet.h"
#include "platform/RichTextBox.h"
#include "platform/SocketControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QByteArray Quota = "Your message quota has been exceeded!";
QElapsedTimer runClock;

double Median(const QList<double> &sorted)
{
    const qsizetype n = sorted.size();
    if (n == 0)
        return 0;
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// A listed user at a line-mode client, noting when each of its commands
// went out and when the bot's answer to it came back.
class User
{
public:
    User(QByteArray name, QByteArray password) : name_(std::move(name)), password_(std::move(password))
    {
        QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { read(); });
    }
    bool logOn()
    {
        socket_.connectToHost(QHostAddress::LocalHost, 6112);
        if (!socket_.waitForConnected(5000))
            return false;
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket_.write("\x03\x04" + name_ + "\r\n" + password_ + "\r\n");
        return bench::WaitUntil([&] { return channelSeen_; });
    }
    void say(const QByteArray &word)
    {
        sentAt_[word] = runClock.elapsed();
        socket_.write("!say " + word + "\r\n");
        socket_.flush();
    }
    int answered() const { return int(latency_.size()); }
    QList<double> latency() const { return latency_.values(); }
    int refused() const { return refused_; }
    void forget()
    {
        sentAt_.clear();
        latency_.clear();
    }

private:
    void read()
    {
        buffer_ += socket_.readAll();
        qsizetype end;
        while ((end = buffer_.indexOf("\r\n")) >= 0) {
            const QByteArray line = buffer_.left(end);
            buffer_.remove(0, end + 2);
            channelSeen_ = channelSeen_ || line.startsWith("1007 ");
            refused_ += line.contains(Quota) ? 1 : 0;
            if (!line.startsWith("1005 TALK VantarisBot "))
                continue;
            const QByteArray word = line.mid(line.indexOf('"') + 1).chopped(1);
            if (sentAt_.contains(word) && !latency_.contains(word))
                latency_[word] = double(runClock.elapsed() - sentAt_[word]);
        }
    }

    QByteArray name_, password_;
    QTcpSocket socket_;
    QByteArray buffer_;
    bool channelSeen_ = false;
    int refused_ = 0;
    QHash<QByteArray, qint64> sentAt_;
    QHash<QByteArray, double> latency_;
};

struct Run
{
    frmBot &bot;
    User &demo;
    User &erin;

    int refusals() const { return int(bot.txtChannel->Text().count(QString::fromLatin1(Quota))); }
    int connects() const { return int(bot.txtChannel->Text().count(QStringLiteral("Connected To Battle.net"))); }

    // Until every answer is in, or none has come for 12 s (paced answers
    // come at least every 5.5 s).
    void waitForAnswers(int expected)
    {
        int seen = -1;
        qint64 lastProgress = runClock.elapsed();
        while (demo.answered() + erin.answered() < expected && runClock.elapsed() - lastProgress < 12000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (demo.answered() + erin.answered() != seen) {
                seen = demo.answered() + erin.answered();
                lastProgress = runClock.elapsed();
            }
        }
    }

    void report(const char *phase, int expected, int refusedBefore, int connectsBefore)
    {
        QList<double> ms = demo.latency() + erin.latency();
        std::sort(ms.begin(), ms.end());
        const int got = int(ms.size());
        std::printf("  %-30s answers %2d/%2d  latency median %6.0f ms  max %6.0f ms  refused %2d  %s\n", phase, got,
                    expected, Median(ms), got ? ms.last() : 0.0, refusals() - refusedBefore,
                    connects() == connectsBefore && bot.Winsock->State() == SocketControl::sckConnected
                        ? "connection kept"
                        : "thrown off");
        std::fflush(stdout);
        demo.forget();
        erin.forget();
    }

    void steady()
    {
        const int refused = refusals(), connected = connects();
        for (int i = 0; i < 10; ++i) {
            const QByteArray n = QByteArray::number(i);
            QTimer::singleShot(i * 1300, Qt::PreciseTimer, [this, n] {
                demo.say("d" + n);
                erin.say("e" + n);
            });
        }
        bench::WaitUntil([] { return runClock.elapsed() > 9 * 1300; }, 20000);
        waitForAnswers(20);
        report("2 users x 10, 1.3 s apart", 20, refused, connected);
    }

    void burstAfterAntiIdle()
    {
        // The users' own quota must be clear again.
        const qint64 start = runClock.elapsed();
        bench::WaitUntil([&] { return runClock.elapsed() - start > 5500; }, 10000);
        const int refused = refusals(), connected = connects();
        Battlenet::intIdle = 119;
        bot.AntiIdle_Timer();
        for (int i = 0; i < 4; ++i) {
            demo.say("bd" + QByteArray::number(i));
            erin.say("be" + QByteArray::number(i));
        }
        waitForAnswers(8);
        report("anti-idle, then a burst of 8", 8, refused, connected);
    }
};

bool runOnce(const char *title, const QByteArray &options)
{
    bench::LocalGateway gateway;
    QTemporaryDir dir;
    bench::PrepareBotFiles(dir, options, "demo\r\nerin\r\n");
    if (!gateway.addAccount("erin", "erin-pw") || !gateway.start())
        return false;
    frmBot bot;
    bot.show();
    User demo("demo", "demo-pw"), erin("erin", "erin-pw");
    if (!bench::LogOn(bot) || !demo.logOn() || !erin.logOn())
        return false;
    std::printf("%s\n", title);
    runClock.start();
    Run run{bot, demo, erin};
    run.steady();
    run.burstAfterAntiIdle();
    std::printf("  users refused by the gateway: %d\n", demo.refused() + erin.refused());
    bot.tmrRecon->stop();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!runOnce("paced (the default: 4 units in any 5.5 s), gateway quota on", {}))
        return std::puts("gateway or logon failed"), 1;
    if (!runOnce("pacing off (PaceUnits=0), gateway quota on", "PaceUnits=0\r\n"))
        return std::puts("gateway or logon failed"), 1;
    return 0;
}
