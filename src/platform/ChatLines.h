#pragma once
// The chat log's text: a bounded store of lines, each its text and the runs
// of colour over it. Lines are numbered from the start of the log and keep
// their numbers while older lines drop, so a view can hold on to them.
//
// Two bounds keep it quick and small over weeks of input: it keeps only the
// newest MaxLines() lines, and at most MaxShownLine characters of one line,
// with a note where a longer one is cut.
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <deque>

class ChatLines
{
public:
    struct Segment
    {
        QString text;
        quint32 color; // 0x00BBGGRR
        bool operator==(const Segment &) const = default;
    };
    struct Run
    {
        int length;
        quint32 color;
    };
    struct Line
    {
        QString text; // with the cut note, if any
        QVarLengthArray<Run, 3> runs; // a name, its text and a note fit in place
        quint32 endColor = 0; // the colour its line end was written in
        bool cut = false;
    };

    // Laying out a line with nowhere to wrap costs time that grows with the
    // square of its length; chat lines are a few hundred characters.
    static constexpr int MaxShownLine = 8192;

    ChatLines();

    // Writes at the end; line ends start new lines (see platform::EndsLine).
    void Append(QStringView text, quint32 color);
    void Clear();

    // Older lines are dropped once more than lines have ended; the open line
    // after the last line end is not counted.
    void SetMaxLines(int lines);
    int MaxLines() const { return maxLines_; }

    // Characters, a line end counting one.
    qint64 Length() const { return length_; }
    // Numbers of the oldest kept line and of the open (last) line.
    qint64 First() const { return first_; }
    qint64 Last() const { return first_ + qint64(lines_.size()) - 1; }
    const Line &At(qint64 number) const { return lines_[size_t(number - first_)]; }

    // The whole text, line ends as CR LF.
    QString Text() const;
    // Runs of text by colour, line ends as CR LF.
    QList<Segment> Segments() const;

private:
    void appendPiece(QStringView piece, quint32 color);
    void addToLine(QStringView piece, quint32 color);
    void endLine(quint32 color);
    void dropOldest();

    std::deque<Line> lines_;
    qint64 first_ = 0;
    qint64 length_ = 0;
    int maxLines_ = 0x7fffffff;
};
