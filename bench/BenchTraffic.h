/*
 * Builds a fixed sequence of gateway-protocol lines from a seeded Mersenne Twister and then cuts
 * them into reads, so that runs with the same seeds replay the same traffic and their timings can
 * be compared. RecordedLines starts with a channel line and 60 users, then draws weighted events
 * until it has the requested count. Blocks joins the result into one CRLF stream and slices it at
 * random lengths, so a line can be split across two reads.
 */
#pragma once
// Recorded channel traffic for the benchmarks of the receive path, and the
// reads that deliver it.
#include <QString>
#include <QStringList>
#include <random>

namespace bench {

// A channel's traffic: talk most of all, users coming, going and changing
// flags, and now and then information, emotes and whispers.
inline QStringList RecordedLines(int count, unsigned seed)
{
    std::mt19937 random(seed);
    // Returns 0 to n-1 by modulo; n must be positive.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList products{"[CHAT]", "[STAR]", "[SEXP]", "[W2BN]", "[D2DV]", "[D2XP]", "[JSTR]", "[WAR3]"};
    // "0010" appears three times, so three draws in eight give it.
    const QStringList flags{"0010", "0010", "0010", "0000", "0002", "0020", "0001", "0004"};
    const QString words = QStringLiteral(
        "anyone up for a game tonight? gg that was close, rematch in five minutes. lag is terrible today "
        "who wants to trade runes need help with the last quest, will pay well. hello there everybody ");

    // The channel line and the 60 users below are always written, so a count under 61 still
    // returns 61 lines.
    QStringList lines{QStringLiteral("1007 CHANNEL \"Clan Bench\"")};
    QStringList present;
    int next = 0;
    auto join = [&](const char *code, const char *keyword) {
        const QString name = QStringLiteral("user%1").arg(next++);
        present << name;
        lines << QStringLiteral("%1 %2 %3 %4 %5").arg(code, keyword, name, flags[pick(flags.size())],
                                                   products[pick(products.size())]);
    };
    for (int i = 0; i < 60; ++i)
        join("1001", "USER");
    while (lines.size() < count) {
        // The ranges are 0–54 talk, 55–66 join, 67–78 leave, 79–88 flag change, 89–93 info, 94–96
        // emote and 97–99 whisper. When the join or leave guard fails, the draw falls through to
        // the next branch. For example, a kind of 60 with 120 users present becomes a leave.
        const int kind = pick(100);
        const QString &who = present[pick(present.size())];
        // The start stays at least 90 characters before the end, so a length of up to 89 fits;
        // trimming can shorten it.
        const QString said = words.mid(pick(words.size() - 90), 10 + pick(80)).trimmed();
        if (kind < 55)
            lines << QStringLiteral("1005 TALK %1 %2 \"%3\"").arg(who, flags[pick(flags.size())], said);
        else if (kind < 67 && present.size() < 120)
            join("1002", "JOIN");
        else if (kind < 79 && present.size() > 30)
            lines << QStringLiteral("1003 LEAVE %1 0010").arg(present.takeAt(present.indexOf(who)));
        else if (kind < 89)
            lines << QStringLiteral("1009 USER %1 %2").arg(who, flags[pick(flags.size())]);
        else if (kind < 94)
            lines << QStringLiteral("1018 INFO \"%1\"").arg(said);
        else if (kind < 97)
            lines << QStringLiteral("1023 EMOTE %1 0010 \"%2\"").arg(who, said);
        else
            lines << QStringLiteral("1004 WHISPER %1 0010 \"%2\"").arg(who, said);
    }
    return lines;
}

// The lines as reads deliver them: cut anywhere, 64 to 4096 characters a read.
inline QStringList Blocks(const QStringList &lines, unsigned seed)
{
    std::mt19937 random(seed);
    // The trailing CRLF keeps the last line complete.
    const QString stream = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QStringList blocks;
    for (qsizetype at = 0; at < stream.size();) {
        // The modulo gives 0 to 4032, so a block holds 64 to 4096 characters; the final block can
        // be shorter.
        const qsizetype size = 64 + qsizetype(random() % 4033);
        blocks << stream.mid(at, size);
        at += size;
    }
    return blocks;
}

} // namespace bench
