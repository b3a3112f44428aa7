// Splitting lines the server would refuse whole: how long the cost rule and
// the split take for a typical answer, a pasted paragraph, and the longest
// line standard input hands over (65536 characters), in talk, emote and
// whisper form, ASCII and three-byte UTF-8.
#include "modules/sending/SendBudget.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {

void Measure(const char *what, const QString &line)
{
    QElapsedTimer clock;
    clock.start();
    int rounds = 0;
    qsizetype pieces = 0;
    while (clock.elapsed() < 300) {
        pieces = SendBudget::Split(line, 4).size();
        ++rounds;
    }
    const double us = clock.nsecsElapsed() / 1000.0 / rounds;
    std::printf("%-34s %7lld bytes  %5lld pieces  %10.1f us per line  %8.2f us per piece\n", what,
                qlonglong(line.toUtf8().size()), qlonglong(pieces), us, us / double(pieces));
}

} // namespace

int main()
{
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    const QString help = QStringLiteral("Commands: say, ban, kick, quit, rejoin, recon, add, remove, join, access, "
                                        "whoami, banadd, bandel, safeadd, safedel, unban, phraseadd, phrasedel, "
                                        "lockdown, help, ver, uptime, time, seen");
    Measure("help of a level-100 user", help);
    Measure("pasted paragraph, 2 KB", words.repeated(46));
    Measure("64 Ki characters of words", words.repeated(1490));
    Measure("64 Ki characters, one word", QString(65536, u'w'));
    Measure("64 Ki euro signs (3 bytes each)", QString(65536, QChar(0x20ac)));
    Measure("emote of 2 KB", "/me " + words.repeated(46));
    Measure("whisper of 2 KB", "/w somebody " + words.repeated(46));
    return 0;
}
