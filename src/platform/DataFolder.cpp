#include "platform/DataFolder.h"

#include "platform/Profile.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Tried for real: permission bits do not tell the whole story (read-only
// mounts, access lists).
bool CanCreateFileIn(const QString &dir)
{
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

// An installed program has its desktop entry in ../share/applications. This
// also holds for root, who may write to bin/ but must not litter it.
bool IsInstalledCopy(const QString &programDir)
{
    const QString entry = QStringLiteral("../share/applications/" BOT_APP_ID ".desktop");
    return QFileInfo::exists(QDir(programDir).filePath(entry));
}

// The folder holds a password once filled in: only its owner may look in.
bool MakePrivateFolder(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    const QDir parent = QFileInfo(dir).dir();
    // Two bots started together may both make it: the second finds it made.
    const bool made = parent.mkpath(QStringLiteral(".")) && parent.mkdir(QFileInfo(dir).fileName(), OwnerOnly | QFileDevice::ExeOwner);
    return made || QFileInfo(dir).isDir();
}

// Written only where none is: never over the operator's settings.
void WriteStarterSettings(const QString &dir)
{
    QFile file(QDir(dir).filePath(QStringLiteral("Config.ini")));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
        file.write("[Login]\r\nUser=\r\nPass=\r\nServer=\r\nHome=\r\nTrigger=\r\n");
}

} // namespace

QString DataDirFor(const QString &programDir)
{
    if (!IsInstalledCopy(programDir) && CanCreateFileIn(programDir))
        return programDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty() || !MakePrivateFolder(data))
        return programDir;
    WriteStarterSettings(data);
    return data;
}

QString ProfileDirIn(const QString &dataDir, const QString &profile)
{
    const QString profiles = QDir(dataDir).filePath(QStringLiteral("profiles"));
    const QString dir = QDir(profiles).filePath(profile);
    if (!MakePrivateFolder(profiles) || !MakePrivateFolder(dir))
        return QString();
    WriteStarterSettings(dir);
    return dir;
}

bool ChooseProgramDir(const QString &profile, QString &problem)
{
    QString dir = DataDirFor(QCoreApplication::applicationDirPath());
    if (!profile.isEmpty()) {
        const QString base = dir;
        dir = ProfileDirIn(base, profile);
        // Never the default files instead: they belong to another bot.
        if (dir.isEmpty()) {
            problem = QStringLiteral("cannot make the folder of profile \"%1\" in %2").arg(profile, base);
            return false;
        }
    }
    SetProfileName(profile);
    SetProgramDir(dir);
    return true;
}

} // namespace platform
