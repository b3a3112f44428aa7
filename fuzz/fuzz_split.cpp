// Random lines through the split of lines the server would refuse whole.
// Invariants, for any line and any PaceUnits from 0 to 9:
// - a line that fits comes back alone and unchanged;
// - every piece is non-empty and, unless the part every piece repeats (a
//   command word and a whisper's name) costs too much by itself, costs at
//   most the units (4 for 0) and holds at most 200 bytes;
// - talk stays talk: no piece of a line that does not begin with '/' begins
//   with '/';
// - an emote's or a whisper's pieces all begin with the line's own head;
// - no text is lost or added: the pieces hold the line's characters, blanks
//   aside, in order (a command other than those is only ever cut short);
// - a piece of valid UTF-16 is valid UTF-16: no character is cut in two.
#include "modules/sending/SendBudget.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString WithoutBlanks(QString text)
{
    return text.remove(u' ').remove(u'\t');
}

qsizetype Skip(const QString &line, qsizetype at, bool blanks)
{
    while (at < line.size() && IsBlank(line[at]) == blanks)
        ++at;
    return at;
}

// The part an emote's or whisper's pieces repeat: its command word, a
// whisper's name, and the blanks after them; empty for any other line, or
// when nothing follows it.
QString HeadOf(const QString &line)
{
    if (!line.startsWith(u'/'))
        return {};
    const qsizetype wordEnd = Skip(line, 1, false);
    const QString word = line.mid(1, wordEnd - 1).toLower();
    qsizetype textAt = Skip(line, wordEnd, true);
    if (word == u"w" || word == u"whisper" || word == u"m" || word == u"msg")
        textAt = Skip(line, Skip(line, textAt, false), true);
    else if (word != u"me" && word != u"emote")
        return {};
    return textAt < line.size() ? line.left(textAt) : QString();
}

bool Fits(const QString &line, int most)
{
    return SendBudget::LineCost(line) <= most && line.toUtf8().size() <= SendBudget::MaxLineBytes;
}

void checkSplit(const QString &line, int units)
{
    const int most = units > 0 ? units : SendBudget::ServerUnits;
    const QStringList pieces = SendBudget::Split(line, units);
    if (Fits(line, most)) {
        check(pieces == QStringList{line});
        return;
    }
    check(!pieces.isEmpty());
    const bool talk = !line.startsWith(u'/');
    const QString head = HeadOf(line);
    if (!talk && head.isEmpty()) {
        check(pieces.size() == 1 && line.startsWith(pieces.first()) && Fits(pieces.first(), most));
        return;
    }
    // Any one character fits after the head: four bytes of UTF-8 at most.
    const bool shared = Fits(head + QString::fromUtf8("\U0001F600"), most);
    QString joined;
    for (const QString &piece : pieces) {
        check(!piece.isEmpty() && piece.startsWith(head));
        if (talk)
            check(!piece.startsWith(u'/'));
        if (shared)
            check(Fits(piece, most));
        if (QStringView(line).isValidUtf16())
            check(QStringView(piece).isValidUtf16());
        joined += piece.mid(head.size());
    }
    check(WithoutBlanks(joined) == WithoutBlanks(line.mid(head.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int units = data[0] % 10;
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    checkSplit(line, units);
    return 0;
}
