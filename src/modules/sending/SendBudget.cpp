#include "modules/sending/SendBudget.h"

namespace SendBudget {

namespace {
constexpr qsizetype BytesPerUnit = 40;

int UnitsFor(qsizetype bytes)
{
    return int(qMax<qsizetype>(1, (bytes + BytesPerUnit - 1) / BytesPerUnit));
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Where the next word of line starts at or after from: blanks skipped.
qsizetype SkipBlanks(const QString &line, qsizetype from)
{
    while (from < line.size() && IsBlank(line[from]))
        ++from;
    return from;
}

qsizetype WordEnd(const QString &line, qsizetype from)
{
    while (from < line.size() && !IsBlank(line[from]))
        ++from;
    return from;
}

QString CommandWord(const QString &line)
{
    return line.mid(1, WordEnd(line, 1) - 1).toLower();
}

bool IsEmoteWord(const QString &word)
{
    return word == u"me" || word == u"emote";
}

bool IsWhisperWord(const QString &word)
{
    return word == u"w" || word == u"whisper" || word == u"m" || word == u"msg";
}

// The part of a line that every piece repeats, and the text after it that
// may be shared out; an empty text: the line is only ever cut short.
struct Parts
{
    QString head;
    QString text;
};

Parts PartsOf(const QString &line)
{
    if (!line.startsWith(u'/'))
        return {QString(), line};
    const QString word = CommandWord(line);
    qsizetype textAt = SkipBlanks(line, WordEnd(line, 1));
    if (IsWhisperWord(word))
        textAt = SkipBlanks(line, WordEnd(line, textAt));
    else if (!IsEmoteWord(word))
        return {line, QString()};
    return {line.left(textAt), line.mid(textAt)};
}

bool Fits(const QString &line, int units)
{
    return line.toUtf8().size() <= MaxLineBytes && LineCost(line) <= units;
}

// The most characters of text that fit after head, never half a surrogate
// pair; the cost grows with the length, so the first that does not fit ends
// it. No piece holds more characters than bytes.
qsizetype MostThatFits(const QString &head, const QString &text, int units)
{
    qsizetype low = 0, high = qMin(text.size(), MaxLineBytes);
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (Fits(head + text.left(middle), units))
            low = middle;
        else
            high = middle - 1;
    }
    if (low > 0 && low < text.size() && text[low - 1].isHighSurrogate())
        --low;
    return low;
}

// How much of text the next piece takes: up to its last blank within the
// most that fits (a blank that starts it is no place to cut), or the most
// that fits when one word is longer than that.
qsizetype PieceLength(const QString &text, qsizetype most)
{
    if (IsBlank(text[most]))
        return most;
    for (qsizetype at = most; at > 1; --at) {
        if (IsBlank(text[at - 1]))
            return at - 1;
    }
    return most;
}

// What is left after a piece, blanks dropped; talk that would then begin
// with '/' keeps one blank, or the server would take the piece for a command.
QString Rest(const QString &text, qsizetype length, bool talk)
{
    QString rest = text.mid(SkipBlanks(text, length));
    return talk && rest.startsWith(u'/') ? u' ' + rest : rest;
}

QString TrimmedEnd(QString text)
{
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}
} // namespace

int LineCost(const QString &line)
{
    const int whole = UnitsFor(line.toUtf8().size());
    if (!line.startsWith(u'/') || !IsEmoteWord(CommandWord(line)))
        return whole;
    const qsizetype textAt = SkipBlanks(line, WordEnd(line, 1));
    return whole + UnitsFor(QStringView(line).mid(textAt).toUtf8().size());
}

QStringList Split(const QString &line, int units)
{
    const int most = units > 0 ? units : ServerUnits;
    if (Fits(line, most))
        return {line};
    const Parts parts = PartsOf(line);
    if (parts.text.isEmpty())
        return {line.left(MostThatFits(QString(), line, most))};
    const bool talk = parts.head.isEmpty();
    QStringList pieces;
    for (QString text = parts.text; !text.isEmpty();) {
        const qsizetype fits = MostThatFits(parts.head, text, most);
        // All of it fits, or nothing can (a head that alone costs too much,
        // which the server will refuse and the log will tell).
        if (fits == 0 || fits == text.size()) {
            pieces << parts.head + text;
            break;
        }
        const qsizetype length = PieceLength(text, fits);
        const QString piece = TrimmedEnd(text.left(length));
        if (!piece.isEmpty())
            pieces << parts.head + piece;
        text = Rest(text, length, talk);
    }
    return pieces;
}

Budget::Budget(int units, qint64 windowMs) : units_(units), windowMs_(windowMs)
{
}

qint64 Budget::WaitFor(int cost, qint64 now) const
{
    if (units_ <= 0)
        return 0;
    const int room = qMax(0, units_ - cost);
    int inWindow = 0;
    for (const Spent &s : spent_) {
        if (s.at + windowMs_ > now)
            inWindow += s.units;
    }
    qint64 ready = now;
    for (const Spent &s : spent_) {
        if (inWindow <= room)
            break;
        if (s.at + windowMs_ <= now)
            continue;
        inWindow -= s.units;
        ready = s.at + windowMs_;
    }
    return ready - now;
}

void Budget::Spend(int cost, qint64 now)
{
    if (units_ <= 0)
        return;
    while (!spent_.isEmpty() && spent_.first().at + windowMs_ <= now)
        spent_.removeFirst();
    spent_.append({now, cost});
}

} // namespace SendBudget
