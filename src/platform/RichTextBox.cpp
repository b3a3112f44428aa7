/*
 * Keeps a private selection over the ChatLines store and turns selection writes into appends or a
 * full rebuild. ChatView reads the store through the pointer handed to it in the constructor and
 * is told after each change.
 */
#include "platform/RichTextBox.h"

#include "platform/ChatView.h"
#include "platform/Colors.h"

RichTextBox::RichTextBox(ChatView *view) : view_(view), color_(platform::White)
{
    view_->SetLines(&lines_);
}

RichTextBox::~RichTextBox()
{
    // The view keeps a pointer to lines_, so it is cleared before the store is destroyed.
    view_->SetLines(nullptr);
}

int RichTextBox::TextLength() const
{
    return int(lines_.Length());
}

void RichTextBox::SetSelStart(int position)
{
    // Setting the start always empties the selection, so SetSelLength must follow SetSelStart.
    selStart_ = qBound(0, position, TextLength());
    selLength_ = 0;
}

void RichTextBox::SetSelLength(int length)
{
    // With start 5 and length 10 in an 8-character log, the length becomes 3. A length of -10
    // gives -5, a selection running backwards that replaceInside orders with qMin and qMax.
    selLength_ = qBound(0, selStart_ + length, TextLength()) - selStart_;
}

void RichTextBox::SetSelColor(quint32 bgr)
{
    color_ = bgr;
}

void RichTextBox::SetSelText(const QString &text)
{
    // No selection at the end of the log is the append case; anything else rebuilds the log.
    if (selLength_ == 0 && selStart_ == TextLength())
        lines_.Append(text, color_);
    else
        replaceInside(text);
    selStart_ = TextLength();
    selLength_ = 0;
    view_->LinesChanged();
}

// Writing anywhere but at the end: rare, so the log is written anew.
void RichTextBox::replaceInside(const QString &text)
{
    const QList<Segment> before = lines_.Segments();
    const int from = qMin(selStart_, selStart_ + selLength_);
    const int to = qMax(selStart_, selStart_ + selLength_);
    lines_.Clear();
    int at = 0; // in characters of the log, a line end counting one
    for (const Segment &segment : before) {
        for (qsizetype i = 0; i < segment.text.size(); ++i) {
            // A CR LF pair counts as one position and is copied or dropped as a whole.
            const bool crlf = segment.text[i] == u'\r' && i + 1 < segment.text.size() && segment.text[i + 1] == u'\n';
            if (at == from)
                lines_.Append(text, color_);
            // Characters in [from, to) are dropped, and the new text is inserted once, at from.
            if (at < from || at >= to)
                lines_.Append(segment.text.sliced(i, crlf ? 2 : 1), segment.color);
            i += crlf ? 1 : 0;
            ++at;
        }
    }
    // When from equals the log's length, the loop never reached it, so the text goes at the end.
    if (at == from)
        lines_.Append(text, color_);
}

QString RichTextBox::Text() const
{
    return lines_.Text();
}

void RichTextBox::SetText(const QString &text)
{
    lines_.Clear();
    lines_.Append(text, platform::White);
    selStart_ = selLength_ = 0;
    view_->SetLines(&lines_);
    view_->EndFrame();
}

QList<RichTextBox::Segment> RichTextBox::Segments() const
{
    return lines_.Segments();
}

void RichTextBox::SetMaxLines(int lines)
{
    lines_.SetMaxLines(lines);
    view_->LinesChanged();
}

int RichTextBox::MaxLines() const
{
    return lines_.MaxLines();
}
