#pragma once
// Colours are kept as 0x00BBGGRR values throughout; this turns one into a QColor.
#include <QColor>

namespace platform {

enum : quint32 {
    Red = 0x0000FF,
    Green = 0x00FF00,
    Blue = 0xFF0000,
    Yellow = 0x00FFFF,
    Cyan = 0xFFFF00,
    White = 0xFFFFFF,
    Grey = 0x808080,
    Black = 0x000000,
};

inline QColor ToQColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace platform
