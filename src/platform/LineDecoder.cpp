#include "platform/LineDecoder.h"

#include "platform/TextDecoding.h"

namespace platform {

namespace {

// Where to cut bytes so that a UTF-8 sequence begun at their end is not
// split: before its lead byte when the sequence is not complete yet.
qsizetype characterBoundary(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const uchar c = uchar(bytes[size - back]);
        if (c < 0x80)
            return size;
        if (c >= 0xC0) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return length > back ? size - back : size;
        }
    }
    return size;
}

} // namespace

QString LineDecoder::Feed(QByteArrayView bytes)
{
    // What was held has no LF, so only the new bytes need searching.
    const qsizetype lastLf = bytes.lastIndexOf('\n');
    QString text;
    if (lastLf < 0) {
        held_.append(bytes);
    } else {
        held_.append(bytes.first(lastLf + 1));
        text = DecodeLines(held_);
        held_ = bytes.sliced(lastLf + 1).toByteArray();
    }
    if (held_.size() > MaxHeldBytes) {
        const qsizetype cut = characterBoundary(held_);
        text += DecodeLine(QByteArrayView(held_).first(cut));
        held_.remove(0, cut);
    }
    return text;
}

void LineDecoder::Reset()
{
    held_.clear();
}

} // namespace platform
