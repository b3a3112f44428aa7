#pragma once
// The file form of the seen store: read leniently, written safely.
#include <QList>
#include <QString>

namespace SeenFile {

struct Line
{
    QString name;
    QString channel;
    qint64 whenMs = 0; // since 1970, UTC
};

// The readable lines of the file, oldest first, at most the newest max of
// them; none when the file is missing or unreadable.
QList<Line> Read(const QString &path, qsizetype max);
// Replaces the file whole (a new file renamed over the old one), readable
// by its owner only. Returns what went wrong, or an empty text.
QString Write(const QString &path, const QList<Line> &lines);

} // namespace SeenFile
