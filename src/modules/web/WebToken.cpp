/*
 * Loads the page's sign-in token from a file in the program's directory. When that file is empty,
 * it makes a new random token and writes it there, owner-only. If the file cannot be read, the
 * caller gets an empty token with the reason in problem. Matches compares a guess against the
 * token in time that does not depend on where the two differ.
 */
#include "modules/web/WebToken.h"

#include "platform/PlainFile.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace WebToken {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Four 32-bit words from the system generator give 128 bits, which hex-encode to 32 characters.
QString newToken()
{
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex());
}

bool write(const QString &path, const QString &token, QString &problem)
{
    QFile file(path);
    // Made owner-only from the start, never readable by others for a moment.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnly)
                         && file.setPermissions(OwnerOnly) && file.write(token.toLatin1() + '\n') > 0
                         && file.flush();
    // If any step fails, no token is returned, and errorString gives the file's last error.
    if (!written)
        problem = QStringLiteral("Web page: %1 cannot be written (%2); no page is served.")
                      .arg(QString::fromLatin1(FileName), file.errorString());
    return written;
}

} // namespace

QString LoadOrCreate(QString &problem)
{
    problem.clear();
    const QString path = QDir(platform::ProgramDir()).filePath(QString::fromLatin1(FileName));
    QString error;
    const std::optional<QByteArray> bytes = platform::ReadPlainFile(path, error);
    // When the read fails, the file is left as it is and no new token is written over it.
    if (!bytes) {
        problem = QStringLiteral("Web page: %1 cannot be read (%2); no page is served.")
                      .arg(QString::fromLatin1(FileName), error);
        return QString();
    }
    // Surrounding whitespace is not part of the token, including the newline that write adds.
    const QString kept = QString::fromUtf8(*bytes).trimmed();
    if (!kept.isEmpty()) {
        // An existing file is made owner-only again on each start; the result of that call is not
        // checked.
        QFile::setPermissions(path, OwnerOnly);
        return kept;
    }
    const QString token = newToken();
    return write(path, token, problem) ? token : QString();
}

bool Matches(const QString &token, const QString &guess)
{
    const QByteArray a = token.toUtf8();
    const QByteArray b = guess.toUtf8();
    // Different lengths alone make difference nonzero. Bytes past the end of guess compare against
    // 0, and the loop always runs over the whole token: "ab" against the token "abc" still takes
    // three passes.
    unsigned difference = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= unsigned(a[i] ^ (i < b.size() ? b[i] : 0));
    // An empty token matches nothing, not even an empty guess.
    return difference == 0 && !token.isEmpty();
}

} // namespace WebToken
