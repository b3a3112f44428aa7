#include "platform/RichTextBox.h"

#include "platform/Colors.h"

#include <QScrollBar>
#include <QTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QPlainTextEdit>

namespace {
quint32 toBgr(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// The characters at which inserted text starts a new paragraph.
bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Marks a line whose end has been cut off; it gets one note.
constexpr int CutLine = 1;

void appendRun(QList<RichTextBox::Segment> &runs, const QString &text, quint32 color)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().color == color)
        runs.last().text += text;
    else
        runs.append({text, color});
}
} // namespace

RichTextBox::RichTextBox(QPlainTextEdit *edit)
    : edit_(edit), selection_(edit->document()), batch_(edit->document())
{
    format_.setForeground(platform::ToQColor(platform::White));
    frame_.setSingleShot(true);
    frame_.setInterval(FrameMs);
    QObject::connect(&frame_, &QTimer::timeout, edit, [this] { endBatch(); });
}

RichTextBox::~RichTextBox()
{
    endBatch();
}

int RichTextBox::TextLength() const
{
    return edit_->document()->characterCount() - 1;
}

void RichTextBox::SetSelStart(int position)
{
    selection_.setPosition(qBound(0, position, TextLength()));
}

void RichTextBox::SetSelLength(int length)
{
    const int end = qBound(0, selection_.anchor() + length, TextLength());
    selection_.setPosition(end, QTextCursor::KeepAnchor);
}

void RichTextBox::SetSelColor(quint32 bgr)
{
    format_.setForeground(platform::ToQColor(bgr));
}

// What is written reaches the view as one change per frame: the view then
// lays out and paints only what it shows, once, instead of once per piece or
// per received block. The text itself is in the log at once.
void RichTextBox::startBatch()
{
    if (batching_)
        return;
    batching_ = true;
    // Follow the newest text only while the operator is looking at the end.
    QScrollBar *bar = edit_->verticalScrollBar();
    followEnd_ = bar->value() >= bar->maximum();
    batch_.beginEditBlock();
    frame_.start();
}

void RichTextBox::endBatch()
{
    if (!batching_)
        return;
    batching_ = false;
    frame_.stop();
    batch_.endEditBlock();
    if (followEnd_)
        edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
}

void RichTextBox::SetSelText(const QString &text)
{
    startBatch();
    // Nearly every write fits whole into the line it continues.
    if (selection_.block().length() + text.size() <= MaxShownLine + 1) {
        selection_.insertText(text, format_);
        return;
    }
    insertShown(text);
}

// Inserts text line by line, each line cut at MaxShownLine characters.
void RichTextBox::insertShown(const QString &text)
{
    selection_.removeSelectedText();
    for (qsizetype from = 0;;) {
        qsizetype end = from;
        while (end < text.size() && !endsParagraph(text[end]))
            ++end;
        insertLinePiece(QStringView(text).sliced(from, end - from));
        if (end == text.size())
            return;
        qsizetype next = end + 1;
        if (text[end] == u'\r' && next < text.size() && text[next] == u'\n')
            ++next;
        selection_.insertText(text.sliced(end, next - end), format_);
        from = next;
    }
}

void RichTextBox::insertLinePiece(QStringView piece)
{
    QTextBlock line = selection_.block();
    const qsizetype room = MaxShownLine - (line.length() - 1);
    if (piece.size() <= room) {
        selection_.insertText(piece.toString(), format_);
        return;
    }
    if (room > 0)
        selection_.insertText(piece.first(room).toString(), format_);
    if (line.userState() == CutLine)
        return;
    line.setUserState(CutLine);
    QTextCharFormat note = format_;
    note.setForeground(platform::ToQColor(platform::Red));
    selection_.insertText(QStringLiteral(" [... cut at %1 characters]").arg(MaxShownLine), note);
}

void RichTextBox::SetMaxLines(int lines)
{
    // The open line after the last line end is a block of its own.
    edit_->setMaximumBlockCount(lines + 1);
}

int RichTextBox::MaxLines() const
{
    return edit_->maximumBlockCount() - 1;
}

QString RichTextBox::Text() const
{
    QString text = edit_->document()->toPlainText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void RichTextBox::SetText(const QString &text)
{
    endBatch();
    edit_->document()->setPlainText(text);
    selection_ = QTextCursor(edit_->document());
}

QList<RichTextBox::Segment> RichTextBox::Segments() const
{
    QList<Segment> runs;
    for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            appendRun(runs, fragment.text(), toBgr(fragment.charFormat().foreground().color()));
        }
        // A block made by a line break takes the format the break was written in.
        if (block.next().isValid())
            appendRun(runs, QStringLiteral("\r\n"), toBgr(block.next().charFormat().foreground().color()));
    }
    return runs;
}
