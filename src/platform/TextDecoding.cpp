#include "platform/TextDecoding.h"

#include <QStringDecoder>

namespace platform {

namespace {

// 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

bool isContinuation(uchar c, uchar low = 0x80, uchar high = 0xBF)
{
    return c >= low && c <= high;
}

// The length of the well-formed sequence at the start of s, or 0.
qsizetype sequenceLength(const uchar *s, qsizetype left)
{
    const uchar c = s[0];
    if (c < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;  // overlong below
        high = c == 0xED ? 0x9F : 0xBF; // surrogates above
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;  // overlong below
        high = c == 0xF4 ? 0x8F : 0xBF; // past U+10FFFF above
    } else {
        return 0;
    }
    if (left < length || !isContinuation(s[1], low, high))
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(s[i]))
            return 0;
    }
    return length;
}

QStringDecoder utf8Decoder()
{
    // A leading U+FEFF is text here, kept like any other character.
    return QStringDecoder(QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
}

// Writes the line's characters at out and returns the end of what it wrote:
// never more characters than the line has bytes, in either encoding.
QChar *appendLine(QChar *out, QByteArrayView line, QStringDecoder &utf8)
{
    if (IsValidUtf8(line))
        return utf8.appendToBuffer(out, line);
    for (char c : line)
        *out++ = QChar(Windows1252Char(uchar(c)));
    return out;
}

QString decodeInto(QByteArrayView bytes, bool byLine)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QStringDecoder utf8 = utf8Decoder();
    QChar *out = text.data();
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = byLine ? bytes.indexOf('\n', start) : -1;
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        out = appendLine(out, bytes.sliced(start, end - start), utf8);
        start = end;
    }
    text.truncate(out - text.constData());
    return text;
}

} // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = sequenceLength(s + i, bytes.size() - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

char16_t Windows1252Char(uchar byte)
{
    return byte >= 0x80 && byte <= 0x9F ? HighControls[byte - 0x80] : char16_t(byte);
}

QString DecodeLine(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return decodeInto(bytes, false);
}

// Written straight into one buffer: no line costs an allocation of its own.
QString DecodeLines(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return decodeInto(bytes, true);
}

QString DecodeTextFile(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return DecodeLines(bytes);
}

} // namespace platform
