#pragma once
// Server text shown in a label or a list is cut for the eye: names run to a
// few dozen characters, and one of thousands would be laid out again at every
// paint. The cut says so with an ellipsis; the full text is kept for reading.
#include <QString>

namespace platform {

inline constexpr int MaxShownName = 256;

inline QString ShownName(const QString &text)
{
    return text.size() <= MaxShownName ? text : text.left(MaxShownName) + QChar(0x2026);
}

} // namespace platform
