#pragma once
// Text from outside comes in two encodings: UTF-8, and the Windows-1252
// (Latin-1) that older chat clients and editors still write. Each line is
// decided on its own, so lines of both kinds can stand side by side in one
// block or one file, and a name reads the same whichever way it was written.
// What the bot writes is always UTF-8.
#include <QByteArrayView>
#include <QString>

namespace platform {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes);

// The character one byte stands for in Windows-1252. The five bytes that
// encoding leaves unassigned stand for the control characters of the same value.
char16_t Windows1252Char(uchar byte);

// One line's bytes: read as UTF-8 when they are valid UTF-8, else as Windows-1252.
QString DecodeLine(QByteArrayView bytes);

// Every line, up to and including its LF, decoded on its own by DecodeLine.
QString DecodeLines(QByteArrayView bytes);

// A whole text file: a leading UTF-8 byte-order mark is dropped, the rest read
// by DecodeLines.
QString DecodeTextFile(QByteArrayView bytes);

} // namespace platform
