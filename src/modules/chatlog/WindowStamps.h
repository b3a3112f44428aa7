#pragma once
// Time stamps in the window's chat log: with [Options] Timestamps=1 (or on,
// yes, true) in Config.ini, every line the window shows begins with
// "[HH:MM:SS] " in grey, the local time its first character was written.
// Read at start and at every connect. Only the window gets them: the log
// files and standard output stamp their lines themselves.
#include "modules/chatlog/ChatSinks.h"

#include <QList>
#include <QString>

namespace WindowStamps {

struct Piece
{
    QString text;
    quint32 color;
    bool operator==(const Piece &) const = default;
};

// Reads the setting afresh.
void ReadOption();
// Whether the window shows stamps; the first call reads the setting.
bool Enabled();
// Back to the start: the setting unread, the clock the real one.
void Reset();
void SetClock(ChatSinks::Clock clock);

// What to write to the window for one segment that continues the log (or
// begins it, when logEmpty): the segment itself, or, with stamps on, the
// segment with a stamp before each line it begins.
QList<Piece> Pieces(const QString &text, quint32 color, bool logEmpty);

} // namespace WindowStamps
