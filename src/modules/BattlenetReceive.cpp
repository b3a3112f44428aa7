#include "modules/Battlenet.h"

#include "modules/Battlenet2.h"
#include "modules/IgnoringErrors.h"
#include "platform/Colors.h"

#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <deque>
#include <optional>

namespace Battlenet {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// A line that never ends must not hold memory without bound. Chat lines are a
// few hundred characters; 64 Ki keeps every window that shows a field quick.
constexpr qsizetype MaxUnfinishedLine = qsizetype(1) << 16;

// The unfinished end of the data received so far, completed by later blocks.
QString unfinished;
// A line has been cut for its length and its end has not come yet: the rest
// of it is cut as well, but the operator is told once.
bool cutReported = false;

// Complete lines not handled yet, in arrival order. A handler that lets
// events run (the database reload, the add command's pauses) may see further
// blocks arrive; their lines wait here until it has returned, so every line
// is handled whole and after the ones the server sent before it.
struct WaitingLine
{
    QString line;
    bool reportCut; // the line was cut for its length, and the operator is told after it
};
std::deque<WaitingLine> waiting;
bool dispatching = false;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Every line starts with a code of four digits: read without the general
// conversion, which costs more than the rest of the line's framing.
std::optional<int> SmallWholeNumber(QByteArrayView number)
{
    const bool negative = number.startsWith('-');
    if (negative || number.startsWith('+'))
        number = number.sliced(1);
    if (number.isEmpty() || number.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char digit : number) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return negative ? -value : value;
}

// Reads the number written at the start of text: blanks, tabs and line feeds
// anywhere in it are passed over, and it is 0 when no number starts the text.
double NumericValue(QStringView text)
{
    QVarLengthArray<char, 32> number;
    qsizetype i = 0;
    auto skipBlanks = [&] { while (i < text.size() && isBlank(text[i])) ++i; };
    auto at = [&](char16_t c) { return i < text.size() && text[i] == c; };
    auto readDigits = [&] {
        for (skipBlanks(); i < text.size() && isDigit(text[i]); skipBlanks())
            number.append(char(text[i++].unicode()));
    };

    skipBlanks();
    if (at(u'+') || at(u'-'))
        number.append(char(text[i++].unicode()));
    readDigits();
    if (at(u'.')) {
        number.append('.');
        ++i;
        readDigits();
    }
    if (at(u'e') || at(u'E')) {
        // An exponent counts only when digits follow it.
        const qsizetype mantissa = number.size();
        number.append('e');
        ++i;
        skipBlanks();
        if (at(u'+') || at(u'-'))
            number.append(char(text[i++].unicode()));
        const qsizetype beforeDigits = number.size();
        readDigits();
        if (number.size() == beforeDigits)
            number.resize(mantissa);
    }
    if (const std::optional<int> small = SmallWholeNumber(QByteArrayView(number.constData(), number.size())))
        return *small;
    bool ok = false;
    const double value = QByteArray::fromRawData(number.constData(), number.size()).toDouble(&ok);
    return ok ? value : 0.0; // too large to hold reads as no number
}

using Handler = void (*)(const QStringList &field, const QString &text);

struct Route
{
    int code;
    qsizetype fieldsTaken;
    Handler handler;
};

// field[n - 1] is the n-th field of the head.
const Route Routes[] = {
    {1001, 5, [](const QStringList &f, const QString &) { OnUser(f[2], f[3], f[4]); }},
    {1002, 5, [](const QStringList &f, const QString &) { OnJoin(f[2], f[3], f[4]); }},
    {1003, 4, [](const QStringList &f, const QString &) { OnLeave(f[2], f[3]); }},
    {1004, 4, [](const QStringList &f, const QString &t) { OnWhisperFrom(f[2], f[3], t); }},
    {1005, 4, [](const QStringList &f, const QString &t) { OnTalk(f[2], f[3], t); }},
    {1006, 0, [](const QStringList &, const QString &t) { OnBroadcast(t); }},
    {1007, 0, [](const QStringList &, const QString &t) { OnChannel(t); }},
    {1009, 4, [](const QStringList &f, const QString &) { OnUserUpdate(f[2], f[3]); }},
    {1010, 4, [](const QStringList &f, const QString &t) { OnWhisperTo(f[2], f[3], t); }},
    {1016, 0, [](const QStringList &, const QString &t) { OnInfo(t); }},
    {1018, 0, [](const QStringList &, const QString &t) { OnInfo(t); }},
    {1019, 0, [](const QStringList &, const QString &t) { OnError(t); }},
    {1023, 4, [](const QStringList &f, const QString &t) { OnEmote(f[2], f[3], t); }},
    {2010, 3, [](const QStringList &f, const QString &) { OnName(f[2]); }},
    {3000, 0, [](const QStringList &, const QString &t) { OnInfo(t); }},
};

const Route *RouteFor(double code)
{
    for (const Route &route : Routes) {
        if (code == route.code)
            return &route;
    }
    return nullptr;
}

// Moves the complete lines of the kept data to the waiting ones, and with them
// a line that has grown too long to wait for its end. The search for the
// first line end starts at searchFrom: what was kept before holds none, and
// is not read again.
void TakeLines(qsizetype searchFrom)
{
    qsizetype start = 0;
    for (qsizetype end = unfinished.indexOf(LineEnd, searchFrom); end >= 0; end = unfinished.indexOf(LineEnd, start)) {
        waiting.push_back({unfinished.sliced(start, end - start), false});
        start = end + LineEnd.size();
    }
    unfinished.remove(0, start);
    if (start > 0)
        cutReported = false;
    if (unfinished.size() > MaxUnfinishedLine) {
        waiting.push_back({unfinished, !cutReported});
        unfinished.clear();
        cutReported = true;
    }
}

void ReportCut()
{
    Battlenet2::WriteChat(QStringLiteral("The server sent over %1 characters without a line end; the line was cut.")
                              .arg(MaxUnfinishedLine) + LineEnd,
                          platform::Red);
}

} // namespace

