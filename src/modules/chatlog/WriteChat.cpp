/*
 * Writes one or two coloured segments to the window's chat log, with time stamps for the window
 * alone when they are on. It then passes the unstamped segments to the chat sinks.
 */
#include "modules/Battlenet2.h"

#include "modules/chatlog/ChatSinks.h"
#include "modules/chatlog/WindowStamps.h"
#include "platform/BotWindow.h"
#include "platform/RichTextBox.h"

namespace Battlenet2 {

namespace {
void appendPiece(RichTextBox &log, const QString &text, quint32 color)
{
    // The colour is set on an empty selection at the end, so the inserted text takes it and
    // earlier text keeps its own.
    log.SetSelStart(log.TextLength());
    log.SetSelLength(0);
    log.SetSelColor(color);
    log.SetSelText(text);
}

void appendSegment(RichTextBox &log, const QString &text, quint32 color)
{
    // A log with no text yet counts as a line start, so the first segment is always stamped.
    if (!WindowStamps::Enabled()) {
        appendPiece(log, text, color);
        return;
    }
    // The window alone shows the stamps; the sinks stamp lines their own way.
    for (const WindowStamps::Piece &piece : WindowStamps::Pieces(text, color, log.TextLength() == 0))
        appendPiece(log, piece.text, piece.color);
}
} // namespace

void WriteChat(const QString &text1, quint32 color1, const QString &text2, quint32 color2)
{
    RichTextBox &log = *platform::MainWindow().txtChannel;
    appendSegment(log, text1, color1);
    // An empty second segment is not written to the window; ChatSinks::Write skips it too.
    if (text2.length() > 0)
        appendSegment(log, text2, color2);
    ChatSinks::Write(text1, color1, text2, color2);
}

} // namespace Battlenet2
