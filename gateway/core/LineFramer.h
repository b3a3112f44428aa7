#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts a client's byte stream into lines. CR LF, LF and CR all end a line,
// including a CR LF pair split across two reads. A line that grows past the
// limit is reported once and the rest of it is thrown away up to its line
// end, so one client can never make the buffer grow without bound.
class LineFramer
{
public:
    struct Line {
        QByteArray text;
        bool overlong = false; // text is empty; the line was discarded
    };

    static constexpr qsizetype DefaultLimit = 4096;

    explicit LineFramer(qsizetype limit = DefaultLimit) : m_limit(limit) {}

    QList<Line> feed(QByteArrayView data);
    qsizetype buffered() const { return m_partial.size(); }

private:
    void takeByte(char c, QList<Line> &out);

    qsizetype m_limit;
    QByteArray m_partial;
    bool m_afterCr = false;
    bool m_discarding = false;
};
