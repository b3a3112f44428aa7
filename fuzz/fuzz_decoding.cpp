// Random bytes through the rule that reads received lines and the data files:
// every line comes back as exactly its bytes (UTF-8 when valid, else one
// Windows-1252 character per byte), whole texts are their lines side by side,
// and the socket's line decoder gives the same text however the bytes are cut.
#include "platform/LineDecoder.h"
#include "platform/TextDecoding.h"

#include <QStringDecoder>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkLine(QByteArrayView line)
{
    const QString text = platform::DecodeLine(line);
    const bool valid = platform::IsValidUtf8(line);
    // Qt's own strict decoder must agree on what is valid UTF-8.
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString qtText = strict.decode(line);
    check(valid == !strict.hasError());
    if (valid) {
        check(text.toUtf8() == line);
        return;
    }
    check(text.size() == line.size());
    for (qsizetype i = 0; i < line.size(); ++i)
        check(text[i] == QChar(platform::Windows1252Char(uchar(line[i]))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte gives the length of the reads the decoder is fed.
    const qsizetype step = data[0] % 16 + 1;
    const QByteArrayView bytes(data + 1, qsizetype(size - 1));

    QString joined;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        checkLine(bytes.sliced(start, end - start));
        joined += platform::DecodeLine(bytes.sliced(start, end - start));
        start = end;
    }
    check(platform::DecodeLines(bytes) == joined);

    platform::LineDecoder decoder;
    QString fed;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        fed += decoder.Feed(bytes.sliced(at, qMin(step, bytes.size() - at)));
        check(decoder.HeldBytes() <= platform::LineDecoder::MaxHeldBytes);
    }
    const qsizetype complete = bytes.lastIndexOf('\n') + 1;
    check(fed == platform::DecodeLines(bytes.first(complete)));
    check(decoder.HeldBytes() == bytes.size() - complete);
    return 0;
}
