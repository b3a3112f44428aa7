#pragma once
// The chat log: a read-only rich text box on which text is placed through a
// selection of its own (never the operator's), so writing at the end leaves
// what the operator selected alone. Text is always taken as plain text.
//
// The text lives in a bounded store of lines (ChatLines: the newest
// MaxLines() lines, each cut at MaxShownLine characters with a note); the
// view (ChatView) shows it.
#include "platform/ChatLines.h"

#include <QList>
#include <QString>

class ChatView;

class RichTextBox
{
public:
    using Segment = ChatLines::Segment;

    static constexpr int MaxShownLine = ChatLines::MaxShownLine;

    explicit RichTextBox(ChatView *view);
    ~RichTextBox();
    RichTextBox(const RichTextBox &) = delete;
    RichTextBox &operator=(const RichTextBox &) = delete;

    // Length in characters, a line end counting one, without reading the text.
    int TextLength() const;
    void SetSelStart(int position);
    void SetSelLength(int length);
    void SetSelColor(quint32 bgr);
    // Replaces the selection; writing at the end is the quick case.
    void SetSelText(const QString &text);

    // The whole text, line breaks as CR LF (as they were written).
    QString Text() const;
    void SetText(const QString &text);
    // Runs of text by colour, line breaks as CR LF; for checks and tests.
    QList<Segment> Segments() const;

    // Older lines are dropped once more than lines have been written.
    void SetMaxLines(int lines);
    int MaxLines() const;

    ChatView *widget() const { return view_; }
    const ChatLines &Lines() const { return lines_; }

private:
    void replaceInside(const QString &text);

    ChatView *view_;
    ChatLines lines_;
    int selStart_ = 0;
    int selLength_ = 0;
    quint32 color_;
};
