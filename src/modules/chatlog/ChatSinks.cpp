/*
 * Keeps a process-wide list of sinks and a base class that builds whole lines for them. Write
 * hands each segment to every sink in the order they were added. A LineSink collects coloured
 * spans until a line end arrives, then passes the finished line to WriteLine with the time its
 * first character came. Failures the sinks return are gathered and written to the chat in red
 * after all sinks have run.
 */
#include "modules/chatlog/ChatSinks.h"

#include "modules/Battlenet2.h"
#include "platform/Colors.h"
#include "platform/LineEnds.h"

#include <vector>

namespace ChatSinks {

namespace {
// Built on first use and owned here, so RemoveAll destroys every sink.
std::vector<std::unique_ptr<Sink>> &sinks()
{
    static std::vector<std::unique_ptr<Sink>> all;
    return all;
}

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F);
}
} // namespace

QDateTime LocalTime()
{
    return QDateTime::currentDateTime();
}

LineSink::LineSink(Clock clock) : clock_(std::move(clock)) {}

QString LineSink::Write(const QString &text, quint32 color)
{
    QString failure;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype end = platform::LineEndLength(text, i);
        if (end == 0)
            continue;
        append(text.sliced(from, i - from), color);
        const QString problem = endLine();
        // Only the first failure of this call is returned.
        if (failure.isEmpty())
            failure = problem;
        // A line end at i closes the line; adding end - 1 and then the loop's ++i puts i on the
        // first character after that end, whatever its length. Text after the last end stays in
        // spans_ for the next call.
        i += end - 1;
        from = i + 1;
    }
    append(text.sliced(from), color);
    return failure;
}

void LineSink::append(const QString &text, quint32 color)
{
    if (text.isEmpty())
        return;
    if (!begun_) {
        begun_ = true;
        began_ = clock_();
    }
    // Neighbouring text of one colour is merged into one span.
    if (!spans_.isEmpty() && spans_.last().color == color)
        spans_.last().text += text;
    else
        spans_.append({text, color});
}

QString LineSink::endLine()
{
    if (!begun_)
        began_ = clock_(); // an empty line
    const QString failure = WriteLine(began_, spans_);
    begun_ = false;
    spans_.clear();
    return failure;
}

QString LineSink::TimePrefix(const QDateTime &time)
{
    return time.toString(QStringLiteral("[HH:mm:ss] "));
}

QString LineSink::Printable(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (isControl(c))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

void Add(std::unique_ptr<Sink> sink)
{
    sinks().push_back(std::move(sink));
}

void RemoveAll()
{
    sinks().clear();
}

void Write(const QString &text1, quint32 color1, const QString &text2, quint32 color2)
{
    QStringList failures;
    auto keep = [&failures](const QString &failure) {
        if (!failure.isEmpty())
            failures << failure;
    };
    for (const auto &sink : sinks()) {
        keep(sink->Write(text1, color1));
        if (!text2.isEmpty())
            keep(sink->Write(text2, color2));
    }
    // After every sink has the whole call, so that the red line follows it
    // everywhere. A sink that keeps failing stays quiet, so this ends.
    for (const QString &failure : failures)
        Battlenet2::WriteChat(failure + QStringLiteral("\r\n"), platform::Red);
}

} // namespace ChatSinks
