#include "modules/Battlenet2.h"

#include "platform/SettingsFile.h"
#include "platform/System.h"

namespace Battlenet2 {

// Read afresh on every call, so an edited file counts from the next connect.
QString ReadSetting(const QString &section, const QString &key)
{
    return platform::ReadSettingsFile(platform::ProgramFile(QStringLiteral("Config.ini")), section, key);
}

} // namespace Battlenet2
