#pragma once
// What ends a line of the chat log, for the window and for every sink alike:
// CR LF, LF, CR, the Unicode line and paragraph separators, and the two
// noncharacters U+FDD0 and U+FDD1 that text editors take as block breaks.
#include <QChar>
#include <QStringView>

namespace platform {

inline bool EndsLine(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

// The length of the line end at text[at] (2 for CR LF), or 0 for none.
inline qsizetype LineEndLength(QStringView text, qsizetype at)
{
    if (!EndsLine(text[at]))
        return 0;
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

} // namespace platform
