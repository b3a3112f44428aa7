#pragma once

#include <QByteArrayView>
#include <QString>

// Names a client types (accounts, whisper targets, channels) come as UTF-8
// or, from older clients, as Windows-1252. They are read as UTF-8 when the
// bytes are valid UTF-8, else as Windows-1252, the way the bot reads a line,
// so "Café" names one channel whichever way it was typed.
QString decodeTypedName(QByteArrayView bytes);
