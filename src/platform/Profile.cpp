#include "platform/Profile.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>

namespace platform {

namespace {
QString &currentProfile()
{
    static QString name;
    return name;
}
const QString ProgramName = QStringLiteral("VaNTaRiS`CHaT");
} // namespace

bool IsValidProfileName(const QString &name)
{
    // Anchored as a whole: '$' alone would let a final line feed through.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    return allowed.match(name).hasMatch();
}

QString ProfileName()
{
    return currentProfile();
}

void SetProfileName(const QString &name)
{
    currentProfile() = name;
}

QString CaptionWithProfile(const QString &caption, const QString &profile)
{
    if (profile.isEmpty())
        return caption;
    const QString tag = QStringLiteral(" [%1]").arg(profile);
    const qsizetype found = caption.indexOf(ProgramName);
    if (found < 0)
        return caption + tag;
    static const QRegularExpression version(QStringLiteral(" v[0-9][0-9.]*"));
    qsizetype at = found + ProgramName.size();
    const QRegularExpressionMatch match
        = version.match(caption, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (match.hasMatch())
        at = match.capturedEnd();
    return QString(caption).insert(at, tag);
}

std::unique_ptr<QLockFile> LockDataFolder(const QString &dir, QString &problem)
{
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(QStringLiteral("VantarisChat.lock")));
    // Only a lock whose program has ended is stale, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    // A folder where no lock can be made is one where no file can be written
    // either: the bot runs, and says so when it writes.
    if (lock->error() != QLockFile::LockFailedError)
        return nullptr;
    qint64 pid = 0;
    QString host, application;
    if (lock->getLockInfo(&pid, &host, &application))
        problem = QStringLiteral("another bot (process %1) is already running on the files in %2").arg(pid).arg(dir);
    else
        problem = QStringLiteral("another bot is already running on the files in %1").arg(dir);
    return nullptr;
}

} // namespace platform
