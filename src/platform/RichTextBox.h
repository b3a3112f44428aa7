#pragma once
// The chat log: a read-only rich text box on which text is placed through a
// selection of its own (never the operator's), so writing at the end leaves
// what the operator selected alone. Text is always inserted as plain text.
//
// Two bounds keep it quick and small over weeks of input: it keeps only the
// newest MaxLines() lines, and it shows at most MaxShownLine characters of
// one line, with a note where a longer one is cut.
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>

class QPlainTextEdit;

class RichTextBox
{
public:
    struct Segment
    {
        QString text;
        quint32 color; // 0x00BBGGRR
        bool operator==(const Segment &) const = default;
    };

    // Laying out a line with nowhere to wrap costs time that grows with the
    // square of its length; chat lines are a few hundred characters.
    static constexpr int MaxShownLine = 8192;

    explicit RichTextBox(QPlainTextEdit *edit);
    ~RichTextBox();
    RichTextBox(const RichTextBox &) = delete;
    RichTextBox &operator=(const RichTextBox &) = delete;

    // Length in characters, without reading the text.
    int TextLength() const;
    void SetSelStart(int position);
    void SetSelLength(int length);
    void SetSelColor(quint32 bgr);
    void SetSelText(const QString &text);

    // The whole text, line breaks as CR LF (as they were written).
    QString Text() const;
    void SetText(const QString &text);
    // Runs of text by colour, line breaks as CR LF; for checks and tests.
    QList<Segment> Segments() const;

    // Older lines are dropped once more than lines have been written.
    void SetMaxLines(int lines);
    int MaxLines() const;

    QPlainTextEdit *widget() const { return edit_; }

private:
    void insertShown(const QString &text);
    void insertLinePiece(QStringView piece);
    void startBatch();
    void endBatch();

    static constexpr int FrameMs = 30;
    QPlainTextEdit *edit_;
    QTextCursor selection_;
    QTextCursor batch_;
    QTimer frame_;
    bool batching_ = false;
    bool followEnd_ = false;
    QTextCharFormat format_;
};