void ReceiveData(const QString &block)
{
    // A line end may straddle the two blocks, so the search starts one back.
    const qsizetype searchFrom = qMax<qsizetype>(0, unfinished.size() - 1);
    unfinished += block;
    TakeLines(searchFrom);
    // Called again from inside a handler: the outer call takes these lines
    // when their turn comes.
    if (dispatching)
        return;
    dispatching = true;
    // Whatever a handler throws, the next block must be dispatched again.
    const auto done = qScopeGuard([] { dispatching = false; });
    // A reset (a reconnect from inside a handler) empties the queue: the old
    // connection's lines are not handled after it.
    while (!waiting.empty()) {
        const WaitingLine next = std::move(waiting.front());
        waiting.pop_front();
        DispatchLine(next.line);
        if (next.reportCut)
            ReportCut();
    }
}

void ResetReceive()
{
    unfinished.clear();
    cutReported = false;
    waiting.clear();
}

int SplitFields(QString source, QStringList &pieces, const QString &delimiter)
{
    pieces.clear();
    if (delimiter.isEmpty())
        return 0;
    // Blanks and other marks have no case: searching for them as they are
    // finds the same places, many times faster.
    const bool caseless = std::all_of(delimiter.cbegin(), delimiter.cend(),
                                      [](QChar c) { return c.unicode() < 0x80 && !c.isLetter(); });
    const Qt::CaseSensitivity sensitivity = caseless ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype start = 0;
    for (qsizetype found; (found = source.indexOf(delimiter, start, sensitivity)) >= 0; start = found + 1) {
        // Only the delimiter's first character is used up.
        if (found > start)
            pieces.append(source.sliced(start, found - start));
    }
    if (start < source.size())
        pieces.append(source.sliced(start));
    return int(pieces.size());
}

void DispatchLine(QString line)
{
    if (line.startsWith(u'\n'))
        line.remove(0, 1);

    const double range = NumericValue(QStringView(line).left(4));
    if (range < 1001 || range > 3000) {
        IgnoringErrors([&] { HandleServerText(line); });
        return;
    }

    QString head = line;
    QString text;
    const qsizetype quote = line.indexOf(u'"');
    if (quote >= 0) {
        // The character before the quote is the space that ends the head, and
        // the line's last character is the closing quote.
        head = line.left(qMax<qsizetype>(0, quote - 1));
        const qsizetype textLength = line.size() - quote - 2;
        if (textLength > 0)
            text = line.sliced(quote + 1, textLength);
    }

    QStringList field;
    SplitFields(head, field, QStringLiteral(" "));
    const double code = field.isEmpty() ? 0.0 : NumericValue(field.first());
    const Route *route = RouteFor(code);
    if (!route || field.size() < route->fieldsTaken)
        return;
    // A failing handler ends the handling of its own line only.
    IgnoringErrors([&] { route->handler(field, text); });
}

void HandleServerText(const QString &line)
{
    // Servers word a refused logon either way.
    if (line.startsWith(QLatin1String("Login incorrect")) || line.startsWith(QLatin1String("Login failed")))
        Battlenet2::WriteChat(QStringLiteral("Logon Failed!\r\n"), platform::Red);
}

} // namespace Battlenet
