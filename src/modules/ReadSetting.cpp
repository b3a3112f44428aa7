/*
 * Reads the Options section of Config.ini, found through platform::ProgramFile, and turns the text
 * into a string, a bounded number or an on/off switch, each with a fallback for an unreadable
 * value.
 */
#include "modules/Battlenet2.h"

#include "platform/SettingsFile.h"
#include "platform/System.h"

#include <QStringList>

namespace Battlenet2 {

// Read afresh on every call, so an edited file counts from the next connect.
QString ReadSetting(const QString &section, const QString &key)
{
    return platform::ReadSettingsFile(platform::ProgramFile(QStringLiteral("Config.ini")), section, key);
}

QString ReadOption(const QString &key)
{
    return ReadSetting(QStringLiteral("Options"), key);
}

qint64 ReadNumberOption(const QString &key, qint64 least, qint64 most, qint64 fallback)
{
    bool ok = false;
    const qint64 value = ReadOption(key).trimmed().toLongLong(&ok);
    // Text that is not a number, or is below least, gives the fallback, and a number above most is
    // cut down; with least 1 and most 500, "0" gives the fallback and "900" gives 500.
    if (!ok || value < least)
        return fallback;
    return qMin(value, most);
}

bool ReadSwitchOption(const QString &key, bool fallback)
{
    static const QStringList on = {"1", "on", "yes", "true"};
    static const QStringList off = {"0", "off", "no", "false"};
    const QString value = ReadOption(key).trimmed();
    if (on.contains(value, Qt::CaseInsensitive))
        return true;
    if (off.contains(value, Qt::CaseInsensitive))
        return false;
    return fallback;
}

} // namespace Battlenet2
