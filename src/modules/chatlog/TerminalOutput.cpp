/*
 * Writes each finished chat line to standard output, in ANSI colour codes taken from each span's
 * colour when colours are on. StartTerminalOutput opens standard output once and adds a sink for
 * it.
 */
#include "modules/chatlog/TerminalOutput.h"

#include <QFile>
#include <unistd.h>

namespace TerminalOutput {

namespace {
const QString Reset = QStringLiteral("\x1b[0m");

QString colourCode(quint32 color)
{
    return QStringLiteral("\x1b[%1m").arg(TerminalSink::AnsiColor(color));
}
} // namespace

TerminalSink::TerminalSink(QIODevice *out, bool colours, ChatSinks::Clock clock)
    : LineSink(std::move(clock)), out_(out), colours_(colours)
{
}

int TerminalSink::AnsiColor(quint32 color)
{
    // The bright codes 90 to 97 add 1 for red, 2 for green and 4 for blue at 0x80 or more; for
    // example 0x000000FF gives 91 and 0x00FFFFFF gives 97.
    const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    if (red == green && green == blue && red < 0xC0)
        return 90; // grey, and black, which would not show
    return 90 + (red >= 0x80 ? 1 : 0) + (green >= 0x80 ? 2 : 0) + (blue >= 0x80 ? 4 : 0);
}

// A broken standard output is not reported: the log would only go to it again.
QString TerminalSink::WriteLine(const QDateTime &began, const QList<Span> &spans)
{
    QString line = TimePrefix(began);
    for (const Span &span : spans)
        line += colours_ ? colourCode(span.color) + Printable(span.text) : Printable(span.text);
    // An empty line has no colour code, so it gets no reset.
    if (colours_ && !spans.isEmpty())
        line += Reset;
    out_->write((line + u'\n').toUtf8());
    return QString();
}

void StartTerminalOutput()
{
    static QFile out;
    // DontCloseHandle leaves standard output open when the QFile goes, and Unbuffered sends each
    // line at once.
    if (!out.isOpen() && !out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return;
    ChatSinks::Add(std::make_unique<TerminalSink>(&out, isatty(STDOUT_FILENO) == 1));
}

} // namespace TerminalOutput
