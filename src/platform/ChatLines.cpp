/*
 * Keeps the chat log as a deque of lines whose last entry is always the open line being written.
 * Append splits incoming text at line ends. appendPiece caps each line at MaxShownLine and adds a
 * red note once. addToLine merges runs of the same colour and counts characters. endLine opens the
 * next line and drops the oldest lines past the limit. Text and Segments rebuild the whole text
 * with CR LF between lines.
 */
#include "platform/ChatLines.h"

#include "platform/Colors.h"
#include "platform/LineEnds.h"

namespace {
void appendRun(QList<ChatLines::Segment> &runs, const QString &text, quint32 color)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().color == color)
        runs.last().text += text;
    else
        runs.append({text, color});
}
} // namespace

ChatLines::ChatLines()
{
    lines_.emplace_back();
}

void ChatLines::Append(QStringView text, quint32 color)
{
    for (qsizetype from = 0;;) {
        qsizetype end = from;
        while (end < text.size() && !platform::EndsLine(text[end]))
            ++end;
        appendPiece(text.sliced(from, end - from), color);
        if (end == text.size())
            return;
        endLine(color);
        from = end + platform::LineEndLength(text, end);
    }
}

void ChatLines::appendPiece(QStringView piece, quint32 color)
{
    Line &line = lines_.back();
    // Once a line is cut, the rest of it up to the next line end is dropped.
    if (line.cut || piece.isEmpty())
        return;
    const qsizetype room = MaxShownLine - line.text.size();
    if (piece.size() <= room) {
        addToLine(piece, color);
        return;
    }
    // A line holding 8000 characters that gets a 500-character piece keeps 192 of them, then the
    // note.
    addToLine(piece.first(room), color);
    addToLine(QStringLiteral(" [... cut at %1 characters]").arg(MaxShownLine), platform::Red);
    line.cut = true;
}

void ChatLines::addToLine(QStringView piece, quint32 color)
{
    if (piece.isEmpty())
        return;
    Line &line = lines_.back();
    line.text += piece;
    if (!line.runs.isEmpty() && line.runs.back().color == color)
        line.runs.back().length += int(piece.size());
    else
        line.runs.append({int(piece.size()), color});
    length_ += piece.size();
}

void ChatLines::endLine(quint32 color)
{
    lines_.back().endColor = color;
    lines_.emplace_back();
    // Each line end counts as one character of Length.
    ++length_;
    dropOldest();
}

void ChatLines::dropOldest()
{
    // The open line is not counted: with maxLines_ at 2, three lines remain, two ended and the
    // open one.
    while (qint64(lines_.size()) - 1 > maxLines_) {
        // The line's text and its line end both leave Length.
        length_ -= lines_.front().text.size() + 1;
        lines_.pop_front();
        ++first_;
    }
}

void ChatLines::Clear()
{
    // Numbers go on, so that nothing can mistake a new line for an old one.
    first_ = Last() + 1;
    lines_.clear();
    lines_.emplace_back();
    length_ = 0;
}

void ChatLines::SetMaxLines(int lines)
{
    maxLines_ = qMax(0, lines);
    dropOldest();
}

QString ChatLines::Text() const
{
    QString text;
    // Each line end is two characters here but counts as one in length_, so lines_.size() adds the
    // extra character per line.
    text.reserve(length_ + qint64(lines_.size()));
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            text += QLatin1String("\r\n");
        text += lines_[i].text;
    }
    return text;
}

QList<ChatLines::Segment> ChatLines::Segments() const
{
    QList<Segment> runs;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line &line = lines_[i];
        qsizetype at = 0;
        for (const Run &run : line.runs) {
            appendRun(runs, line.text.mid(at, run.length), run.color);
            at += run.length;
        }
        if (i + 1 < lines_.size())
            appendRun(runs, QStringLiteral("\r\n"), line.endColor);
    }
    return runs;
}
