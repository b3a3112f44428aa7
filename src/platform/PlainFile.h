#pragma once
// Reads a data file whole, in one read, so a save that runs while its
// contents are taken apart (events run meanwhile) cannot disturb them.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Far beyond any list a channel keeps: a larger file is not the bot's.
inline constexpr qint64 MaxPlainFileBytes = qint64(64) << 20;

// A missing file reads as empty. Only a plain file is opened: a pipe of that
// name would block the bot for good. One that is there but cannot be read,
// or holds more than maxBytes, gives nothing, and the reason in error.
std::optional<QByteArray> ReadPlainFile(const QString &path, QString &error, qint64 maxBytes = MaxPlainFileBytes);

} // namespace platform
