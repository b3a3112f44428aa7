/*
 * Passes bytes one at a time to takeByte, which keeps the partial line and the CR and discard
 * flags between calls, so a line may span reads.
 */
#include "LineFramer.h"

QList<LineFramer::Line> LineFramer::feed(QByteArrayView data)
{
    QList<Line> out;
    for (char c : data)
        takeByte(c, out);
    return out;
}

void LineFramer::takeByte(char c, QList<Line> &out)
{
    const bool lfAfterCr = m_afterCr && c == '\n';
    m_afterCr = c == '\r';
    if (lfAfterCr)
        return;
    if (c == '\r' || c == '\n') {
        if (!m_discarding)
            out.append({m_partial, false});
        m_partial.clear();
        m_discarding = false;
        return;
    }
    if (m_discarding)
        return;
    // With the default limit of 4096, the 4097th byte reports the line once, and the bytes after
    // it are dropped until a line end.
    if (m_partial.size() >= m_limit) {
        out.append({QByteArray(), true});
        m_partial.clear();
        m_discarding = true;
        return;
    }
    m_partial.append(c);
}
