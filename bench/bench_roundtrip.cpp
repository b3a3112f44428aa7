// Command round trip over loopback: a listed user's "!say x" goes through the
// local gateway to the bot and the bot's line comes back to the user; and a
// plain talk line, from the user's send to the bot having written it to its
// log. Median and 99th percentile over 2,000 of each. The gateway's quota
// and the bot's pacing are off: this is the time the code takes, not the
// time a server makes it wait (bench_pacing).
#include "BenchGateway.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
void print(const char *what, QList<double> us)
{
    std::sort(us.begin(), us.end());
    std::printf("  %-38s median %7.0f us   p99 %7.0f us   (n = %lld)\n", what, us[us.size() / 2],
                us[qsizetype(us.size() * 0.99)], qlonglong(us.size()));
}

QString lastLogLine(frmBot &bot)
{
    // The log ends with a line break, so the last full line is the one before.
    const ChatLines &lines = bot.txtChannel->Lines();
    return lines.At(qMax(lines.First(), lines.Last() - 1)).text;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 2000;
    bench::LoggedOnBot run;
    if (!run.start({"--no-flood-rule"}, "PaceUnits=0\r\n"))
        return std::puts("gateway did not start"), 1;
    frmBot &bot = run.bot;
    bench::Demo demo;
    if (!bench::LogOn(bot) || !demo.logOn())
        return std::puts("logon failed"), 1;

    QList<double> command, talk;
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        const QByteArray word = "x" + QByteArray::number(i);
        clock.start();
        demo.say("!say " + word);
        if (!demo.waitFor("1005 TALK VantarisBot 0002 \"" + word + "\""))
            return std::puts("no answer"), 1;
        command << clock.nsecsElapsed() / 1e3;

        const QString line = QStringLiteral("<demo> plain talk %1").arg(i);
        clock.start();
        demo.say("plain talk " + QByteArray::number(i));
        if (!bench::WaitUntil([&] { return lastLogLine(bot) == line; }))
            return std::puts("talk line never shown"), 1;
        talk << clock.nsecsElapsed() / 1e3;
    }
    std::printf("round trip over loopback through the local gateway\n");
    print("!say x, to the bot's line arriving", command);
    print("plain talk, to the bot's log showing it", talk);
    return 0;
}
