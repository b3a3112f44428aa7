#include "modules/keeper/AccessLevels.h"

#include "modules/modCommands.h"

namespace AccessLevels {

int LevelOf(const QString &name)
{
    return modCommands::IsListedUser(name) ? FullLevel : NoLevel;
}

int CommandLevel(const QString &, int fallback)
{
    return fallback;
}

bool MayUse(const QString &name, int commandLevel)
{
    if (commandLevel <= NoLevel)
        return true;
    return LevelOf(name) >= commandLevel;
}

} // namespace AccessLevels
