/*
 * Applies the level rule using AccessLevels: a speaker passes at FullLevel or when strictly above
 * the target.
 */
#include "modules/keeper/Privilege.h"

#include "modules/keeper/AccessLevels.h"

#include <QRegularExpression>

namespace Privilege {

bool MayActOn(const QString &speaker, int level)
{
    const int own = AccessLevels::LevelOf(speaker);
    return own >= AccessLevels::FullLevel || level < own;
}

int TargetLevel(const QString &name)
{
    static const QRegularExpression secondLogon(QStringLiteral("^(.+)#\\d+$"));
    const int own = AccessLevels::LevelOf(name);
    const QRegularExpressionMatch match = secondLogon.match(name);
    // For "owner#2" the capture is "owner", and the higher of the two levels counts.
    return match.hasMatch() ? qMax(own, AccessLevels::LevelOf(match.captured(1))) : own;
}

} // namespace Privilege
