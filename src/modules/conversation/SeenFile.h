#pragma once
// The file form of the seen store: read leniently, written safely.
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace SeenFile {

struct Line
{
    QString name;
    QString channel;
    qint64 whenMs = 0; // since 1970, UTC
};

// Ten thousand lines of long names and channels stay far below this; a file
// beyond it is not ours, and is not read into memory whole.
inline constexpr qint64 MaxFileBytes = 8 << 20;

// The readable lines of the file, oldest first, at most the newest max of
// them; none when the file is missing. A file that is there but cannot be
// read (not a plain file, too large, refused) gives nothing and the reason
// in error. Each line passed over is handed to passedOver.
std::optional<QList<Line>> Read(const QString &path, qsizetype max, QString &error,
                                const std::function<void(int number, const QString &text)> &passedOver = {});
// Replaces the file whole (a new file renamed over the old one), readable
// by its owner only. Returns what went wrong, or an empty text.
QString Write(const QString &path, const QList<Line> &lines);

} // namespace SeenFile
