/*
 * Turns seen-store lines to and from tab-separated UTF-8 text. Read loads the file through
 * ReadPlainFile, parses each line, reports the ones it cannot use, sorts the rest by time and
 * keeps only the newest. Write flattens characters that would break a line and replaces the file
 * through QSaveFile.
 */
#include "modules/conversation/SeenFile.h"

#include "platform/PlainFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace SeenFile {

namespace {
bool parse(const QByteArray &text, Line &line)
{
    const QList<QByteArray> fields = text.split('\t');
    // A tab inside a field would make more than three fields; such a line is passed over rather
    // than guessed at.
    if (fields.size() != 3)
        return false;
    bool ok = false;
    line.whenMs = fields[0].toLongLong(&ok);
    line.name = QString::fromUtf8(fields[1]);
    line.channel = QString::fromUtf8(fields[2]);
    // The time must be a whole number of at least 0 and the name must not be empty; an empty
    // channel is accepted.
    return ok && line.whenMs >= 0 && !line.name.isEmpty();
}

// A tab or line end inside a text would break the line it is written in.
QByteArray field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    for (char &c : bytes) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return bytes;
}
} // namespace

std::optional<QList<Line>> Read(const QString &path, qsizetype max, QString &error,
                                const std::function<void(int number, const QString &text)> &passedOver)
{
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(path, error, MaxFileBytes);
    if (!bytes)
        return std::nullopt;
    QList<QByteArray> texts = bytes->split('\n');
    // A final newline leaves an empty last piece, which is no line.
    if (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    QList<Line> lines;
    for (qsizetype number = 0; number < texts.size(); ++number) {
        QByteArray text = texts[number];
        // A CR LF ending loses its CR, so the channel does not keep it.
        if (text.endsWith('\r'))
            text.chop(1);
        Line line;
        if (parse(text, line))
            lines << line;
        else if (passedOver && !text.trimmed().isEmpty())
            passedOver(int(number + 1), QString::fromUtf8(text));
    }
    // Stable, so lines with equal times keep their order from the file.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.whenMs < b.whenMs; });
    // Drops the oldest: 10005 lines with max 10000 lose their first 5.
    if (lines.size() > max)
        lines.remove(0, lines.size() - max);
    return lines;
}

QString Write(const QString &path, const QList<Line> &lines)
{
    QByteArray bytes;
    for (const Line &line : lines)
        bytes += QByteArray::number(line.whenMs) + '\t' + field(line.name) + '\t' + field(line.channel) + '\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Who was where and when is nobody else's business on a shared machine.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    // commit puts the new file in place of the old only when the writes succeeded; otherwise the
    // old file stays as it was.
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace SeenFile
