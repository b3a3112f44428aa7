#pragma once
// Places besides the window that receive the chat log (a daily file, standard
// output). WriteChat hands every segment it writes to each of them; they never
// touch the window.
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace ChatSinks {

// Where the time of a line comes from; tests pass one they can set.
using Clock = std::function<QDateTime()>;
QDateTime LocalTime();

class Sink
{
public:
    virtual ~Sink() = default;
    // Takes one coloured segment. Returns a failure for the chat log, in red,
    // or an empty text.
    virtual QString Write(const QString &text, quint32 color) = 0;
};

// Turns segments into whole lines, each stamped with the time its first
// character arrived. A line ends where the window's does (platform::EndsLine).
class LineSink : public Sink
{
public:
    struct Span
    {
        QString text;
        quint32 color;
    };

    explicit LineSink(Clock clock);
    QString Write(const QString &text, quint32 color) final;

    // "[HH:MM:SS] " in local time.
    static QString TimePrefix(const QDateTime &time);
    // Control characters (but tab) become U+FFFD, so that text from the
    // server cannot steer the terminal that shows the log.
    static QString Printable(const QString &text);

protected:
    // One line, without its end.
    virtual QString WriteLine(const QDateTime &began, const QList<Span> &spans) = 0;

private:
    void append(const QString &text, quint32 color);
    QString endLine();

    Clock clock_;
    bool begun_ = false;
    QDateTime began_;
    QList<Span> spans_;
};

void Add(std::unique_ptr<Sink> sink);
void RemoveAll();

// Hands both segments of one WriteChat call to every sink, then writes in red
// what they report as failed.
void Write(const QString &text1, quint32 color1, const QString &text2, quint32 color2);

} // namespace ChatSinks
