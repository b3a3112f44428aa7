/*
 * Reads a whole file in one bounded read, checking first that the path names a plain file.
 */
#include "platform/PlainFile.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

std::optional<QByteArray> ReadPlainFile(const QString &path, QString &error, qint64 maxBytes)
{
    const QFileInfo info(path);
    // A dangling symbolic link reports exists() as false, so without this check it would read as
    // missing. Here it reaches isFile() and is refused.
    if (!info.exists() && !info.isSymLink())
        return QByteArray();
    if (!info.isFile()) {
        error = QStringLiteral("not a plain file");
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // Read one byte past the limit: the size the system tells may be stale.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    // With maxBytes 10, an 11-byte file returns 11 bytes from the read and is refused. A 10-byte
    // file is returned whole.
    if (bytes.size() > maxBytes) {
        error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
        return std::nullopt;
    }
    return bytes;
}

} // namespace platform
