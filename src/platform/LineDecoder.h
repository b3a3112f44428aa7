#pragma once
// Turns received bytes into text one whole line at a time, so that each line
// is decided by DecodeLine as a whole: the bytes after the last LF wait for
// the rest of their line (a character split between two reads included).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

class LineDecoder
{
public:
    // A line that runs on this long without its end is handed on in pieces,
    // so waiting for it costs bounded memory. It is a little more than any
    // line the reader downstream keeps whole.
    static constexpr qsizetype MaxHeldBytes = 68 * 1024;

    // The text of every line the bytes complete, and of a piece of an
    // overlong one; "" while a line is still open.
    QString Feed(QByteArrayView bytes);
    // Drops what is held, for a new connection.
    void Reset();
    qsizetype HeldBytes() const { return held_.size(); }

private:
    QByteArray held_;
};

} // namespace platform
