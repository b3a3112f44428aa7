#pragma once
// The chat log on standard output, one "[HH:MM:SS] text" line at a time, in
// ANSI colours when the output is a terminal.
#include "modules/chatlog/ChatSinks.h"

class QIODevice;

namespace TerminalOutput {

class TerminalSink : public ChatSinks::LineSink
{
public:
    TerminalSink(QIODevice *out, bool colours, ChatSinks::Clock clock = &ChatSinks::LocalTime);

    // The ANSI foreground code nearest to a 0x00BBGGRR colour, in the bright
    // range so that it reads on a dark terminal.
    static int AnsiColor(quint32 color);

protected:
    QString WriteLine(const QDateTime &began, const QList<Span> &spans) override;

private:
    QIODevice *out_;
    bool colours_;
};

// Writes the chat log to standard output from now on.
void StartTerminalOutput();

} // namespace TerminalOutput
